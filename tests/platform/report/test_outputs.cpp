// What leaves the engine: PDF (text, embedded fonts, document information), the
// printer, the prepared report's own file and the Word package.
#include "support.h"

#include <QPrinter>
#include <QUrl>
#include "rtl/exceptions.h"

using namespace report;
using namespace report_test;

namespace {

// Starts each test from a prepared report: the sample design, its data registered and the pages
// laid out. A test that changes the design afterwards has to prepare again, as the landscape and
// picture tests do.
class ReportOutputTest : public ReportTest {
protected:
    void SetUp() override
    {
        LoadSample();
        data.Register(rpt);
        rpt.PrepareReport();
        // A fatal failure here keeps the test body from running; the PDF test needs a second page
        // for its "Hoja No. 2".
        ASSERT_GE(rpt.Prepared().Count(), 2);
    }
    // The tests look for APELLIDO100 as the last row, so a smaller count would break them.
    SampleData data{100};
};

} // namespace

TEST_F(ReportOutputTest, PdfCarriesTextEmbeddedFontsAndDocumentInformation)
{
    const QString path = tmp.filePath("resolucion.pdf");
    rpt.pdfOptions.title = "Resolución 7";
    rpt.pdfOptions.subject = "Resolución Horas Extra y Compensatorios";
    rpt.pdfOptions.creator = "ZNmVexla";
    rpt.ExportPdf(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    if (Tool("pdftotext").isEmpty() || Tool("pdfinfo").isEmpty() || Tool("pdffonts").isEmpty())
        GTEST_SKIP() << "poppler-utils missing: only the header was checked";

    const QString text = RunTool("pdftotext", {"-layout", path, "-"});
    // The space after APELLIDO1 keeps it from being found inside APELLIDO10 or APELLIDO100.
    for (const char* expected : {"APELLIDO1 ", "APELLIDO100", "NOMBRE57", "IDENTIFICACIÓN", "Segundo cuerpo"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(text.contains(QStringLiteral("Hoja No. 2 de %1").arg(rpt.Prepared().Count())));

    const QString info = RunTool("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Resolución 7")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+Resolución Horas Extra y Compensatorios"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+ZNmVexla"))));
    // The word boundary stops an expected count of 3 from matching 30 pages.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(rpt.Prepared().Count()))));
    // 215.9 x 355.6 mm in points: 215.9 / 25.4 * 72 = 612 and 355.6 / 25.4 * 72 = 1008.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612(\\.\\d+)? x 1008"))));

    // Every font embedded: the "emb" column reads yes on each font line.
    const QStringList fonts = RunTool("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    // mid(2) has dropped the heading and its rule; with no line left the loop below would check
    // nothing and pass.
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        // Read from the end of the line, since font types can hold spaces: emb, sub and uni, then
        // object number and generation. The first must be yes, the other two may be either.
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            << line.toStdString();
    }

    if (!Tool("qpdf").isEmpty()) {
        EXPECT_FALSE(RunTool("qpdf", {"--check", path}).isNull());
    }
}

TEST_F(ReportOutputTest, PrinterGetsEveryPageInItsPaperSize)
{
    // A printer set to PDF output needs no device, and pdfinfo can measure what it printed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = tmp.filePath("impreso.pdf");
    printer.setOutputFileName(path);
    rpt.PrintTo(printer);
    ASSERT_TRUE(QFile::exists(path));
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    const QString info = RunTool("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(rpt.Prepared().Count()))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612(\\.\\d+)? x 1008"))));
    EXPECT_TRUE(RunTool("pdftotext", {path, "-"}).contains("APELLIDO100"));

    // A turned page prints wide.
    rpt.Page().landscape = true;
    // Prepared pages carry their own size, so the new orientation shows in them after another
    // preparation.
    rpt.PrepareReport();
    EXPECT_EQ(rpt.Prepared().pages[0].size, QSizeF(355.6, 215.9));
    QPrinter wide(QPrinter::HighResolution);
    wide.setOutputFormat(QPrinter::PdfFormat);
    wide.setOutputFileName(tmp.filePath("ancho.pdf"));
    rpt.PrintTo(wide);
    EXPECT_TRUE(RunTool("pdfinfo", {wide.outputFileName()}).contains(QRegularExpression("Page size:\\s+1008(\\.\\d+)? x 612")));
}

