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
#include <optional>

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

// The words of the first page of the word processor's PDF of rtf; empty (after
// a failure) when it made none.
std::multimap<QString, Word> TheirWords(const QByteArray& rtf, const QTemporaryDir& tmp)
{
    const QString source = tmp.filePath(QStringLiteral("oraculo.rtf"));
    {
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    const QString failure = zntest::ConvertToPdf(source, tmp.path(), tmp.path());
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    const auto words = WordsOf(tmp.filePath(QStringLiteral("oraculo.pdf")), tmp.path());
    EXPECT_FALSE(words.empty()) << "no PDF from the word processor";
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
        rtf::FitLinePitches(&doc);
    }
    // x of the word's start (or end) and the top of its line; its baseline.
    std::pair<double, double> At(const QString& word, bool end = false, double* baseline = nullptr)
    {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const int i = b.text().indexOf(word);
            if (i < 0)
                continue;
            const int at = end ? i + int(word.size()) : i;
            const QTextLine line = b.layout()->lineForTextPosition(i);
            const QRectF br = doc.documentLayout()->blockBoundingRect(b);
            const rtf::LineBox box = rtf::LineBoxOf(b, line.lineNumber());
            if (baseline)
                *baseline = (br.top() + box.top + box.ascent) * kPtPerUnit;
            return {(br.left() + line.cursorToX(at)) * kPtPerUnit, (br.top() + box.top) * kPtPerUnit};
        }
        ADD_FAILURE() << word.toStdString();
        return {0, 0};
    }
};

// A sample laid out by the word processor and by us.
class RtfOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZN_REQUIRE_SOFFICE();
        EnsureGui();
        ASSERT_TRUE(tmp.isValid());
    }
    // Whether the word processor made a PDF of the sample.
    bool Load(const char* sample)
    {
        const QByteArray rtf = Sample(sample);
        words = TheirWords(rtf, tmp);
        laid.emplace(rtf);
        return !words.empty();
    }
    QTemporaryDir tmp;
    std::multimap<QString, Word> words;
    std::optional<Ours> laid;
};

} // namespace

TEST_F(RtfOracle, TabStopsAndLinePitchMatchTheWordProcessor)
{
    ASSERT_TRUE(Load("oraculo_tabs.rtf"));
    Ours& ours = *laid;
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

// Each line takes the pitch of the largest font on it: a paragraph that opens
// with a larger run keeps its later lines at the body's pitch, single, one and
// a half and in the serif; the text after it starts where the word processor
// starts it.
TEST_F(RtfOracle, EachLineTakesThePitchOfItsOwnLargestFont)
{
    ASSERT_TRUE(Load("oraculo_interlineado.rtf"));
    Ours& ours = *laid;
    // pdftotext's box of a word of one face and size lies the same way about
    // its baseline: the top's distance from a word's of the same face is the
    // baselines' distance.
    auto theirs = [&](const char* w) {
        const auto it = words.find(QString::fromUtf8(w));
        EXPECT_NE(it, words.end()) << w;
        return it == words.end() ? 0.0 : it->second.y1;
    };
    auto baseline = [&](const char* w) {
        double y = 0;
        ours.At(QString::fromUtf8(w), false, &y);
        return y;
    };
    // Baselines within a millimetre of where the word processor puts them,
    // from a line of the same face before them.
    const struct { const char* word; const char* from; } placed[] = {
        {"primera", "Antes"}, {"tantas", "Antes"}, {"distancia", "Antes"}, {"Entre", "Antes"},
        {"Despues", "Antes"}, {"antecedentes", "Serif"}};
    for (const auto& p : placed)
        EXPECT_NEAR(baseline(p.word) - baseline(p.from), theirs(p.word) - theirs(p.from), kMmPt) << p.word;
    // Later lines within 1 % of the word processor's pitch.
    const struct { const char* first; const char* second; } pitch[] = {
        {"tantas", "distancia"}, {"exigidos", "desde"}};
    for (const auto& p : pitch) {
        const double their = theirs(p.second) - theirs(p.first);
        EXPECT_NEAR(baseline(p.second) - baseline(p.first), their, 0.01 * their) << p.first;
    }
}
