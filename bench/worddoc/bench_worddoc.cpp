// bench_worddoc [rows] [runs] [keep.docx]
//
// "Exportar a Word" of an overtime resolution (option 0) as the workspace makes
// it: the window opened on the demo database with its demo root and template,
// a document row (header, body, second body, footer) and `rows` overtime rows
// (1,000 by default), no annex, the answer "No" to opening the file. Both sides
// are timed the same way, as whole processes with their start-up: this
// program's own child (`--hijo rows root database`: opens the workspace, fills
// the rows, exports the Word file) against `soffice --headless --convert-to
// docx` of the same texts and table written as one RTF file, in `runs` pairs
// (3 by default), after one untimed soffice start that makes its profile;
// medians. The split between the set-up and the export, and the peak memory,
// are measured inside each child run. A third argument keeps a copy of the
// Word file there, to look at.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "../support/benchsupport.h"
#include "../support/espacio.h"
#include "../support/resolucionhorex.h"
#include "DNmVexla.h"
#include "DReporte.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "ui/scripteddialogs.h"

namespace {

using namespace znbench;

const char* const kSalida = "Tolm/nm/wrk/ResHorasExtras.docx";

// The child: one whole run over the suite's folders at `raiz` (the demo
// template is there already) and the demo database at `base`; the set-up and
// export times and the peak memory on standard output.
int Hijo(int filas, const QString& raiz, const QString& base) {
    QElapsedTimer reloj;
    reloj.start();
    os::SetRoot(raiz);
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    db::Connection conn(db::ConnectionProfile::SQLite(base));
    std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, QDir(raiz).filePath("AppServer"));
    AbrirEspacio(*server, true).FormCreate();
    TFrmNmVexla::AbridorWord = nullptr;
    FrmNmVexla->Anexos->clear();
    Llenar(*DtmNmVexla, Textos(), filas);
    FrmNmVexla->CmbOpcRepo->setCurrentIndex(0);
    dialogs.clear();
    dialogs.QueueConfirm(false);
    const double preparar = reloj.nsecsElapsed() / 1e6;
    try {
        FrmNmVexla->ExportarWord();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_worddoc: %s\n", e.what());
        return 1;
    }
    const double exportar = reloj.nsecsElapsed() / 1e6 - preparar;
    const bool hecho = dialogs.shown().size() == 1 &&
                       dialogs.shown()[0].text.startsWith(QStringLiteral("Archivo Generado")) &&
                       QFile(QDir(raiz).filePath(kSalida)).size() > 0;
    if (!hecho) {
        std::fprintf(stderr, "bench_worddoc: the export gave no file\n");
        return 1;
    }
    std::printf("%.3f %.3f %ld\n", preparar, exportar, PeakRssKb());
    std::fflush(stdout);
    CerrarEspacio();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    if (argc > 4 && qstrcmp(argv[1], kHijo) == 0)
        return Hijo(std::max(1, atoi(argv[2])), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int corridas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QTemporaryDir tmp;
    const QString raiz = tmp.filePath("zorvan");
    const QString base = tmp.filePath("demo.sqlite");
    zdemo::InstallDemoRoot(raiz);
    zdemo::BuildSqliteDemo(base);
    const QStringList hijo{QString::fromLatin1(kHijo), QString::number(filas), raiz, base};

    // The same content for LibreOffice, from the same rows.
    DtmNmVexla = new TDtmNmVexla();
    Llenar(*DtmNmVexla, Textos(), filas);
    const QString rtf = tmp.filePath("contenido.rtf");
    const bool rtfEscrito = Escribir(rtf, DocumentoRtf(*DtmNmVexla->CdsHorEx, Textos()));
    delete DtmNmVexla;
    DtmNmVexla = nullptr;
    Soffice lo(tmp.path(), QStringLiteral("docx"));
    const bool conLo = lo.Disponible() && rtfEscrito && lo.Preparar(rtf);

    std::vector<double> preparar, exportar;
    long pico = 0;
    const znbench::Pares pares = znbench::CorrerPares(hijo, 3, corridas, conLo ? &lo : nullptr, rtf);
    if (!pares.ok)
        return 1;
    const std::vector<double>& propio = pares.propio;
    const std::vector<double>& libre = pares.libre;
    for (const QList<QByteArray>& partes : pares.salidas) {
        preparar.push_back(partes[0].toDouble());
        exportar.push_back(partes[1].toDouble());
        pico = std::max(pico, partes[2].toLong());
    }
    const QString docx = QDir(raiz).filePath(kSalida);
    if (argc > 3) {
        QFile::remove(QString::fromLocal8Bit(argv[3]));
        QFile::copy(docx, QString::fromLocal8Bit(argv[3]));
    }
    const double mediana = Mediana(propio);
    std::printf("rows %d, option 0, DOCX %lld bytes\n", filas, QFile(docx).size());
    std::printf("timing: both sides as whole processes, start-up included; median of %d paired runs\n", corridas);
    std::printf("workspace:    %9.1f ms  (inside the run: set-up %.1f ms, ExportarWord %.1f ms)  target < 1000 ms: %s\n",
                mediana, Mediana(preparar), Mediana(exportar), mediana < 1000 ? "met" : "MISSED");
    std::printf("peak RSS:     %9.1f MiB (the child's)\n", pico / 1024.0);
    if (!lo.Disponible()) {
        std::printf("soffice not on PATH: LibreOffice not measured\n");
        return 0;
    }
    if (!conLo) {
        std::printf("soffice failed to convert the RTF file\n");
        return 1;
    }
    const double ms = Mediana(libre);
    const double ratio = ms / mediana;
    std::printf("LibreOffice:  %9.1f ms  (same content as one RTF file, soffice --headless --convert-to docx)\n", ms);
    std::printf("ratio LibreOffice / workspace: %.1f  target >= 10: %s\n", ratio, ratio >= 10 ? "met" : "MISSED");
    return 0;
}
