// A resolution body printed by the report engine and by a word processor from
// the same RTF: the same pages, the same lines on each page, the same x for text
// set by tabs, rows of exact and minimum height, read from both PDFs with
// pdftotext. Runs when soffice is installed; under CI a missing soffice is a
// failure, not a skip.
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

} // namespace

TEST(ReportOracle, ResolutionPagesAndLinesAsTheWordProcessorPrintsThem)
{
    ZN_REQUIRE_SOFFICE();
    if (Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is needed to read the pages back";
    QTemporaryDir tmp;
    const auto [mine, theirs] = PrintBoth("oraculo_paginas.rtf", tmp);
    ASSERT_FALSE(mine.empty() || theirs.empty());
    // The same pages and lines; a page may end one line earlier than the word
    // processor's, which fills the last line of a page to the margin.
    const std::vector<int> ourLines = LinesPerPage(mine), theirLines = LinesPerPage(theirs);
    ASSERT_EQ(ourLines.size(), theirLines.size()) << "page count";
    int ourTotal = 0, theirTotal = 0;
    for (size_t p = 0; p < ourLines.size(); ++p) {
        EXPECT_NEAR(ourLines[p], theirLines[p], 1) << "page " << p + 1;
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

TEST(ReportOracle, RowsOfExactAndMinimumHeightAsTheWordProcessorPrintsThem)
{
    ZN_REQUIRE_SOFFICE();
    if (Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is needed to read the pages back";
    QTemporaryDir tmp;
    const auto [mine, theirs] = PrintBoth("oraculo_alto_filas.rtf", tmp);
    ASSERT_FALSE(mine.empty() || theirs.empty());
    // An exact row keeps its height and shows no more than its first lines; a
    // minimum row grows with its text; an exact row taller than its text keeps
    // its height. Each row's first line, and the text after the table, start
    // where the word processor starts them.
    const PdfWord* ourTop = Find(mine, QStringLiteral("Antes"));
    const PdfWord* theirTop = Find(theirs, QStringLiteral("Antes"));
    ASSERT_TRUE(ourTop && theirTop);
    for (const char* word : {"uno", "solo", "cuatro", "seis", "corta", "siete", "ocho", "Despues"}) {
        const PdfWord* a = Find(mine, QString::fromUtf8(word));
        const PdfWord* b = Find(theirs, QString::fromUtf8(word));
        ASSERT_TRUE(a && b) << word;
        EXPECT_NEAR(a->y1 - ourTop->y1, b->y1 - theirTop->y1, 72 / 25.4) << word;
    }
    for (const char* hidden : {"tres", "diez"}) {
        EXPECT_EQ(Find(mine, QString::fromUtf8(hidden)), nullptr) << hidden;
        EXPECT_EQ(Find(theirs, QString::fromUtf8(hidden)), nullptr) << hidden;
    }
}
