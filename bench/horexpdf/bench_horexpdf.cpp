// bench_horexpdf [rows] [runs] [keep.pdf]
//
// One overtime resolution of `rows` buffer rows (1,000 by default, about forty
// legal pages) prepared by frxRptHorEx and written to PDF through the report
// set, with the institution's frame pictures on every page, against LibreOffice
// converting the same texts and table written as one RTF file (without the frame
// pictures, which RTF has no simple way to put behind every page). Both sides
// are timed the same way, as whole processes with their start-up: this
// program's own child (`--hijo rows out.pdf root`: loads the template, fills the
// buffer, prepares and writes the PDF) against `soffice --headless
// --convert-to pdf`, in `runs` pairs (3 by default), after one untimed soffice
// start that makes its profile; medians. The split between preparing and
// writing, and the peak memory, are measured inside each child run. A third
// argument keeps a copy of the PDF there, to look at.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "../support/benchsupport.h"
#include "../support/resolucionhorex.h"
#include "DNmVexla.h"
#include "DReporte.h"
#include "demodb/demodb.h"
#include "os/heap.h"
#include "os/paths.h"

namespace {

using namespace znbench;

// The child: one whole run over the suite's folders at `raiz` (its frame
// pictures are there already, as at an institution), its split and peak memory
// on standard output.
int Hijo(int filas, const QString& pdf, const QString& raiz) {
    os::SetRoot(raiz);
    DtmNmVexla = new TDtmNmVexla();
    DtmReporte = new TDtmReporte();
    gBoVesk = true;
    DtmReporte->AsignarImpMarco(QStringLiteral("S"));
    Llenar(*DtmNmVexla, Textos(), filas);
    TfrxReport* rpt = DtmReporte->frxRptHorEx;
    DtmReporte->ReiniciarPaginas();
    DtmReporte->VincularDatos(*rpt);
    QElapsedTimer reloj;
    reloj.start();
    rpt->PrepareReport();
    const double preparar = reloj.nsecsElapsed() / 1e6;
    rpt->ExportPdf(pdf);
    const double total = reloj.nsecsElapsed() / 1e6;
    std::printf("%.3f %.3f %ld %d %d\n", preparar, total - preparar, znbench::PeakRssKb(), rpt->Prepared().Count(),
                DtmReporte->gInPages);
    std::fflush(stdout);
    delete DtmReporte;
    delete DtmNmVexla;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    os::KeepLargeBlocks();  // as the host does
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    if (argc > 4 && qstrcmp(argv[1], znbench::kHijo) == 0)
        return Hijo(std::max(1, atoi(argv[2])), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int corridas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("horex.pdf");
    zdemo::InstallDemoRoot(tmp.filePath("zorvan"));
    const QStringList hijo{QString::fromLatin1(znbench::kHijo), QString::number(filas), pdf, tmp.filePath("zorvan")};

    // The same content for LibreOffice, from the same buffer.
    DtmNmVexla = new TDtmNmVexla();
    Llenar(*DtmNmVexla, Textos(), filas);
    const QString rtf = tmp.filePath("contenido.rtf");
    const bool rtfEscrito = znbench::Escribir(rtf, DocumentoRtf(*DtmNmVexla->CdsHorEx, Textos()));
    delete DtmNmVexla;
    DtmNmVexla = nullptr;
    znbench::Soffice lo(tmp.path());
    const bool conLo = lo.Disponible() && rtfEscrito && lo.Preparar(rtf);

    std::vector<double> preparar, escribir;
    long pico = 0;
    int paginas = 0, marcos = 0;
    const znbench::Pares pares = znbench::CorrerPares(hijo, 5, corridas, conLo ? &lo : nullptr, rtf);
    if (!pares.ok)
        return 1;
    const std::vector<double>& propio = pares.propio;
    const std::vector<double>& libre = pares.libre;
    for (const QList<QByteArray>& partes : pares.salidas) {
        preparar.push_back(partes[0].toDouble());
        escribir.push_back(partes[1].toDouble());
        pico = std::max(pico, partes[2].toLong());
        paginas = partes[3].toInt();
        marcos = partes[4].toInt();
    }
    if (argc > 3) {
        QFile::remove(QString::fromLocal8Bit(argv[3]));
        QFile::copy(pdf, QString::fromLocal8Bit(argv[3]));
    }
    const double mediana = znbench::Mediana(propio);
    std::printf("rows %d, pages %d, frame pictures %d, PDF %lld bytes\n", filas, paginas, marcos, QFile(pdf).size());
    std::printf("timing: both sides as whole processes, start-up included; median of %d paired runs\n", corridas);
    std::printf("report set:   %9.1f ms  (inside the run: prepare %.1f ms, PDF %.1f ms)  target < 1000 ms: %s\n",
                mediana, znbench::Mediana(preparar), znbench::Mediana(escribir), mediana < 1000 ? "met" : "MISSED");
    std::printf("peak RSS:     %9.1f MiB (the child's)\n", pico / 1024.0);
    if (!lo.Disponible()) {
        std::printf("soffice not on PATH: LibreOffice not measured\n");
        return 0;
    }
    if (!conLo) {
        std::printf("soffice failed to convert the RTF file\n");
        return 1;
    }
    const double ms = znbench::Mediana(libre);
    const double ratio = ms / mediana;
    std::printf("LibreOffice:  %9.1f ms  (same content as one RTF file, soffice --headless --convert-to pdf)\n", ms);
    std::printf("ratio LibreOffice / report set: %.1f  target >= 20: %s\n", ratio, ratio >= 20 ? "met" : "MISSED");
    return 0;
}
