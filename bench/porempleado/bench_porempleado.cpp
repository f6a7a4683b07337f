// bench_porempleado [documents] [libreoffice-documents]
//
// Per-employee resolutions: `documents` one-page overtime resolutions (1,000 by
// default), each of one employee's row, prepared by frxRptHorEx with the frame
// picture and written as a PDF file of its own, all in one run of this
// program's child (`--hijo documents folder root`), timed as a whole process
// with its start-up; the time per document is the run's time over the
// documents, and the child reports its peak memory and the time per document
// inside the run. Against LibreOffice converting `libreoffice-documents` (50 by
// default) of the same documents as RTF files, as whole soffice processes after
// one untimed start that makes its profile: one call per document, and one call
// for all of them.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "../support/benchsupport.h"
#include "../support/resolucionhorex.h"
#include "DReporte.h"
#include "demodb/demodb.h"
#include "os/heap.h"
#include "os/paths.h"

namespace {

using namespace znbench;

// The child: every document in turn, each to its own file in `carpeta`.
int Hijo(int documentos, const QString& carpeta, const QString& raiz) {
    os::SetRoot(raiz);
    DtmNmVexla = new TDtmNmVexla();
    DtmReporte = new TDtmReporte();
    gBoVesk = true;
    DtmReporte->AsignarImpMarco(QStringLiteral("S"));
    LlenarDocumento(*DtmNmVexla, Textos());
    TfrxReport* rpt = DtmReporte->frxRptHorEx;
    PClientDataSet& b = *DtmNmVexla->CdsHorEx;
    QElapsedTimer reloj;
    reloj.start();
    int paginas = 0;
    for (int i = 1; i <= documentos; ++i) {
        b.EmptyDataSet();
        AgregarFila(b, i);
        DtmReporte->ReiniciarPaginas();
        DtmReporte->ExportarPdf(rpt, carpeta + QStringLiteral("/resolucion_%1.pdf").arg(i));
        paginas = std::max(paginas, rpt->Prepared().Count());
    }
    std::printf("%.3f %ld %d\n", reloj.nsecsElapsed() / 1e6 / documentos, PeakRssKb(), paginas);
    delete DtmReporte;
    delete DtmNmVexla;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    os::KeepLargeBlocks();  // as the host does
    UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    if (argc > 4 && qstrcmp(argv[1], kHijo) == 0)
        return Hijo(std::max(1, atoi(argv[2])), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    const int documentos = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int enLibreOffice = argc > 2 ? std::max(1, atoi(argv[2])) : 50;

    QTemporaryDir tmp;
    zdemo::InstallDemoRoot(tmp.filePath("zorvan"));
    const QString carpeta = tmp.filePath("pdf");
    QDir().mkpath(carpeta);
    QByteArray salida;
    const double ms = ProcesoMs(EstePrograma(), {QString::fromLatin1(kHijo), QString::number(documentos), carpeta,
                                                 tmp.filePath("zorvan")},
                                &salida);
    const QList<QByteArray> partes = salida.trimmed().split(' ');
    if (ms < 0 || partes.size() < 3) {
        std::fprintf(stderr, "bench_porempleado: the child run failed\n");
        return 1;
    }
    qint64 bytes = 0;
    const QFileInfoList hechos = QDir(carpeta).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    for (const QFileInfo& f : hechos)
        bytes += f.size();
    std::printf("%d one-page resolutions (pages per document %d), one PDF each: %lld files, %.1f KiB each\n", documentos,
                partes[2].toInt(), static_cast<long long>(hechos.size()),
                hechos.isEmpty() ? 0.0 : bytes / 1024.0 / hechos.size());
    std::printf("timing: whole processes, start-up included\n");
    std::printf("report set:  %8.2f ms per document (run of %.0f ms; %.2f ms per document inside the run)  "
                "target < 10 ms: %s\n",
                ms / documentos, ms, partes[0].toDouble(), ms / documentos < 10 ? "met" : "MISSED");
    std::printf("peak RSS:    %8.1f MiB (the child's)\n", partes[1].toLong() / 1024.0);

    Soffice lo(tmp.path());
    if (!lo.Disponible()) {
        std::printf("soffice not on PATH: LibreOffice not measured\n");
        return 0;
    }
    // The same documents for LibreOffice, one RTF file each.
    DtmNmVexla = new TDtmNmVexla();
    QStringList rtfs;
    for (int i = 1; i <= enLibreOffice; ++i) {
        PClientDataSet& b = *DtmNmVexla->CdsHorEx;
        b.EmptyDataSet();
        AgregarFila(b, i);
        const QString rtf = tmp.filePath(QStringLiteral("resolucion_%1.rtf").arg(i));
        if (!Escribir(rtf, DocumentoRtf(b, Textos()))) {
            std::printf("the RTF files could not be written\n");
            return 1;
        }
        rtfs << rtf;
    }
    delete DtmNmVexla;
    DtmNmVexla = nullptr;
    if (!lo.Preparar(rtfs.first())) {
        std::printf("soffice failed to convert the RTF file\n");
        return 1;
    }
    std::vector<double> cadaUno;
    for (const QString& rtf : rtfs) {
        const double l = lo.ConvertirMs({rtf});
        if (l < 0) {
            std::printf("soffice failed to convert the RTF file\n");
            return 1;
        }
        cadaUno.push_back(l);
    }
    const double todos = lo.ConvertirMs(rtfs);
    if (todos < 0) {
        std::printf("soffice failed to convert the RTF files\n");
        return 1;
    }
    double suma = 0;
    for (double l : cadaUno)
        suma += l;
    std::printf("LibreOffice, %d documents, one call each: %8.1f ms per document (median %.1f ms)\n", enLibreOffice,
                suma / enLibreOffice, Mediana(cadaUno));
    std::printf("LibreOffice, %d documents, one call for all: %8.1f ms per document (%.0f ms)\n", enLibreOffice,
                todos / enLibreOffice, todos);
    std::printf("ratio LibreOffice / report set per document: %.1f (one call each), %.1f (one call for all)\n",
                suma / enLibreOffice / (ms / documentos), todos / enLibreOffice / (ms / documentos));
    return 0;
}
