// A resolution body printed by the report engine and by a word processor from
// the same RTF: the same pages, the same lines on each page, the same x for text
// set by tabs, rows of exact and minimum height, cell padding, sections in
// columns, read from both PDFs with pdftotext. Runs when soffice is installed;
// under CI a missing soffice is a failure, not a skip.
#include "support.h"
#include "../../support/wordprocessor.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <map>

using namespace report;
using namespace report_test;

namespace {

struct PdfWord {
    int page;
    double x1, y1, x2;
    QString text;
};

std::vector<PdfWord> WordsOf(const QString& pdf, const QString& out)
{
    std::vector<PdfWord> words;
    RunTool("pdftotext", {"-bbox", pdf, out});
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return words;
    static const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    int page = -1;
    for (auto it = token.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4)});
    }
    return words;
}

// Lines of each page: words whose tops lie within a point of each other.
std::vector<int> LinesPerPage(const std::vector<PdfWord>& words)
{
    std::map<int, std::vector<double>> tops;
    for (const PdfWord& w : words)
        tops[w.page].push_back(w.y1);
    std::vector<int> out;
    for (auto& [page, ys] : tops) {
        std::sort(ys.begin(), ys.end());
        int lines = 0;
        double last = -100;
        for (double y : ys) {
            if (y - last > 1.0)
                ++lines;
            last = y;
        }
        out.resize(size_t(page) + 1);
        out[size_t(page)] = lines;
    }
    return out;
}

const PdfWord* Find(const std::vector<PdfWord>& words, const QString& text)
{
    const auto it = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
    return it == words.end() ? nullptr : &*it;
}

// Both PDFs of the same RTF sample, read back word by word: ours from a letter page
// with the text's one-inch margins and one band holding the text, and the
// word processor's. Empty where a PDF could not be made (the failure said).
struct BothPdfs {
    std::vector<PdfWord> mine, theirs;
};

BothPdfs PrintBoth(const char* sample, QTemporaryDir& tmp)
{
    BothPdfs out;
    EnsureApp();
    QFile file(SamplePath(sample));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << sample;
    const QByteArray rtf = file.readAll();
    const QString source = tmp.filePath("oraculo.rtf");
    {
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    report::Report rpt;
    ReportPage& page = rpt.Design().page;
    page.paperWidth = 215.9;
    page.paperHeight = 279.4;
    page.marginLeft = page.marginRight = page.marginTop = page.marginBottom = 25.4;
    Band& band = rpt.Design().AddBand(BandKind::MasterData, QStringLiteral("Cuerpo"));
    band.height = 5;
    band.stretch = true;
    band.allowSplit = true;
    ReportObject& rich = band.AddObject(ObjectKind::RichText, QStringLiteral("Texto"));
    rich.width = 165.1;
    rich.height = 5;
    rich.padding = 0;
    rich.expression = QStringLiteral("TextoRtf");
    rpt.OnGetValue = [&](const QString& name, QVariant& value) {
        if (name != QLatin1String("TextoRtf"))
            return false;
        value = QString::fromLatin1(rtf);
        return true;
    };
    rpt.PrepareReport();
    EXPECT_FALSE(rpt.Prepared().Text().isEmpty());
    const QString ours = tmp.filePath("nuestro.pdf");
    rpt.ExportPdf(ours);

    const QString failure = zntest::ConvertToPdf(source, tmp.filePath("lo"), tmp.path());
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();

    out.mine = WordsOf(ours, tmp.filePath("nuestro.html"));
    out.theirs = WordsOf(tmp.filePath("lo/oraculo.pdf"), tmp.filePath("lo.html"));
    EXPECT_FALSE(out.mine.empty());
    EXPECT_FALSE(out.theirs.empty()) << "no PDF from the word processor";
    return out;
}

// Words placed alike in both PDFs: each word's top, from that of the text's
// first line ("Antes"), within a millimetre of the word processor's; with
// xs, the start of each word too (the end of those that rightAligned names).
void ExpectPlacedAlike(const BothPdfs& both, std::initializer_list<const char*> words, bool xs = false,
                       const QStringList& rightAligned = {})
{
    const PdfWord* ourTop = Find(both.mine, QStringLiteral("Antes"));
    const PdfWord* theirTop = Find(both.theirs, QStringLiteral("Antes"));
    ASSERT_TRUE(ourTop && theirTop);
    for (const char* word : words) {
        const PdfWord* a = Find(both.mine, QString::fromUtf8(word));
        const PdfWord* b = Find(both.theirs, QString::fromUtf8(word));
        ASSERT_TRUE(a && b) << word;
        EXPECT_NEAR(a->y1 - ourTop->y1, b->y1 - theirTop->y1, 72 / 25.4) << word;
        const bool right = rightAligned.contains(QString::fromUtf8(word));
        if (xs) {
            EXPECT_NEAR(right ? a->x2 : a->x1, right ? b->x2 : b->x1, 72 / 25.4) << word;
        }
    }
}

// Both PDFs need the word processor and pdftotext to read them back.
class ReportOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZN_REQUIRE_SOFFICE();
        if (Tool("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext is needed to read the pages back";
    }
    QTemporaryDir tmp;
};

} // namespace

