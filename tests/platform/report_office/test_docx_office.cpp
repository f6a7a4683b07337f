// The word processor lays the Word file of a report out as the report did: the
// same number of pages, the table rows in their order, the page header on each page.
// Without soffice these tests skip, except under CI, where they fail.
#include "../report/support.h"

#include "../docx/office_check.h"

using namespace report;
using namespace report_test;

namespace {

// Adds nothing to ReportTest; a suite name of its own lets a test filter pick or leave out the
// tests that need the word processor.
class ReportOfficeTest : public ReportTest {};

} // namespace

TEST_F(ReportOfficeTest, WordFileHasThePagesOfTheReport)
{
    if (docxtest::OfficeMissing())
        GTEST_SKIP() << "no word processor (soffice) on this machine";
    // pdftotext, used further down, comes in the same poppler-utils package, so looking for
    // pdfinfo covers both tools.
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    struct Case {
        int rows;
        bool columnRules; // vertical lines between the data band's columns
    };
    // Few rows, many rows, then many rows with extra line objects in the bands: the rules must not
    // move a page break.
    for (const Case& c : {Case{30, false}, Case{300, false}, Case{300, true}}) {
        const int rows = c.rows;
        SCOPED_TRACE(rows);
        SCOPED_TRACE(c.columnRules ? "column rules" : "no column rules");
        // Loaded anew for every case, because the rules below are added to the bands of the design
        // itself.
        LoadSample();
        if (c.columnRules)
            for (double x : {0.0, 30.0, 80.0, 130.0, 155.0, 188.9})
                for (const char* band : {"DetailData1", "Header1"}) {
                    // Only the height is set, to that of the band, so the rule runs from the
                    // band's top to its bottom. Header1 gets the same x positions as DetailData1,
                    // which makes the rules continue from the header into the rows.
                    auto line = std::make_unique<ReportObject>();
                    line->kind = ObjectKind::Line;
                    // The band name and the whole part of x keep the names distinct: 188.9 in
                    // Header1 gives ReglaHeader1188.
                    line->name = QStringLiteral("Regla%1%2").arg(QLatin1String(band)).arg(int(x));
                    line->left = x;
                    line->height = rpt.FindBand(QLatin1String(band))->height;
                    rpt.FindBand(QLatin1String(band))->objects.push_back(std::move(line));
                }
        SampleData data(rows, RtfParagraphs(12));
        data.Register(rpt);
        rpt.PrepareReport();
        // The three cases write r30.docx, r300.docx and r300c.docx, so no case meets the output of
        // another in the shared folder.
        const QString docxPath = tmp.filePath(QStringLiteral("r%1%2.docx").arg(rows).arg(c.columnRules ? "c" : ""));
        rpt.ExportDocx(docxPath);
        const docx::OfficeResult pdf = docx::OfficeConvert(docxPath, tmp.filePath("pdf"), "pdf");
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        const QString info = RunTool("pdfinfo", {pdf.output});
        // The closing \b keeps an expected 3 from matching a PDF of 30 pages.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(rpt.Prepared().Count()))))
            << "report pages " << rpt.Prepared().Count() << "\n" << info.toStdString();
        // Each page starts with the same row in both.
        for (int p = 1; p <= rpt.Prepared().Count(); ++p) {
            // The prepared pages count from 0, while pdftotext takes page numbers from 1.
            const QString ours = rpt.Prepared().pages[size_t(p - 1)].Text();
            const QString theirs = RunTool("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), pdf.output, "-"});
            // The first match on a page is its first row. \d+ takes the whole number, so
            // APELLIDO12 is not mistaken for APELLIDO1. A page without rows gives an empty
            // capture, and then both sides must be empty.
            const QRegularExpression row(QStringLiteral("APELLIDO\\d+"));
            EXPECT_EQ(row.match(theirs).captured(), row.match(ours).captured()) << "page " << p;
            EXPECT_TRUE(theirs.contains(QStringLiteral("Hoja No. %1 de").arg(p))) << "page " << p;
        }
    }
}

// A page set per document row, framed pages and a slanted line: the sections,
// the frame and the line change nothing of where the pages break, and each set
// numbers its pages from one.
TEST_F(ReportOfficeTest, PageSetsPerRowKeepTheirPagesAndNumbers)
{
    if (docxtest::OfficeMissing())
        GTEST_SKIP() << "no word processor (soffice) on this machine";
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    LoadSample();
    Band* master = rpt.FindBand(QStringLiteral("MasterData1"));
    // Each master row opens a page and restarts the numbering, so every document becomes a page
    // set of its own.
    master->startNewPage = true;
    master->resetPageNumbers = true;
    // Width and height are both set, which makes the line slant: 40 across and 6 down.
    auto line = std::make_unique<ReportObject>();
    line->kind = ObjectKind::Line;
    line->name = QStringLiteral("LineaInclinada");
    line->left = 10;
    line->top = 1;
    line->width = 40;
    line->height = 6;
    master->objects.push_back(std::move(line));
    SampleData data(80, RtfParagraphs(6, QStringLiteral("Documento1")));
    // Adds two documents, with codes 9 and 10 and the texts Documento2 and Documento3. Post stores
    // each row before the next Append.
    for (int row = 2; row <= 3; ++row) {
        data.docPlan.Append();
        data.docPlan.FieldByName(QStringLiteral("COD_DOCU")).SetAsInteger(7 + row);
        data.docPlan.FieldByName(QStringLiteral("TEX_DOCU")).SetAsString(RtfParagraphs(6, QStringLiteral("Documento%1").arg(row)));
        data.docPlan.Post();
    }
    // The cursor stands on the last row added; it goes back to the first so that the documents run
    // from Documento1.
    data.docPlan.First();
    data.Register(rpt);
    rpt.PrepareReport();
    const int pages = rpt.Prepared().Count();
    // Three documents need only three pages. A larger count means some set reaches a second page,
    // so numbers above one are tested too.
    ASSERT_GT(pages, 3);
    const QString docxPath = tmp.filePath("juegos.docx");
    rpt.ExportDocx(docxPath);
    const docx::OfficeResult pdf = docx::OfficeConvert(docxPath, tmp.filePath("pdf"), "pdf");
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    const QString info = RunTool("pdfinfo", {pdf.output});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))))
        << "report pages " << pages << "\n" << info.toStdString();
    // The whole phrase is compared, page number and total alike. The expected text comes from the
    // report's page, not from p, because the numbering restarts with each set.
    const QRegularExpression sheet(QStringLiteral("Hoja No. \\d+ de \\d+"));
    const QRegularExpression doc(QStringLiteral("Documento\\d"));
    for (int p = 1; p <= pages; ++p) {
        const QString ours = rpt.Prepared().pages[size_t(p - 1)].Text();
        const QString theirs = RunTool("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), pdf.output, "-"});
        EXPECT_EQ(sheet.match(theirs).captured(), sheet.match(ours).captured()) << "page " << p;
        EXPECT_EQ(doc.match(theirs).captured(), doc.match(ours).captured()) << "page " << p;
    }
}
