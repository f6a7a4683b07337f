// What leaves the report set: the PDF file with its text, fonts and document
// information, and the run command's preview and print of the last run's report.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "reporte_fixture.h"
#include "rtl/exceptions.h"

namespace {

using report::ItemKind;
using zntest::Items;
using zntest::ReporteTest;
using zntest::RunTool;
using zntest::Tool;

// Decodes the literal as UTF-8, so accented text compares equal to what the tools and the report
// return.
QString U(const char* text) { return QString::fromUtf8(text); }

// Runs `action` on the next modal window (the preview or the print dialog) as
// soon as it shows, then closes it.
void AlAbrirse(std::function<void(QWidget*)> action) {
    // Must be called just before the call that opens the window: that call blocks in the window's
    // own event loop, and only there can this timer fire.
    auto* timer = new QTimer;
    // Shared, because the lambda outlives this function and counts across its ticks.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // Counts only the ticks that find no modal window: at 10 ms each, the 500th gives up after
        // about five seconds, and `action` is then never called.
        if (!modal && ++*tries < 500)
            return;
        // Stopped before `action` runs, so an event loop inside it cannot fire the timer again.
        // The deletion is deferred because the timer is still emitting this signal.
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        action(modal);
        // Rejecting a dialog makes its blocking call return as cancelled, so the click handler
        // under test can go on.
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    timer->start(10);
}

// Fixture with a document of 50 numbered paragraphs and 61 overtime rows: one with known values
// and 60 numbered ones. That is enough to fill at least two pages, which the frame, continuation
// and page count checks depend on.
class Salidas : public ReporteTest {
protected:
    void SetUp() override {
        ReporteTest::SetUp();
        gBoVesk = true;
        set().AsignarImpMarco("S");
        Documento(zntest::RtfParrafos(50, U("Considerando que el funcionario laboró")));
        // The PDF test looks for these values as printed: 1023456 becomes "1.023.456" and 45000
        // becomes "45.000,00".
        HorEx({1023456, "MARIA JOSE", "NUÑEZ PEÑA", "EMPLEADOS PUBLICOS", "GRUPO DE NOMINA", "HORA EXTRA DIURNA", 3,
               45000});
        HorExNumeradas(60);
    }
    // Gives one entry per page, empty for a page without a frame picture, so index 0 is always the
    // first page. Only the first picture of a page counts.
    std::vector<QByteArray> Marcos(const report::PreparedPages& pages) {
        std::vector<QByteArray> out;
        for (const auto& p : pages.pages) {
            const auto pics = Items(p, "ImgMarco", ItemKind::Picture);
            out.push_back(pics.empty() ? QByteArray() : pics[0]->imageData);
        }
        return out;
    }
};

// Checks the exported file from outside, through command-line tools, so it does not rely on the
// program's own idea of what it wrote. Without poppler the whole test is skipped.
TEST_F(Salidas, PdfHoldsTheTextWithEmbeddedFontsAndTheDocumentInformation) {
    if (Tool("pdftotext").isEmpty() || Tool("pdffonts").isEmpty() || Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts, pdfinfo) not installed";
    const QString pdf = Raiz("horex.pdf");
    set().ReiniciarPaginas();
    set().ExportarPdf(set().frxRptHorEx, pdf);
    // Taken from the pages the export prepared, and compared below with the count that pdfinfo
    // reads from the file.
    const int paginas = set().frxRptHorEx->Prepared().Count();
    ASSERT_GE(paginas, 2);

    const QString texto = RunTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    // Null and empty differ in Qt: an empty output passes here and fails in the text checks below.
    ASSERT_FALSE(texto.isNull());
    for (const QString& esperado : {U("IDENTIFICACIÓN"), U("TIPO VINCULACIÓN"), U("NUÑEZ PEÑA"), QString("1.023.456"),
                                    QString("45.000,00"), U("Considerando que el funcionario laboró 50"),
                                    QString("Hoja No. 2"), QString("ENCABEZADO DE CONTINUACION"),
                                    QString("PIE FIRMA"), QString("APELLIDO60")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();

    const QString info = RunTool("pdfinfo", {"-enc", "UTF-8", pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(U("Title:\\s+Resolución Horas Extra y Compensatorios")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(U("Subject:\\s+Resolución Horas Extra y Compensatorios"))))
        << info.toStdString();
    // The closing line break keeps a count of 2 from matching 20.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(paginas))));
    // Sizes are in points, 72 to the inch: 612 / 72 = 8.5 and 1008 / 72 = 14 inches, the legal
    // sheet.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+612(\\.\\d+)? x 1008"))) << info.toStdString();

    // Every font is in the file: the two header lines, then one line per font
    // whose "emb" column says yes.
    const QStringList fuentes = RunTool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    // With no fonts listed the loop below would check nothing and pass.
    ASSERT_FALSE(fuentes.isEmpty());
    // Anchored at the line's end because font names and types may contain spaces. From there the
    // columns are emb, sub, uni and the two numbers of the object ID; only emb has to be yes.
    for (const QString& f : fuentes)
        EXPECT_TRUE(f.contains(QRegularExpression("\\s(yes)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
            << f.toStdString();

    // Returns instead of using GTEST_SKIP, so the checks already made still count as a passed
    // test.
    if (Tool("qpdf").isEmpty()) {
        std::cout << "[ SKIPPED ] qpdf not installed: structure not checked\n";
        return;
    }
    QProcess qpdf;
    qpdf.start(Tool("qpdf"), {"--check", pdf});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    // qpdf also exits with a nonzero code for mere warnings, so those fail the test too.
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
}

TEST_F(Salidas, PreviewResetsTheFramesAndPreparesTheReportAfresh) {
    TFrmNmVexla& w = workspace();
    w.CmbOpcRepo->setCurrentIndex(0);
    w.CkbExWord->setChecked(false);
    w.gFrRepo = set().Reporte("frxRptHorEx");
    const QByteArray margen1 = Leer("Img/margen_1.jpg");
    const QByteArray margen2 = Leer("Img/margen_2.jpg");

    for (int vista = 1; vista <= 2; ++vista) {
        SCOPED_TRACE(vista);
        set().gInPages = 7;  // what an earlier preview left
        // Filled inside the callback, since the preview is closed as soon as it returns. If
        // another window opens, this stays empty and the count check below fails.
        report::PreparedPages vistas;
        AlAbrirse([&](QWidget* modal) {
            if (auto* preview = qobject_cast<report::PreviewWindow*>(modal))
                vistas = preview->Pages();
        });
        w.BtnReporteClick(w.BitBtnPrelimin);
        ASSERT_GE(vistas.Count(), 2);
        const auto marcos = Marcos(vistas);
        // With the counter left at 7, getting the first margin image on the first page shows that
        // the numbering started over.
        EXPECT_EQ(marcos[0], margen1);
        EXPECT_EQ(marcos[1], margen2);
        // The first pass sees the fixture's 61 rows, the second 62, because each pass adds a row
        // after its checks.
        EXPECT_EQ(zntest::Texts(vistas, "MemApeEmpl").size(), 61 + (vista - 1));
        // A change of the buffer shows in the next preview.
        HorEx({77, "NUEVO", "AGREGADO", "EMPLEADOS PUBLICOS", "GRUPO", "HORA EXTRA", 1, 1});
    }
    EXPECT_FALSE(w.BitBtnActualiza->isEnabled());
}

TEST_F(Salidas, UpdateCommandIsEnabledAfterAPreviewOnlyForTheOptionsItWritesBack) {
    TFrmNmVexla& w = workspace();
    const struct {
        int opcion;
        bool actualizada;
        bool habilitado;
    } casos[] = {{0, false, false}, {1, false, true}, {11, false, true}, {12, false, false}, {1, true, false}};
    // The workspace is shared by all cases, so option 12, coming right after an enabled 11, also
    // shows that the button goes back to disabled.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        w.CmbOpcRepo->setCurrentIndex(c.opcion);
        w.CkbExWord->setChecked(false);
        w.gUpdated = c.actualizada;
        w.gFrRepo = set().frxRptIndeComp;
        AlAbrirse([](QWidget*) {});
        w.BtnReporteClick(w.BitBtnPrelimin);
        EXPECT_EQ(w.BitBtnActualiza->isEnabled(), c.habilitado);
    }
}

TEST_F(Salidas, PrintGoesThroughThePrintDialogAndAMissingPrinterKeepsTheRun) {
    TFrmNmVexla& w = workspace();
    w.CmbOpcRepo->setCurrentIndex(0);
    w.gFrRepo = set().frxRptHorEx;
    const int filas = engine().CdsHorEx->RecordCount();
    const int documentos = engine().CdsDocPlan->RecordCount();

    bool dialogo = false;
    // Stays false if no window opens or if it is not a print dialog. The dialog is then rejected,
    // so the click below is a cancelled print.
    AlAbrirse([&](QWidget* modal) { dialogo = qobject_cast<QPrintDialog*>(modal) != nullptr; });
    set().gInPages = 3;
    EXPECT_NO_THROW(w.BtnReporteClick(w.BitBtnImprimir));
    EXPECT_TRUE(dialogo);
    // Prepared afresh before the dialog, from a reset counter.
    EXPECT_EQ(set().gInPages, set().frxRptHorEx->Prepared().Count());

    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        std::cout << "[ SKIPPED ] this machine has printers: the missing one is not tried\n";
    } else {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setPrinterName("ImpresoraQueNoExiste");
        EXPECT_NO_THROW(set().ImprimirEn(set().frxRptHorEx, impresora));
    }
    // Neither the cancelled print nor the missing printer may touch the buffers, the chosen report
    // or its prepared pages.
    EXPECT_EQ(engine().CdsHorEx->RecordCount(), filas);
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), documentos);
    EXPECT_EQ(w.gFrRepo, set().frxRptHorEx);
    EXPECT_FALSE(set().frxRptHorEx->Prepared().IsEmpty());
}

} // namespace