TEST_F(ReportOracle, ResolutionPagesAndLinesAsTheWordProcessorPrintsThem)
{
    const auto [mine, theirs] = PrintBoth("oraculo_paginas.rtf", tmp);
    ASSERT_FALSE(mine.empty() || theirs.empty());
    // The same pages, and the same lines on each.
    const std::vector<int> ourLines = LinesPerPage(mine), theirLines = LinesPerPage(theirs);
    ASSERT_EQ(ourLines.size(), theirLines.size()) << "page count";
    int ourTotal = 0, theirTotal = 0;
    for (size_t p = 0; p < ourLines.size(); ++p) {
        EXPECT_EQ(ourLines[p], theirLines[p]) << "page " << p + 1;
        ourTotal += ourLines[p];
        theirTotal += theirLines[p];
    }
    EXPECT_EQ(ourTotal, theirTotal);
    // Text set by tabs and the first word of each page, within a millimetre.
    for (const char* word : {"Reconocer", "Cargo", "Fecha", "ANEXO", "Nombre", "1.234.567"}) {
        const PdfWord* a = Find(mine, QString::fromUtf8(word));
        const PdfWord* b = Find(theirs, QString::fromUtf8(word));
        ASSERT_TRUE(a && b) << word;
        EXPECT_EQ(a->page, b->page) << word;
        EXPECT_NEAR(a->x1, b->x1, 72 / 25.4) << word;
    }
    // Runs of another style join the word they belong to.
    EXPECT_NE(Find(mine, QStringLiteral("CONSIDERANDO")), nullptr);
}

TEST_F(ReportOracle, RowsOfExactAndMinimumHeightAsTheWordProcessorPrintsThem)
{
    const BothPdfs both = PrintBoth("oraculo_alto_filas.rtf", tmp);
    ASSERT_FALSE(both.mine.empty() || both.theirs.empty());
    // An exact row keeps its height and shows no more than its first lines; a
    // minimum row grows with its text; an exact row taller than its text keeps
    // its height. Each row's first line, and the text after the table, start
    // where the word processor starts them.
    // The line an exact row's bottom goes through shows its upper part, the
    // lines below it nothing.
    ExpectPlacedAlike(both, {"uno", "dos", "solo", "cuatro", "seis", "corta", "siete", "ocho", "nueve", "Despues"});
    for (const char* hidden : {"tres", "diez"}) {
        EXPECT_EQ(Find(both.mine, QString::fromUtf8(hidden)), nullptr) << hidden;
        EXPECT_EQ(Find(both.theirs, QString::fromUtf8(hidden)), nullptr) << hidden;
    }
    // The ink of the first row's first cell, from the top of "uno" to that of
    // "cuatro" in the row below, in both page images: the cut line drawn to the
    // row's bottom and no further, as the word processor draws it.
    auto ink = [&](const QString& pdf, const std::vector<PdfWord>& words, const char* name) {
        const QString png = tmp.filePath(QString::fromLatin1(name));
        RunTool("pdftoppm", {"-r", "144", "-gray", "-png", "-singlefile", pdf, png});
        const QImage img(png + ".png");
        const PdfWord* from = Find(words, QStringLiteral("uno"));
        const PdfWord* to = Find(words, QStringLiteral("cuatro"));
        if (img.isNull() || !from || !to)
            return -1;
        // Points to pixels; the cell's inside, clear of its side borders. A
        // pixel row mostly dark is the border between the rows, which the two
        // draw in widths of their own.
        const int left = int(from->x1 * 2) - 4, right = (72 + 144 - 6) * 2;
        int dark = 0;
        for (int y = int(from->y1 * 2) - 2; y < int(to->y1 * 2); ++y) {
            int row = 0;
            for (int x = left; x < right; ++x)
                row += qGray(img.pixel(x, y)) < 128;
            if (row < (right - left) / 2)
                dark += row;
        }
        return dark;
    };
    const int mine = ink(tmp.filePath("nuestro.pdf"), both.mine, "nuestra");
    const int theirs = ink(tmp.filePath("lo/oraculo.pdf"), both.theirs, "suya");
    ASSERT_GT(theirs, 0);
    EXPECT_NEAR(mine, theirs, theirs * 0.2);
}

