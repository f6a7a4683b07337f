/*
 * Checks what becomes of a QTextDocument when it is written as a .docx. The documents come from
 * RTF samples or are built with a cursor; Written saves them to a temporary folder and hands back
 * word/document.xml as a tree. The tests then look for the WordprocessingML elements that stand
 * for tables, pictures, anchors, lists and page breaks, with measures in twips or EMU.
 */
#include "docx/textdocument.h"
#include "rtf/textdocument.h"

#include "package.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace docx;
using namespace docxtest;

namespace {

// When the sample cannot be opened the failure is recorded and the test goes on with empty bytes.
QByteArray RtfSample(const char* name)
{
    QFile f(QStringLiteral(ZN_SOURCE_DIR "/tests/platform/rtf/samples/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The folder goes away on return, which does no harm: the entries are in memory and the tree holds
// its own strings. A missing document.xml gives empty bytes, which Parse reports as an error.
std::unique_ptr<Node> Written(const QTextDocument& doc, const PageSetup& page = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.docx");
    WriteTextDocument(doc, path, page);
    const auto entries = Entries(path);
    EXPECT_TRUE(entries.contains("word/styles.xml"));
    return Parse(entries.value("word/document.xml"));
}

} // namespace

TEST(DocxTextDocument, ModuleTableKeepsItsColumnsCellsAndBorders)
{
    EnsureGui();
    QTextDocument doc;
    rtf::LoadIntoTextDocument(RtfSample("tabla_modulo.rtf"), &doc);
    const auto xml = Written(doc);
    const Node* tbl = xml->First("w:tbl");
    ASSERT_TRUE(tbl);
    // The grid holds widths, the differences between neighbouring edges: 1500 + 29 = 1529, 5600 -
    // 1500 = 4100, 7600 - 5600 = 2000.
    QStringList grid;
    for (const Node* c : tbl->All("w:gridCol"))
        grid << c->Attr("w:w");
    // Cell edges 1500, 5600 and 7600 twips after a left edge of -29.
    EXPECT_EQ(grid, (QStringList{"1529", "4100", "2000"}));
    const auto rows = tbl->All("w:tr");
    ASSERT_EQ(rows.size(), 4u);
    QStringList header;
    for (const Node* c : rows[0]->All("w:tc"))
        header << c->Text();
    EXPECT_EQ(header, (QStringList{"CONCEPTO", "NOMBRE", "VALOR"}));
    EXPECT_TRUE(rows[0]->First("w:b"));
    EXPECT_EQ(rows[2]->All("w:tc")[1]->Text(), QString::fromUtf8(" PRIMA TÉCNICA"));
    EXPECT_EQ(rows[1]->All("w:tc")[2]->First("w:jc")->Attr("w:val"), "right");
    const Node* cellBorders = rows[1]->First("w:tcBorders");
    ASSERT_TRUE(cellBorders);
    EXPECT_EQ(cellBorders->First("w:top")->Attr("w:val"), "single");

    // Going through the direct children of the body keeps the paragraphs inside table cells out of
    // the list.
    QStringList paragraphs;
    for (const auto& child : xml->First("w:body")->children)
        if (child->name == u"w:p")
            paragraphs << child->Text();
    EXPECT_EQ(paragraphs.first(), QString::fromUtf8("ARTÍCULO PRIMERO: Reconocer los conceptos:"));
    EXPECT_TRUE(paragraphs.contains(QString::fromUtf8("Comuníquese.")));
}

TEST(DocxTextDocument, PicturesAnchorsSpansAndPage)
{
    EnsureGui();
    QTextDocument doc;
    rtf::LoadIntoTextDocument(RtfSample("imagenes.rtf"), &doc);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setAnchorNames({"encabezado"});
    c.insertBlock();
    c.insertText("cabecera", anchor);
    QTextTable* t = c.insertTable(2, 2);
    // Row 0, column 0, two rows by one column: the left column becomes one cell, and (0, 1) is the
    // upper right one.
    t->mergeCells(0, 0, 2, 1);
    t->cellAt(0, 1).firstCursorPosition().insertText("derecha");

    // Millimetres become twips at 1440 to 25.4 mm: 210 gives 11906 and a margin of 10 gives 567.
    const auto xml = Written(doc, PageSetup{210, 297, 10, 10, 10, 10});
    // Both pictures of the RTF text, at their display sizes (points).
    const auto extents = xml->All("wp:extent");
    ASSERT_EQ(extents.size(), 2u);
    EXPECT_EQ(extents[0]->Attr("cx"), QString::number(qint64(2.25 * 12700)));
    EXPECT_EQ(extents[1]->Attr("cy"), QString::number(45 * 12700));
    const Node* mark = xml->First("w:bookmarkStart");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->Attr("w:name"), "encabezado");
    // A cell spanning two rows: restart above, continue below.
    const auto merges = xml->All("w:vMerge");
    ASSERT_EQ(merges.size(), 2u);
    EXPECT_EQ(merges[0]->Attr("w:val"), "restart");
    // A w:vMerge without a value means "continue", and Attr reads the absent value as empty.
    EXPECT_EQ(merges[1]->Attr("w:val"), "");
    EXPECT_EQ(xml->First("w:pgSz")->Attr("w:w"), "11906");
    EXPECT_EQ(xml->First("w:pgMar")->Attr("w:left"), "567");
}

TEST(DocxTextDocument, ListsAndPageBreaks)
{
    EnsureGui();
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("primero");
    QTextBlockFormat broken;
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(broken);
    c.insertText("segundo");
    // insertBlock() without a format would carry over the page break of the block before, and the
    // count below would no longer be 1.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbered);
    c.insertText("uno");
    // Here the carried-over format is wanted: it keeps the new block in the list, so it gets
    // number 2.
    c.insertBlock();
    c.insertText("dos");
    const auto xml = Written(doc);
    QStringList texts;
    for (const Node* p : xml->All("w:p"))
        texts << p->Text();
    // The list numbers are expected as plain text followed by a tab.
    EXPECT_EQ(texts, (QStringList{"primero", "segundo", "1.\tuno", "2.\tdos"}));
    EXPECT_EQ(xml->All("w:pageBreakBefore").size(), 1u);
}
