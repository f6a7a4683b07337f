// What templates written in a word processor carry beyond plain paragraphs:
// tab stops, page and section breaks, merged and shaded cells, character
// positions and capitals, and the line pitch those layouts depend on.
#include "rtf/linemetrics.h"
#include "rtf/reader.h"
#include "rtf/textdocument.h"
#include "rtf/writer.h"
#include "support.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

using namespace rtf;
using namespace rtftest;

namespace {

QByteArray Rtf(const char* body)
{
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\f0\\fs22 ")
           + body + "}";
}

// A document laid out on a 96-per-inch device, as the reports do.
struct Laid {
    QImage device{1, 1, QImage::Format_ARGB32};
    QTextDocument doc;
    explicit Laid(const QByteArray& rtf, double width = 624)
    {
        EnsureGui();
        device.setDotsPerMeterX(3780);
        device.setDotsPerMeterY(3780);
        doc.documentLayout()->setPaintDevice(&device);
        doc.setDocumentMargin(0);
        LoadIntoTextDocument(rtf, &doc);
        doc.setTextWidth(width);
        PlaceTabStops(&doc);
        FitLinePitches(&doc);
        ApplyRowHeights(&doc);
    }
    // Where the character at `at` of the paragraph holding `text` starts, layout units.
    double XOf(const QString& text, int at = 0)
    {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const int i = b.text().indexOf(text);
            if (i < 0)
                continue;
            const QTextLine line = b.layout()->lineForTextPosition(i + at);
            return doc.documentLayout()->blockBoundingRect(b).left() + line.cursorToX(i + at);
        }
        ADD_FAILURE() << text.toStdString();
        return -1;
    }
};

} // namespace

TEST(RtfWordLayout, TabStopsKindsLeadersAndTheDefaultDistance)
{
    const Document d = ParseRtf(Rtf("\\deftab567\\pard\\tqr\\tldot\\tx9000\\tx1000\\tqc\\tx4000\\tqdec\\tlhyph\\tx6000"
                                    "\\tlul\\tx7000 a\\tab b\\par"));
    EXPECT_EQ(d.defaultTab, 567);
    const auto& tabs = Para(d, 0).format.tabs;
    ASSERT_EQ(tabs.size(), 5u); // in order of position, each with its own kind and leader
    const std::vector<TabStop> expected{{1000, TabKind::Left, TabLeader::None},
                                        {4000, TabKind::Center, TabLeader::None},
                                        {6000, TabKind::Decimal, TabLeader::Hyphens},
                                        {7000, TabKind::Left, TabLeader::Underline},
                                        {9000, TabKind::Right, TabLeader::Dots}};
    EXPECT_EQ(tabs, expected);

    // A hostile list is held to what a paragraph can use.
    QByteArray many = "\\pard";
    for (int i = 1; i <= 10000; ++i)
        many += "\\tx" + QByteArray::number(i * 3);
    const Document big = ParseRtf(Rtf(many + " x\\tab y\\par"));
    EXPECT_LE(Para(big, 0).format.tabs.size(), 64u);
    Laid laid(Rtf(many + " x\\tab y\\par"));
    EXPECT_GT(laid.XOf("y"), laid.XOf("x"));
}