TEST_F(ReportOutputTest, PreparedReportFileRoundTrips)
{
    const QString path = tmp.filePath("reporte.zrp");
    rpt.Prepared().Save(path);
    const PreparedPages loaded = PreparedPages::Load(path);
    const PreparedPages& original = rpt.Prepared();
    // Fatal, as the loop indexes the loaded pages by the original's count.
    ASSERT_EQ(loaded.Count(), original.Count());
    EXPECT_EQ(loaded.title, original.title);
    EXPECT_EQ(loaded.Text(), original.Text());
    EXPECT_EQ(loaded.outline.size(), original.outline.size());
    for (int p = 0; p < original.Count(); ++p) {
        const auto& a = original.pages[size_t(p)].items;
        const auto& b = loaded.pages[size_t(p)].items;
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(a[i].rect, b[i].rect);
            EXPECT_EQ(a[i].style, b[i].style);
            EXPECT_EQ(a[i].sides, b[i].sides);
        }
    }

    QFile junk(tmp.filePath("junk.zrp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a prepared report");
    // Closing flushes the bytes, so that Load meets the junk and not an empty file.
    junk.close();
    EXPECT_THROW(PreparedPages::Load(junk.fileName()), rtl::EInOutError);
    EXPECT_THROW(PreparedPages::Load(tmp.filePath("missing.zrp")), rtl::EInOutError);
    // A cut file fails too instead of yielding half a report.
    QByteArray bytes = original.Serialize();
    // Keeps the front half, so the start of the data is right and the failure has to come from the
    // missing rest.
    bytes.chop(bytes.size() / 2);
    EXPECT_THROW(PreparedPages::Deserialize(bytes), rtl::EInOutError);
}

TEST_F(ReportOutputTest, WordPackageHoldsTheTextAndJpegPictures)
{
    if (!DocxExportAvailable())
        GTEST_SKIP() << "built without the DOCX writer";
    const QString pic = tmp.filePath("logo.png");
    WriteImage(pic, Qt::green, "PNG");
    // A PNG goes in, while the package is expected to list a .jpg or .jpeg. The picture is loaded
    // after SetUp prepared the report, hence the second preparation.
    rpt.FindObject("Picture1")->LoadPicture(pic);
    rpt.PrepareReport();
    const QString path = tmp.filePath("resolucion.docx");
    rpt.ExportDocx(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == "PK");
    if (Tool("python3").isEmpty())
        GTEST_SKIP() << "python3 missing: only the zip header was checked";
    // Prints the names of the parts and then the text of every .xml part, so one string answers
    // both for file names and for content.
    const QString listing = RunTool("python3", {"-c",
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "print('\\n'.join(z.namelist()))\n"
        "for n in z.namelist():\n"
        "    if n.endswith('.xml'): print(z.read(n).decode('utf-8'))\n", path});
    EXPECT_TRUE(listing.contains("word/document.xml"));
    EXPECT_TRUE(listing.contains(QRegularExpression("word/media/[^\\n]*\\.jpe?g")));
    EXPECT_TRUE(listing.contains("APELLIDO100"));
    // The page number is the word processor's own field in the header.
    EXPECT_TRUE(listing.contains("Hoja No. "));
    EXPECT_TRUE(listing.contains("w:instr=\" PAGE \""));
}

TEST_F(ReportOutputTest, WordPackageReadsInOrderInAWordProcessor)
{
    if (!DocxExportAvailable())
        GTEST_SKIP() << "built without the DOCX writer";
    if (Tool("soffice").isEmpty())
        GTEST_SKIP() << "no word processor (soffice) on this machine";
    const QString path = tmp.filePath("leida.docx");
    rpt.ExportDocx(path);
    // The word processor's own reading of the package, as plain text.
    const QString profile = QUrl::fromLocalFile(tmp.filePath("lo-profile")).toString();
    // A profile of its own under the temporary directory keeps this run apart from an office
    // already open for the user. The output takes the input's base name, hence leida.txt.
    RunTool("soffice", {"-env:UserInstallation=" + profile, "--headless", "--convert-to", "txt:Text", "--outdir",
                        tmp.filePath("txt"), path});
    QFile txt(tmp.filePath("txt/leida.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << "the word processor could not read the package";
    const QString text = QString::fromUtf8(txt.readAll());
    const qsizetype head = text.indexOf(QStringLiteral("IDENTIFICACIÓN"));
    // The lookahead refuses a further digit, so APELLIDO10 or APELLIDO100 is not taken for the
    // first row.
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("APELLIDO1(?!\\d)")));
    const qsizetype last = text.indexOf(QStringLiteral("APELLIDO100"));
    // indexOf gives -1 for text not found, and a missing heading would then pass the order checks
    // below as an early position.
    ASSERT_GE(head, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    EXPECT_LT(head, first);
    EXPECT_LT(first, last);
}
