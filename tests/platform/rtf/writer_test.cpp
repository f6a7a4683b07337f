/*
 * Pins down the RTF that WriteRtf produces, in two ways: by searching the raw bytes, and by
 * parsing them again with ParseRtf and comparing the documents. Input comes from a QTextDocument,
 * from hand-built one-run Documents and from the samples in kSamples. The raw check matters
 * because the reader could join pieces that the writer had split, and the reparse alone would not
 * show it.
 */
#include "rtf/reader.h"
#include "rtf/writer.h"

#include "support.h"

#include <QTextCursor>
#include <QTextDocument>

using namespace rtf;
using namespace rtftest;

TEST(RtfWriter, TagsStayWholeWhateverTheEditorDidToThem)
{
    EnsureGui();
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold, plain, italic;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    c.insertText("Sr. ", plain);
    // The first tag is cut after "nom" by a change from bold to plain, the second just before its
    // closing ">>", and the third between "<<" and "ab". Written run by run, control words would
    // land inside the tags.
    c.insertText("<<nom", bold);
    c.insertText("empl>> y <<lisemail", plain);
    c.insertText(">>", italic);
    c.insertText(" y <<", plain);
    c.insertText("ab>>", bold);

    const QByteArray rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.contains("<<nomempl>>")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("<<lisemail>>")) << rtf.constData();

    const Document back = ParseRtf(rtf);
    const Paragraph& p = Para(back, 0);
    EXPECT_EQ(p.text(), "Sr. <<nomempl>> y <<lisemail>> y <<ab>>");
    // A tag takes the format of its first character; the rest keeps its own.
    EXPECT_EQ(RunWith(p, "<<nomempl>>")->text, "<<nomempl>>");
    EXPECT_TRUE(RunWith(p, "<<nomempl>>")->format.bold);
    // Just the closing ">>" was italic. It takes the plain format of its "<<", so the tag and the
    // plain text before it read back as a single run.
    EXPECT_FALSE(RunWith(p, " y <<lisemail>>")->format.italic);
    // Not a tag (two letters): it keeps its formats.
    EXPECT_TRUE(RunWith(p, "ab>>")->format.bold);
}

TEST(RtfWriter, CodePageEscapesUnicodeAndSpecialCharacters)
{
    const struct {
        const char* text;
        const char* rtf; // expected in the output
    } cases[] = {
        {"{llave} y \\", "\\{llave\\} y \\\\"}, {"año", "a\\'f1o"}, {"€", "\\'80"},
        {"“comillas”", "\\'93comillas\\'94"},   {"Ω", "\\u937?"},     {"😀", "\\u-10179?\\u-8704?"},
        {"a\tb", "a\\tab b"},                   {"a\u2028b", "a\\line b"}, {"a\u00A0b", "a\\~b"},
        {"<<numreso>>", "<<numreso>>"},
    };
    for (const auto& c : cases) {
        Document d;
        Paragraph p;
        // The qualifier is needed: a TEST body is a member of a class derived from testing::Test,
        // whose own Run would be found first.
        rtf::Run r;
        r.text = QString::fromUtf8(c.text);
        p.runs.push_back(r);
        d.blocks.emplace_back(p);
        const QByteArray rtf = WriteRtf(d);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
        EXPECT_TRUE(rtf.contains(c.rtf)) << c.text << " -> " << rtf.constData();
        // Without the cast, a platform with signed char would see byte 0xF1 as -15 and let it pass
        // as below 0x80.
        EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char ch) { return uchar(ch) < 0x80; })) << c.text;
        EXPECT_EQ(Para(ParseRtf(rtf), 0).text(), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(RtfWriter, SamplesReadTheSameAfterWriting)
{
    for (const char* name : kSamples) {
        const Document first = ParseRtf(Sample(name));
        const Document second = ParseRtf(WriteRtf(first));
        EXPECT_EQ(PlainText(second), PlainText(first)) << name;
        // Fatal, because the loop below uses indexes of the first document on the second. The run,
        // row and cell counts are asserted for the same reason.
        ASSERT_EQ(second.blocks.size(), first.blocks.size()) << name;
        for (size_t b = 0; b < first.blocks.size(); ++b) {
            if (const auto* p = std::get_if<Paragraph>(&first.blocks[b])) {
                const Paragraph& q = Para(second, b);
                EXPECT_EQ(q.format, p->format) << name << " block " << b;
                ASSERT_EQ(q.runs.size(), p->runs.size()) << name << " block " << b;
                for (size_t r = 0; r < p->runs.size(); ++r) {
                    EXPECT_EQ(q.runs[r].format, p->runs[r].format) << name << " block " << b << " run " << r;
                    EXPECT_EQ(bool(q.runs[r].picture), bool(p->runs[r].picture));
                    // The EXPECT above does not stop the test, so both pointers are checked again
                    // before use.
                    if (p->runs[r].picture && q.runs[r].picture) {
                        EXPECT_EQ(q.runs[r].picture->data, p->runs[r].picture->data);
                        EXPECT_EQ(q.runs[r].picture->displaySize(), p->runs[r].picture->displaySize());
                    }
                }
                continue;
            }
            // A block that is not a Paragraph has to be a Table here; std::get throws on anything
            // else.
            const Table& t = std::get<Table>(first.blocks[b]);
            const Table& u = TableAt(second, b);
            ASSERT_EQ(u.rows.size(), t.rows.size());
            for (size_t r = 0; r < t.rows.size(); ++r) {
                EXPECT_EQ(u.rows[r].gap, t.rows[r].gap);
                EXPECT_EQ(u.rows[r].left, t.rows[r].left);
                EXPECT_EQ(u.rows[r].borders, t.rows[r].borders);
                ASSERT_EQ(u.rows[r].cells.size(), t.rows[r].cells.size());
                for (size_t c = 0; c < t.rows[r].cells.size(); ++c) {
                    EXPECT_EQ(u.rows[r].cells[c].rightEdge, t.rows[r].cells[c].rightEdge);
                    EXPECT_EQ(u.rows[r].cells[c].borders, t.rows[r].cells[c].borders);
                    // Compares just the first paragraph of the cell; at(0) throws if a cell has
                    // none.
                    EXPECT_EQ(u.rows[r].cells[c].paragraphs.at(0).format, t.rows[r].cells[c].paragraphs.at(0).format);
                }
            }
        }
    }
}
