// Bands that hold rich text: they take the room the text needs (page headers
// included) and break pages where the text asks for it.
#include "support.h"

using namespace report;
using namespace report_test;

namespace {

class RichBandTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
    // GoogleTest builds a new fixture for each test, so no report state carries over from one to
    // the next.
    report::Report rpt;
};

} // namespace

TEST_F(RichBandTest, PageHeaderLongerThanItsBandGrowsOnEveryPage)
{
    rpt.LoadFromFile(SamplePath("resolution.json"));
    QString header = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    for (int i = 1; i <= 6; ++i)
        header += QStringLiteral("Encabezado linea %1\\par ").arg(i);
    header += QStringLiteral("}");
    // The 120 body paragraphs are there to run past the first page, so that the header is printed
    // more than once.
    SampleData data(3, RtfParagraphs(120), header);
    data.Register(rpt);
    Band* band = rpt.Design().BandOfKind(BandKind::PageHeader);
    ASSERT_NE(band, nullptr);
    // Stretching is off for both the band and the object, so the growth checked below has to come
    // from the rich text itself.
    band->stretch = false;
    ReportObject& rich = band->AddObject(ObjectKind::RichText, QStringLiteral("RichHeader"));
    rich.top = 2;
    rich.left = 100;
    rich.width = 80;
    rich.height = 4; // one line's room for six lines
    rich.stretch = false;
    rich.expression = QStringLiteral("frxDBDtsCdsDocPlan.\"TEX_DOC2\"");
    rpt.PrepareReport();
    const PreparedPages& pages = rpt.Prepared();
    ASSERT_GE(pages.Count(), 2);
    // Two pages are enough to show that the header grows again after the first one; the assertion
    // above keeps both indexes in range.
    for (int p = 0; p < 2; ++p) {
        const PreparedPage& page = pages.pages[size_t(p)];
        const QStringList lines = TextsOf(page, "RichHeader");
        EXPECT_EQ(lines.size(), 6) << "page " << p + 1;
        // value(5) gives an empty string when there are fewer than six lines, so a cut header
        // fails the check without reading past the list.
        EXPECT_EQ(lines.value(5), "Encabezado linea 6");
        const auto last = ItemsOf(page, "RichHeader", ItemKind::Text);
        ASSERT_FALSE(last.empty());
        const auto body = ItemsOf(page, "RichBody", ItemKind::Text);
        ASSERT_FALSE(body.empty());
        // What follows the header starts below its last line.
        EXPECT_GE(body.front()->rect.top() + 0.01, last.back()->rect.bottom()) << "page " << p + 1;
    }
}

TEST_F(RichBandTest, PageBreaksInTheTextStartNewPages)
{
    rpt.LoadFromFile(SamplePath("resolution.json"));
    // Holds three kinds of break: \page between paragraphs puts Despues on page two, \pagebb makes
    // the Tercera paragraph open page three, and the \page inside the table cell must leave celda
    // and sigue together on that page.
    const QString body = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Antes\\par"
                                        "\\page Despues\\par\\pard\\pagebb Tercera\\par"
                                        "\\trowd\\cellx3000\\pard\\intbl celda\\page sigue\\cell\\row\\pard Fin\\par}");
    SampleData data(1, body);
    data.Register(rpt);
    rpt.PrepareReport();
    const PreparedPages& pages = rpt.Prepared();
    ASSERT_GE(pages.Count(), 3);
    EXPECT_EQ(TextsOf(pages.pages[0], "RichBody"), QStringList{"Antes"});
    EXPECT_EQ(TextsOf(pages.pages[1], "RichBody"), QStringList{"Despues"});
    // A break inside a table cell breaks nothing.
    EXPECT_EQ(TextsOf(pages.pages[2], "RichBody"), (QStringList{"Tercera", "celda", "sigue", "Fin"}));
}

// Each word changes style partway, as in "neg" followed by a bold "rita". If a run were placed too
// far from the one before it, pdftotext would read the gap as a space and give "neg rita", which
// does not contain "negrita".
TEST_F(RichBandTest, StyledRunsJoinTheWordTheyBelongTo)
{
    if (Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is needed to read the PDF back";
    rpt.LoadFromFile(SamplePath("resolution.json"));
    // 11 pt is where Qt's whole-pixel measuring was widest (15 px for 14.67).
    SampleData data(1, QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 "
                                      "Texto neg{\\b rita} y sub{\\i raya}do en{\\ul tre} runs\\par}"));
    data.Register(rpt);
    rpt.PrepareReport();
    QTemporaryDir tmp;
    const QString path = tmp.filePath("runs.pdf");
    rpt.ExportPdf(path);
    // simplified() turns line ends and repeated spaces into single spaces but never removes a gap
    // inside a word, so a split word still shows.
    const QString text = RunTool("pdftotext", {path, "-"}).simplified();
    for (const char* word : {"negrita", "subrayado", "entre"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " in: " << text.toStdString();
}
