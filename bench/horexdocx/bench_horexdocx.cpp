// bench_horexdocx [rows] [runs] [keep.docx]
//
// One overtime resolution of `rows` buffer rows (1,000 by default) prepared by
// frxRptHorEx and written as a Word file through the report set, with the
// institution's frame pictures. Two timings, medians of `runs`:
//  - in process: preparation and export, after the set-up;
//  - whole process: this program started again to make one file, against
//    soffice started to convert the same texts and table, written as one RTF
//    file, to DOCX (its profile made beforehand), both timed from start to exit.
// Peak memory is the maximum resident set of the process that made the file.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../support/benchsupport.h"
#include "../support/resolucionhorex.h"
#include "DNmVexla.h"
#include "DReporte.h"
#include "demodb/demodb.h"
#include "os/paths.h"

using namespace znbench;

namespace {

struct Medida {
    double ms = 0;
    double prepararMs = 0;
};

// The resolution set up in this process, exported `corridas` times to `docx`.
std::vector<Medida> Exportar(int filas, int corridas, const QString& docx, const QString& raiz, int* paginas)
{
    PrepararResolucion(raiz, filas);
    TfrxReport* rpt = DtmReporte->frxRptHorEx;
    std::vector<Medida> medidas;
    for (int i = 0; i < corridas; ++i) {
        DtmReporte->ReiniciarPaginas();
        QElapsedTimer reloj;
        reloj.start();
        DtmReporte->ExportarDocx(rpt, docx);
        Medida m;
        m.ms = reloj.nsecsElapsed() / 1e6;
        QElapsedTimer solo;
        solo.start();
        DtmReporte->ReiniciarPaginas();
        rpt->PrepareReport();
        m.prepararMs = solo.nsecsElapsed() / 1e6;
        medidas.push_back(m);
    }
    if (paginas)
        *paginas = rpt->Prepared().Count();
    return medidas;
}

} // namespace

int main(int argc, char** argv) {
    UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    QTemporaryDir tmp;

    // The child: one file, its own peak memory on stdout.
    if (argc > 3 && QByteArray(argv[1]) == "--hijo") {
        Exportar(std::max(1, atoi(argv[2])), 1, QString::fromLocal8Bit(argv[3]), tmp.filePath("zorvan"), nullptr);
        std::printf("%ld\n", PeakRssKb());
        return 0;
    }

    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int corridas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString docx = tmp.filePath("horex.docx");
    int paginas = 0;
    const std::vector<Medida> enProceso = Exportar(filas, corridas, docx, tmp.filePath("zorvan"), &paginas);
    std::vector<double> total, preparar;
    for (const Medida& m : enProceso) {
        total.push_back(m.ms);
        preparar.push_back(m.prepararMs);
    }
    const double ms = Mediana(total), prepMs = Mediana(preparar);
    if (argc > 3) {
        QFile::remove(QString::fromLocal8Bit(argv[3]));
        QFile::copy(docx, QString::fromLocal8Bit(argv[3]));
    }
    std::printf("rows %d, report pages %d, DOCX %lld bytes (medians of %d)\n", filas, paginas, QFile(docx).size(),
                corridas);
    std::printf("in process:     %9.1f ms  (prepare %.1f ms, Word file %.1f ms)  target < 1000 ms: %s\n", ms, prepMs,
                ms - prepMs, ms < 1000 ? "met" : "MISSED");
    std::printf("peak RSS:       %9.1f MiB (this process, %d exports)\n", PeakRssKb() / 1024.0, corridas);

    // Whole processes, both sides alike.
    std::vector<double> hijos;
    long picoHijo = 0;
    for (int i = 0; i < corridas; ++i) {
        QProcess p;
        QElapsedTimer reloj;
        reloj.start();
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--hijo"), QString::number(filas), tmp.filePath("hijo.docx")});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::printf("the child export failed\n");
            return 1;
        }
        hijos.push_back(reloj.nsecsElapsed() / 1e6);
        picoHijo = std::max(picoHijo, QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLong());
    }
    const double hijoMs = Mediana(hijos);
    std::printf("whole process:  %9.1f ms  (start, set-up, prepare, Word file, exit), peak RSS %.1f MiB\n", hijoMs,
                picoHijo / 1024.0);

    const double lo = SofficeMs(DocumentoRtf(*DtmNmVexla->CdsHorEx, Textos{}), tmp.path(), corridas,
                                QStringLiteral("docx"));
    if (lo == kSofficeAusente) {
        std::printf("soffice not on PATH: LibreOffice not measured\n");
        return 0;
    }
    if (lo == kSofficeFallo) {
        std::printf("soffice failed to convert the RTF file\n");
        return 1;
    }
    const double ratio = lo / hijoMs;
    std::printf("LibreOffice:    %9.1f ms  (same content as one RTF file, soffice --convert-to docx, whole process)\n",
                lo);
    std::printf("ratio LibreOffice / report set, whole processes: %.1f  target >= 10: %s\n", ratio,
                ratio >= 10 ? "met" : "MISSED");
    delete DtmReporte;
    delete DtmNmVexla;
    return 0;
}
