// The layout checked against a word processor: the same RTF converted to PDF by
// it, word positions read back with pdftotext. Runs when soffice is installed;
// under CI a missing soffice is a failure, not a skip.
#include "rtf/textdocument.h"
#include "support.h"
#include "../../support/wordprocessor.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <map>

using namespace rtftest;

namespace {

constexpr double kPtPerUnit = 0.75; // layout units are 1/96 inch
constexpr double kMarginPt = 72;    // the fixture's one-inch margins
constexpr double kMmPt = 72 / 25.4;

struct Word {
    double x1, y1, x2, y2;
};

// Words of the first page as pdftotext places them, points from the top left.
std::multimap<QString, Word> WordsOf(const QString& pdf, const QString& dir)
{
    std::multimap<QString, Word> words;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, dir + "/words.html"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return words;
    QFile f(dir + "/words.html");
    if (!f.open(QIODevice::ReadOnly))
        return words;
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) {
        const auto m = it.next();
        words.emplace(m.captured(5), Word{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                          m.captured(4).toDouble()});
    }
    return words;
}

// Our layout of the same words: x from the text's left edge and line tops, points.
struct Ours {
    QImage device{1, 1, QImage::Format_ARGB32};
    QTextDocument doc;
    explicit Ours(const QByteArray& rtf)
    {
        device.setDotsPerMeterX(3780);
        device.setDotsPerMeterY(3780);
        doc.documentLayout()->setPaintDevice(&device);
        doc.setDocumentMargin(0);
        rtf::LoadIntoTextDocument(rtf, &doc);
        doc.setTextWidth(9360 / 15.0);
        rtf::PlaceTabStops(&doc);
    }
    // x of the word's start (or end) and the top of its line.
    std::pair<double, double> At(const QString& word, bool end = false)
    {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const int i = b.text().indexOf(word);
            if (i < 0)
                continue;
            const int at = end ? i + int(word.size()) : i;
            const QTextLine line = b.layout()->lineForTextPosition(i);
            const QRectF br = doc.documentLayout()->blockBoundingRect(b);
            return {(br.left() + line.cursorToX(at)) * kPtPerUnit, (br.top() + line.y()) * kPtPerUnit};
        }
        ADD_FAILURE() << word.toStdString();
        return {0, 0};
    }
};

} // namespace

TEST(RtfOracle, TabStopsAndLinePitchMatchTheWordProcessor)
{
    ZN_REQUIRE_SOFFICE();
    EnsureGui();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray rtf = Sample("oraculo_tabs.rtf");
    const QString source = tmp.filePath(QStringLiteral("oraculo.rtf"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    const QString failure = zntest::ConvertToPdf(source, tmp.path(), tmp.path());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const auto words = WordsOf(tmp.filePath(QStringLiteral("oraculo.pdf")), tmp.path());
    ASSERT_FALSE(words.empty()) << "no PDF from the word processor";

    Ours ours(rtf);
    // A word, or the word its leader ran into ("......Quinto").
    auto theirs = [&](const char* w) {
        const QString word = QString::fromUtf8(w);
        auto it = words.find(word);
        if (it == words.end())
            it = std::find_if(words.begin(), words.end(), [&](const auto& e) { return e.first.endsWith(word); });
        EXPECT_NE(it, words.end()) << w;
        return it == words.end() ? Word{0, 0, 0, 0} : it->second;
    };
    // Tab-aligned text within a millimetre.
    const struct { const char* word; bool end; } aligned[] = {
        {"Primero", false}, {"Derecha", true}, {"Cargo", false}, {"Cuarto", false}, {"Quinto", true},
        {"Septimo", false}, {"Octavo", false}, {"Noveno", false}}; // the last two on later lines
    for (const auto& a : aligned) {
        const Word w = theirs(a.word);
        EXPECT_NEAR(kMarginPt + ours.At(QString::fromUtf8(a.word), a.end).first, a.end ? w.x2 : w.x1, kMmPt) << a.word;
    }
    const Word c = theirs("Centrado");
    const double centre = (ours.At("Centrado").first + ours.At("Centrado", true).first) / 2;
    EXPECT_NEAR(kMarginPt + centre, (c.x1 + c.x2) / 2, kMmPt);

    // Line pitch within 1 %: single (Arial 11), one and a half, and the serif at 14.
    const struct { const char* first; const char* second; const char* ourFirst; const char* ourSecond; } pairs[] = {
        {"seis", "siete", "Linea seis", "Linea siete"}, {"uno", "dos", "Doble uno", "Doble dos"},
        {"Serif", nullptr, "Serif uno", "Serif dos"}};
    for (const auto& p : pairs) {
        double theirPitch = 0;
        if (p.second) {
            theirPitch = theirs(p.second).y1 - theirs(p.first).y1;
        } else {
            auto [a, b] = words.equal_range(QString::fromUtf8(p.first));
            ASSERT_NE(a, b);
            const double y1 = a->second.y1;
            ++a;
            ASSERT_NE(a, b);
            theirPitch = a->second.y1 - y1;
        }
        const double ourPitch = ours.At(QString::fromUtf8(p.ourSecond)).second - ours.At(QString::fromUtf8(p.ourFirst)).second;
        EXPECT_NEAR(ourPitch, theirPitch, 0.01 * theirPitch) << p.ourFirst;
    }
}