TEST(RtfWordLayout, TabsAlignTextWhereTheStopsSay)
{
    // Twips / 15 are layout units.
    Laid laid(Rtf("\\pard\\li720\\fi-360 1.\\tab Primero\\par"
                  "\\pard\\tqr\\tx9000 Izquierda\\tab Derecha\\par"
                  "\\pard\\tqc\\tx4500 \\tab Centro\\par"
                  "\\pard\\tx3000 Firma\\tab Cargo\\par"
                  "\\pard\\deftab720 a\\tab b\\tab c\\par"
                  "\\pard\\li1440\\tx2880 d\\tab e\\par"));
    EXPECT_NEAR(laid.XOf("Primero"), 720 / 15.0, 0.5);   // the hanging indent's own stop
    // Right and centred stops sit half a millimetre in (2 units), so that text
    // set against the right margin does not wrap.
    EXPECT_NEAR(laid.XOf("Derecha", 7), 9000 / 15.0, 2.5); // right tab: the text ends there
    const double centre = (laid.XOf("Centro") + laid.XOf("Centro", 6)) / 2;
    EXPECT_NEAR(centre, 4500 / 15.0, 2.5);
    EXPECT_NEAR(laid.XOf("Cargo"), 3000 / 15.0, 0.5);
    EXPECT_NEAR(laid.XOf("b\tc", 2), 1440 / 15.0, 0.5);   // default stops every \deftab
    EXPECT_NEAR(laid.XOf("d\te", 2), 2880 / 15.0, 0.5);   // from the paragraph's edge, not its indent

    // Later lines of a paragraph with a first-line indent start elsewhere than
    // its first line: their tabs still go to the stops the paragraph gives.
    const char* const wrapped = "Las partes firman la presente en varios ejemplares de un mismo tenor y a un solo efecto"
                                " en el lugar y fecha arriba indicados por";
    Laid later(Rtf(QByteArray("\\pard\\li720\\fi-360\\tx2880 uno\\line dos\\tab Sexto\\par"
                              "\\pard\\li720\\fi-360\\tx2880 a.\\tab Septimo\\line tres\\tab Octavo\\par"
                              "\\pard\\li1440\\fi720\\tx1800\\tx7000 ") + wrapped + " y\\tab Noveno\\par"
                   "\\pard\\li720\\fi-360\\tldot\\tx4000 b.\\tab uno\\line Nombre\\tab Decimo\\par"));
    const struct { const char* word; double twips; } stops[] = {
        {"Sexto", 2880}, {"Septimo", 720}, {"Octavo", 2880}, {"Noveno", 7000}, {"b.\tuno", 720}, {"Decimo", 4000}};
    for (const auto& s : stops) {
        const QString word = QString::fromUtf8(s.word);
        const int at = word.startsWith("b.") ? 3 : 0;
        EXPECT_NEAR(later.XOf(word, at), s.twips / 15.0, 0.5) << s.word;
    }
}

TEST(RtfWordLayout, LinePitchOfTheMetricCompatibleFaces)
{
    EnsureGui();
    // The faces' own ascender, descender and line gap: what a word processor
    // spaces single lines by (Arial 11 pt: 12.65 pt).
    const struct { const char* family; double perPoint; } faces[] = {
        {"Arial", 2355.0 / 2048}, {"Times New Roman", 2355.0 / 2048}, {"Calibri", 2500.0 / 2048}};
    for (const auto& f : faces)
        for (double size : {8.0, 11.0, 14.0}) {
            QFont font(QString::fromLatin1(f.family));
            font.setPointSizeF(size);
            EXPECT_NEAR(MetricsOf(font).Pitch(), f.perPoint * size, 0.01 * size) << f.family << " " << size;
        }
    EXPECT_DOUBLE_EQ(LinePitch(12.65, 0, false), 12.65);
    EXPECT_DOUBLE_EQ(LinePitch(12.65, 360, true), 12.65 * 1.5);
    EXPECT_DOUBLE_EQ(LinePitch(12.65, 400, false), 20.0);  // at least 20 pt
    EXPECT_DOUBLE_EQ(LinePitch(12.65, 200, false), 12.65); // at least: never less than single
    EXPECT_DOUBLE_EQ(LinePitch(12.65, -200, false), 10.0); // exactly 10 pt

    // Lines of a paragraph lie one pitch apart, styled runs or not.
    Laid laid(Rtf("\\pard uno\\par\\pard dos \\b negrita\\b0  fin\\par\\pard tres\\par"));
    const double pitch = 12.649 * 96 / 72;
    QTextBlock b = laid.doc.begin();
    const double y0 = laid.doc.documentLayout()->blockBoundingRect(b).top();
    b = b.next().next();
    EXPECT_NEAR(laid.doc.documentLayout()->blockBoundingRect(b).top() - y0, 2 * pitch, 0.1);
}