TEST_F(ReportOracle, SectionsInColumnsAsTheWordProcessorPrintsThem)
{
    // Continuous sections in columns, each word in the column and on the line
    // of that column where the word processor puts it, its start within a
    // millimetre: seven names in two columns and eight signatures in three
    // (narrower gap, a rule between), balanced, the text going on after them;
    // three columns with a column break after the first name, the rest
    // balanced over the two columns left; a section that ends the text, not
    // balanced.
    const struct {
        const char* sample;
        std::initializer_list<const char*> words;
    } cases[] = {
        {"oraculo_columnas.rtf",
         {"Nombre1", "Nombre2", "Nombre3", "Nombre4", "Nombre5", "Nombre6", "Nombre7", "Firma1", "Firma2", "Firma3",
          "Firma4", "Firma5", "Firma6", "Firma7", "Firma8", "Despues"}},
        {"oraculo_columnas_salto.rtf",
         {"Nombre1", "Nombre2", "Nombre4", "Nombre5", "Nombre7", "Despues", "Cola1", "Cola3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const BothPdfs both = PrintBoth(c.sample, tmp);
        ASSERT_FALSE(both.mine.empty() || both.theirs.empty());
        EXPECT_EQ(LinesPerPage(both.mine), LinesPerPage(both.theirs));
        ExpectPlacedAlike(both, c.words, true);
    }
}

TEST_F(ReportOracle, CellPaddingAsTheWordProcessorPrintsIt)
{
    const BothPdfs both = PrintBoth("oraculo_relleno.rtf", tmp);
    ASSERT_FALSE(both.mine.empty() || both.theirs.empty());
    // Each cell's own padding on the side it names, the word processor's way
    // (its \clpadl is the top and \clpadt the left), over the row's gap; a
    // padding without its unit word counts as twips; above and below the text
    // every cell of a row takes the row's largest. Starts of the words (the end
    // of the right-aligned one) and their tops.
    ExpectPlacedAlike(both, {"izquierda", "arriba", "nada", "derecha", "abajo", "sinunidad", "Despues"}, true,
                      {QStringLiteral("derecha")});
}

TEST_F(ReportOracle, APageHoldsEveryLineWhosePitchFitsOnIt)
{
    // Single lines whose last on the word processor's first page ends a third
    // of a point above the bottom margin: a page holds each line whose pitch
    // fits, and none hangs below the margin.
    const auto [mine, theirs] = PrintBoth("oraculo_pagina_llena.rtf", tmp);
    ASSERT_FALSE(mine.empty() || theirs.empty());
    EXPECT_EQ(LinesPerPage(mine), LinesPerPage(theirs));
    for (const char* word : {"50", "51"}) {
        const PdfWord* a = Find(mine, QString::fromUtf8(word));
        const PdfWord* b = Find(theirs, QString::fromUtf8(word));
        ASSERT_TRUE(a && b) << word;
        EXPECT_EQ(a->page, b->page) << word;
    }
}

TEST_F(ReportOracle, EachLineTakesItsOwnPitchAndEachParagraphItsSpaceBefore)
{
    // A larger run on a paragraph's second line or opening it, under single,
    // one and a half, double and "at least" spacing, in a table cell and after
    // a table; space after and space before in a row, space after before a
    // table and at the end of a cell; space before the text's first paragraph,
    // a cell's first, the one after a table and after a page break. The first
    // page ends in a line whose extra below (one and a half) hangs past the
    // margin: the page holds it, as the word processor's does.
    const auto [mine, theirs] = PrintBoth("oraculo_renglones.rtf", tmp);
    ASSERT_FALSE(mine.empty() || theirs.empty());
    // The space before the first paragraph at the top of the band, and after
    // the break at the top of the new page, within a millimetre (the two PDFs'
    // fonts box a word a little differently).
    for (const char* word : {"Antes", "n01"}) {
        const PdfWord* a = Find(mine, QString::fromUtf8(word));
        const PdfWord* b = Find(theirs, QString::fromUtf8(word));
        ASSERT_TRUE(a && b) << word;
        EXPECT_EQ(a->page, b->page) << word;
        EXPECT_NEAR(a->y1, b->y1, 72 / 25.4) << word;
    }
    // Every word of the body's size from the first line's within a point (a
    // third of a millimetre) of where the word processor puts it.
    const PdfWord* ourTop = Find(mine, QStringLiteral("Antes"));
    const PdfWord* theirTop = Find(theirs, QStringLiteral("Antes"));
    ASSERT_TRUE(ourTop && theirTop);
    static const QRegularExpression body(QStringLiteral("^[a-z]\\d\\d$"));
    int compared = 0;
    for (const PdfWord& a : mine) {
        if (!body.match(a.text).hasMatch())
            continue;
        const PdfWord* b = Find(theirs, a.text);
        ASSERT_TRUE(b) << a.text.toStdString();
        EXPECT_EQ(a.page, b->page) << a.text.toStdString();
        EXPECT_NEAR(a.y1 - ourTop->y1, b->y1 - theirTop->y1, 1.0) << a.text.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 400);
}