// Each line takes the pitch of its own largest font, under \sl and \slmult as
// the word processor sets them line by line, and the paragraph is as tall as
// its lines together: wherever the larger run lies, at the start of the text,
// in a table cell or after a table.
TEST(RtfWordLayout, LinesTakeThePitchOfTheirOwnLargestFont)
{
    EnsureGui();
    const QByteArray body = " uno en la primera linea y luego el texto sigue en once puntos por varias lineas, tantas"
                            " como haga falta para que el parrafo llene tres o cuatro renglones de la pagina de prueba"
                            " y se vea la distancia entre cada uno de ellos";
    const double small = 12.649, large = 16 * 2355.0 / 2048; // Arial 11 and 16 pt, points
    const struct {
        const char* name;
        QByteArray text;
        double first, later, last; // a line's height, points
    } cases[] = {
        {"single", "\\pard\\sb120{\\fs32 GRANDE}" + body, large, small, small},
        {"one and a half", "\\pard\\sb120\\sl360\\slmult1{\\fs32 GRANDE}" + body, large + small / 2, 1.5 * small,
         1.5 * small},
        {"at least", "\\pard\\sb120\\sl300{\\fs32 GRANDE}" + body, large, 15, 15},
        {"exact", "\\pard\\sb120\\sl-300{\\fs32 GRANDE}" + body, 15, 15, 15},
        {"larger at the end", "\\pard\\sb120" + body + "{\\fs32  GRANDE}", small, small, large},
        {"larger at the end, one and a half", "\\pard\\sb120\\sl360\\slmult1" + body + "{\\fs32  GRANDE}",
         1.5 * small, 1.5 * small, 1.5 * large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Before it a paragraph with space after: the word processor adds the
        // two spaces, where Qt would take the larger.
        const QByteArray rtf = Rtf("\\pard\\sa180 antes\\par" + c.text + "\\par\\pard siguiente\\par");
        Laid laid(rtf);
        auto* layout = laid.doc.documentLayout();
        const QTextBlock b = laid.doc.begin().next();
        const int lines = b.layout()->lineCount();
        ASSERT_GE(lines, 3);
        double sum = 0;
        for (int i = 0; i < lines; ++i) {
            const LineBox box = LineBoxOf(b, i);
            const double want = i == 0 ? c.first : i == lines - 1 ? c.last : c.later;
            EXPECT_NEAR(box.height * 0.75, want, 0.05) << i;
            EXPECT_NEAR(box.top * 0.75, sum, 0.1) << i; // each line where the one above ends
            sum += box.height * 0.75;
        }
        const double top = layout->blockBoundingRect(b.previous()).top();
        const double height = small + 9 + 6 + sum;
        EXPECT_NEAR((layout->blockBoundingRect(b.next()).top() - top) * 0.75, height, 0.1);

        // Written out, the paragraph keeps its own spacing before and line
        // height; fitting again moves nothing.
        QTextDocument unfitted;
        LoadIntoTextDocument(rtf, &unfitted);
        const Document back = FromTextDocument(laid.doc), before = FromTextDocument(unfitted);
        EXPECT_EQ(Para(back, 1).format.spaceBefore, 120);
        EXPECT_EQ(Para(back, 0).format.spaceAfter, 180);
        EXPECT_EQ(Para(back, 1).format.lineSpacing, Para(before, 1).format.lineSpacing);
        FitLinePitches(&laid.doc);
        EXPECT_NEAR((layout->blockBoundingRect(b.next()).top() - top) * 0.75, height, 0.1);
    }

    // Where Qt gives a paragraph no space above (the text's first paragraph, a
    // cell's first, the one after a table) it keeps its own space before, and
    // a larger run on the first line leaves the later lines at the body's pitch.
    const struct { const char* name; QByteArray text; const char* word; } starts[] = {
        {"text", "\\pard\\sb240{\\fs32 GRANDE}" + body + "\\par\\pard siguiente\\par", "GRANDE"},
        {"cell", "\\trowd\\cellx3000\\cellx9000\\pard\\intbl a\\cell\\pard\\intbl\\sb240{\\fs32 MAYOR}" + body
                     + "\\cell\\row\\pard\\par", "MAYOR"},
        {"after a table", "\\trowd\\cellx3000\\pard\\intbl a\\cell\\row\\pard\\sb240{\\fs32 ENORME}" + body + "\\par",
         "ENORME"},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        Laid laid(Rtf(s.text));
        QTextBlock p = laid.doc.begin();
        while (p.isValid() && !p.text().startsWith(QLatin1String(s.word)))
            p = p.next();
        ASSERT_TRUE(p.isValid());
        ASSERT_GE(p.layout()->lineCount(), 3);
        EXPECT_NEAR(LineBoxOf(p, 0).top * 0.75, 12, 0.1);
        EXPECT_NEAR(LineBoxOf(p, 0).height * 0.75, large, 0.05);
        EXPECT_NEAR(LineBoxOf(p, 2).height * 0.75, small, 0.05);
        EXPECT_NEAR((LineBoxOf(p, 2).top - LineBoxOf(p, 1).top) * 0.75, small, 0.05);
    }
}

// Spaces Qt would take the larger of, or leave out, as the word processor keeps
// them: each case against the same text without the space, the distance from
// one paragraph's first line to the other's.
TEST(RtfWordLayout, SpacesAroundParagraphsAndTablesAreKept)
{
    EnsureGui();
    const struct {
        const char* name;
        const char* with;
        const char* without;
        double more; // points
    } cases[] = {
        {"space after and before add up", "\\pard\\sa240 uno\\par\\pard\\sb120 dos\\par",
         "\\pard\\sa240 uno\\par\\pard dos\\par", 6},
        {"space after before a table", "\\pard\\sa240 uno\\par\\trowd\\cellx3000\\pard\\intbl dos\\cell\\row\\pard\\par",
         "\\pard uno\\par\\trowd\\cellx3000\\pard\\intbl dos\\cell\\row\\pard\\par", 12},
        {"space after at the end of a cell", "\\trowd\\cellx3000\\pard\\intbl\\sa240 uno\\cell\\row\\pard dos\\par",
         "\\trowd\\cellx3000\\pard\\intbl uno\\cell\\row\\pard dos\\par", 12},
        {"space before in a cell", "\\pard uno\\par\\trowd\\cellx3000\\pard\\intbl\\sb240 dos\\cell\\row\\pard\\par",
         "\\pard uno\\par\\trowd\\cellx3000\\pard\\intbl dos\\cell\\row\\pard\\par", 12},
        {"space before after a table", "\\trowd\\cellx3000\\pard\\intbl uno\\cell\\row\\pard\\sb240 dos\\par",
         "\\trowd\\cellx3000\\pard\\intbl uno\\cell\\row\\pard dos\\par", 12},
    };
    auto distance = [](const char* body) {
        Laid laid(Rtf(body));
        double tops[2] = {0, 0};
        int found = 0;
        for (QTextBlock b = laid.doc.begin(); b.isValid(); b = b.next())
            for (const char* word : {"uno", "dos"})
                if (b.text() == QLatin1String(word)) {
                    tops[word[0] == 'd'] = laid.doc.documentLayout()->blockBoundingRect(b).top() + LineBoxOf(b, 0).top;
                    ++found;
                }
        EXPECT_EQ(found, 2) << body;
        return (tops[1] - tops[0]) * 0.75;
    };
    for (const auto& c : cases)
        EXPECT_NEAR(distance(c.with) - distance(c.without), c.more, 0.05) << c.name;
}

TEST(RtfWordLayout, CharacterPositionsAndCapitals)
{
    const Document d = ParseRtf(Rtf("m\\super 2\\nosupersub  H\\sub 2\\sub0 O {\\caps may\\caps0 } {\\scaps pe}"
                                    " {\\highlight1 ojo}\\par"));
    const Paragraph& p = Para(d, 0);
    EXPECT_EQ(RunWith(p, "2")->format.position, VerticalPosition::Superscript);
    EXPECT_EQ(p.runs[3].format.position, VerticalPosition::Subscript);
    EXPECT_EQ(RunWith(p, "O")->format.position, VerticalPosition::Normal);
    EXPECT_TRUE(RunWith(p, "may")->format.allCaps);
    EXPECT_TRUE(RunWith(p, "pe")->format.smallCaps);
    EXPECT_FALSE(RunWith(p, "ojo")->format.allCaps);
    EXPECT_EQ(RunWith(p, "ojo")->format.background, QColor(255, 0, 0));
    EXPECT_EQ(PlainText(d), "m2 H2O may pe ojo"); // the text itself is unchanged
}

TEST(RtfWordLayout, PageAndSectionBreaks)
{
    const Document d = ParseRtf(Rtf("uno\\par dos\\page tres\\par\\pard\\pagebb cuatro\\par"
                                    "\\sect\\pard cinco\\par\\sect\\sectd\\sbknone\\pard seis\\par"));
    const std::vector<bool> expected{false, false, true, true, true, false};
    ASSERT_EQ(d.blocks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Para(d, i).format.pageBreakBefore, expected[i]) << i;
}

TEST(RtfWordLayout, SectionColumnsGoWithTheirParagraphs)
{
    // Each paragraph takes the columns of the section it is in; \sectd starts
    // a section with one column again; \column breaks a column where there are
    // columns and a page where there are none. Values out of range are held.
    const Document d = ParseRtf(Rtf("uno\\par\\sect\\sectd\\sbknone\\cols2\\colsx360\\linebetcol\\pard dos\\par"
                                    "\\column tres\\par\\sect\\sectd\\sbknone\\cols3\\pard cuatro\\par"
                                    "\\sect\\sectd\\sbknone\\pard cinco\\column seis\\par"
                                    "\\sect\\sectd\\sbknone\\cols0\\colsx-50\\pard siete\\par"
                                    "\\sect\\sectd\\sbknone\\cols1000\\pard ocho\\par"));
    struct Expected {
        const char* text;
        int columns, gap;
        bool rule, columnBreak, pageBreak;
    };
    const Expected expected[] = {
        {"uno", 1, 720, false, false, false},   {"dos", 2, 360, true, false, false},
        {"tres", 2, 360, true, true, false},    {"cuatro", 3, 720, false, false, false},
        {"cinco", 1, 720, false, false, false}, {"seis", 1, 720, false, false, true},
        {"siete", 1, 0, false, false, false},   {"ocho", kMaxColumns, 720, false, false, false},
    };
    ASSERT_EQ(d.blocks.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ParaFormat& f = Para(d, i).format;
        EXPECT_EQ(Para(d, i).text(), QString::fromUtf8(expected[i].text));
        EXPECT_EQ(f.columns, expected[i].columns) << i;
        EXPECT_EQ(f.columnGap, expected[i].gap) << i;
        EXPECT_EQ(f.columnRule, expected[i].rule) << i;
        EXPECT_EQ(f.columnBreakBefore, expected[i].columnBreak) << i;
        EXPECT_EQ(f.pageBreakBefore, expected[i].pageBreak) << i;
    }
}

TEST(RtfWordLayout, MergedShadedAndAlignedCells)
{
    const QByteArray rows = "\\trowd\\trqc\\trrh900\\trpaddl100\\trpaddfl3"
                            "\\clvmgf\\clcbpat1\\cellx2000\\clmgf\\clshdng5000\\cellx4000\\clmrg\\cellx6000\\clvertalb\\cellx8000"
                            "\\pard\\intbl A\\cell B\\cell \\cell D\\cell\\row"
                            "\\trowd\\clvmrg\\cellx2000\\cellx4000\\cellx6000\\cellx8000"
                            "\\pard\\intbl \\cell E\\cell F\\cell G\\cell\\row\\pard\\par";
    const Document d = ParseRtf(Rtf(rows));
    const Table& t = TableAt(d, 0);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].alignment, Align::Center);
    EXPECT_EQ(t.rows[0].height, 900);
    EXPECT_EQ(t.rows[0].padLeft, 100);
    EXPECT_EQ(t.rows[0].cells[0].mergeDown, Merge::First);
    EXPECT_EQ(t.rows[1].cells[0].mergeDown, Merge::Continue);
    EXPECT_EQ(t.rows[0].cells[1].mergeRight, Merge::First);
    EXPECT_EQ(t.rows[0].cells[2].mergeRight, Merge::Continue);
    EXPECT_EQ(t.rows[0].cells[0].shading, QColor(255, 0, 0));
    EXPECT_EQ(t.rows[0].cells[1].shading, QColor(128, 128, 128)); // half black over white
    EXPECT_EQ(t.rows[0].cells[3].vertical, CellAlign::Bottom);
    ASSERT_EQ(d.blocks.size(), 2u); // the empty paragraph after the table is read

    Laid laid(Rtf(rows));
    QTextTable* table = qobject_cast<QTextTable*>(laid.doc.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(table->cellAt(0, 1).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), "E");
    EXPECT_EQ(table->cellAt(0, 0).format().background().color(), QColor(255, 0, 0));
    EXPECT_EQ(table->format().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The first row is 900 twips high, and D sits at its bottom.
    const QRectF d0 = laid.doc.documentLayout()->blockBoundingRect(table->cellAt(0, 3).firstCursorPosition().block());
    const QRectF e1 = laid.doc.documentLayout()->blockBoundingRect(table->cellAt(1, 1).firstCursorPosition().block());
    EXPECT_NEAR(e1.top(), 900 / 15.0, 2.0);
    EXPECT_NEAR(d0.bottom(), 900 / 15.0, 2.0);
}

TEST(RtfWordLayout, CellsTakeTheirOwnPaddingOverTheRows)
{
    // As the word processor reads them: \clpadl is the top, \clpadt the left;
    // the row's padding where a cell gives none at a side, and above and below
    // the text the largest of the row's cells.
    const QByteArray rows = "\\trowd\\trgaph100\\trpaddl60\\trpaddfl3\\clpadl300\\clpadfl3\\cellx2000"
                            "\\clpadt450\\clpadft3\\clpadr150\\clpadb600\\cellx4000\\cellx6000"
                            "\\pard\\intbl A\\cell B\\cell C\\cell\\row\\pard D\\par";
    const Document d = ParseRtf(Rtf(rows));
    const Row& row = TableAt(d, 0).rows[0];
    const struct { int left, top, right, bottom; } pads[] = {{-1, 300, -1, -1}, {450, -1, 150, 600}, {-1, -1, -1, -1}};
    for (size_t c = 0; c < 3; ++c) {
        const Cell& cell = row.cells[c];
        EXPECT_EQ(cell.padLeft, pads[c].left) << c;
        EXPECT_EQ(cell.padTop, pads[c].top) << c;
        EXPECT_EQ(cell.padRight, pads[c].right) << c;
        EXPECT_EQ(cell.padBottom, pads[c].bottom) << c;
    }

    Laid laid(Rtf(rows));
    auto* layout = laid.doc.documentLayout();
    QTextTable* table = qobject_cast<QTextTable*>(laid.doc.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    auto rect = [&](int c) { return layout->blockBoundingRect(table->cellAt(0, c).firstCursorPosition().block()); };
    const double cellLeft = table->format().leftMargin();
    // Each text from its cell's edges, layout units: 15 twips each.
    EXPECT_NEAR(rect(0).top(), 300 / 15.0, 0.5);
    EXPECT_NEAR(rect(0).left() - cellLeft, 60 / 15.0, 0.5);
    EXPECT_NEAR(rect(1).top(), 300 / 15.0, 0.5);
    EXPECT_NEAR(rect(1).left() - cellLeft, (2000 + 450) / 15.0, 1.0);
    EXPECT_NEAR(rect(2).left() - cellLeft, (4000 + 60) / 15.0, 1.0);
    // The second cell's bottom padding ends the row: the text after starts below it.
    const QTextBlock after = table->lastCursorPosition().block().next();
    EXPECT_NEAR(layout->blockBoundingRect(after).top(), rect(1).bottom() + 600 / 15.0, 1.0);
}

TEST(RtfWordLayout, HostileTablesReadAndLayOut)
{
    QByteArray wide = "\\trowd";
    QByteArray cells = "\\pard\\intbl ";
    for (int i = 1; i <= 200; ++i) {
        wide += "\\cellx" + QByteArray::number(i * 40);
        cells += QByteArray::number(i) + "\\cell ";
    }
    const QByteArray texts[] = {
        Rtf("\\trowd\\clvmrg\\cellx2000\\clmrg\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard x\\par"),
        Rtf(wide + cells + "\\row"),
        Rtf("\\trowd\\cellx3000\\pard\\intbl uno\\page dos\\cell\\row\\pard\\par"),
        Rtf("\\trowd\\clvmgf\\cellx2000\\pard\\intbl a\\cell\\row\\trowd\\clvmrg\\clmrg\\cellx2000\\cellx4000"
            "\\pard\\intbl\\cell b\\cell\\row"),
        QByteArray("{\\rtf1{{{{\\b a\\tab\\cell\\row}}}\\trowd\\cellx100 b\\cell c"),
    };
    for (const QByteArray& text : texts) {
        const Document d = ParseRtf(text);
        Laid laid(text);
        EXPECT_FALSE(laid.doc.toPlainText().isNull());
    }
    const Document w = ParseRtf(texts[1]);
    EXPECT_LE(TableAt(w, 0).rows[0].cells.size(), 64u);
    EXPECT_TRUE(PlainText(w).contains(QStringLiteral("200")));
}

TEST(RtfWordLayout, ControlCharactersAreDroppedWhereverTheyComeFrom)
{
    // \listtext is shown only where the paragraph is no list: its control
    // characters must go as they go from the text, or a round trip differs.
    const QByteArray text = Rtf("{\\listtext \\'01a\\u2?\\tab}b\\'1f\\u31?c\\par");
    const Document d = ParseRtf(text);
    EXPECT_EQ(PlainText(d), "a\tbc");
    EXPECT_EQ(PlainText(ParseRtf(WriteRtf(d))), PlainText(d));
    // A paragraph separator in the text is the line break it is written as.
    const Document separated = ParseRtf(Rtf("uno\\u8233?dos\\par"));
    EXPECT_EQ(PlainText(separated), "uno\ndos");
    EXPECT_EQ(PlainText(ParseRtf(WriteRtf(separated))), PlainText(separated));
}

TEST(RtfWordLayout, ManyRunsInOneParagraph)
{
    // Loading is linear in the runs (the time is measured by a benchmark).
    QByteArray text = "{\\rtf1\\ansi ";
    for (int i = 0; i < 40000; ++i)
        text += (i % 2 ? "\\b0 " : "\\b ") + QByteArray(1, char('a' + i % 26));
    text += "}";
    EnsureGui();
    QTextDocument doc;
    LoadIntoTextDocument(text, &doc);
    EXPECT_EQ(doc.blockCount(), 1);
    const QString plain = doc.toPlainText();
    ASSERT_EQ(plain.size(), 40000);
    EXPECT_EQ(plain.left(3), "abc");
    int fragments = 0;
    bool alternate = true;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it, ++fragments)
        alternate = alternate && (it.fragment().charFormat().fontWeight() == QFont::Bold) == (fragments % 2 == 0);
    EXPECT_EQ(fragments, 40000);
    EXPECT_TRUE(alternate);
    EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(RtfWordLayout, HugePictureSizesStayBounded)
{
    const Document d = ParseRtf(Rtf("{\\pict\\pngblip\\picw2147483647\\pich2147483647\\picscalex1000 0102}\\par"));
    const Picture& pic = *Para(d, 0).runs.at(0).picture;
    const QSize s = pic.displaySize();
    EXPECT_GT(s.width(), 0);
    EXPECT_LE(s.width(), 144000);
    EXPECT_LE(s.height(), 144000);
}

TEST(RtfWordLayout, EmptyParagraphAfterATableTakesItsLineAndSurvivesSaving)
{
    const QByteArray text = Rtf("\\trowd\\cellx2000\\pard\\intbl a\\cell\\row\\pard\\par b\\par");
    Laid laid(text);
    auto* layout = laid.doc.documentLayout();
    QTextTable* table = qobject_cast<QTextTable*>(laid.doc.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    const double tableBottom = layout->frameBoundingRect(table).bottom();
    QTextBlock b = laid.doc.lastBlock();
    ASSERT_EQ(b.text(), "b");
    EXPECT_NEAR(layout->blockBoundingRect(b).top() - tableBottom, 12.649 * 96 / 72, 0.5); // one empty line between

    // Saved from the editor and loaded again, the paragraphs stay as they were.
    const Document back = FromTextDocument(laid.doc);
    ASSERT_EQ(back.blocks.size(), 3u);
    EXPECT_TRUE(Para(back, 1).text().isEmpty());
    EXPECT_EQ(Para(back, 2).text(), "b");
    QTextDocument again;
    ToTextDocument(back, &again);
    EXPECT_EQ(FromTextDocument(again).blocks.size(), 3u);
}
