/*
 * These tests load RTF samples into a QTextDocument and check what arrives through Qt's own
 * formats, tables and image resources. One test goes the other way: it builds a document with a
 * cursor, writes it as RTF, parses that and loads the result again, checking each stage. Lengths
 * are compared in layout units of 15 twips, 96 to the inch against 1440. Each test calls EnsureGui
 * before it creates a document, since fonts and layout need the application object.
 */
#include "rtf/textdocument.h"
#include "rtf/writer.h"

#include "support.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using namespace rtf;
using namespace rtftest;

namespace {

// Looks at the direct children of the root frame only, so a table nested in a cell is not found.
// Gives nullptr when there is none; callers assert on the result before using it.
QTextTable* FirstTable(QTextDocument& doc)
{
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

// The search leaves the match selected with the position at its end, so the format returned is
// that of the last matched character. Text that is not found records a failure but does not stop
// the test.
QTextCharFormat FormatAt(QTextDocument& doc, const QString& text)
{
    QTextCursor c = doc.find(text);
    EXPECT_FALSE(c.isNull()) << text.toStdString();
    return c.charFormat();
}

struct Images {
    std::vector<QTextImageFormat> formats;
};

// Gathers image formats in document order, table cells included. A fragment is a stretch of equal
// format, so two identical images side by side would count as one.
Images ImagesOf(QTextDocument& doc)
{
    Images out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out.formats.push_back(it.fragment().charFormat().toImageFormat());
    return out;
}

} // namespace

TEST(RtfTextDocument, ParagraphsAndFormats)
{
    EnsureGui();
    QTextDocument doc;
    LoadIntoTextDocument(Sample("procesador.rtf"), &doc);
    EXPECT_TRUE(doc.toPlainText().startsWith(QString::fromUtf8("RESOLUCIÓN No. <<numreso>>\nQue el señor")));

    const QTextBlock title = doc.begin();
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlock body = title.next();
    EXPECT_EQ(body.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(body.blockFormat().leftMargin(), 48.0); // 720 twips
    // Negative, so the first line hangs: -24 units are -360 twips.
    EXPECT_DOUBLE_EQ(body.blockFormat().textIndent(), -24.0);
    // One and a half lines of the serif face at 12 pt, whose single pitch is 13.8 pt.
    EXPECT_EQ(body.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    // 1.5 * 13.8 pt is 20.7 pt, or 27.6 units at 96 per inch.
    EXPECT_NEAR(body.blockFormat().lineHeight(), 1.5 * 13.8 * 96 / 72, 0.2);
    EXPECT_EQ(body.next().next().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);

    const QTextCharFormat tag = FormatAt(doc, "<<nomempl>>");
    EXPECT_EQ(tag.fontWeight(), QFont::Bold);
    EXPECT_EQ(tag.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_DOUBLE_EQ(tag.fontPointSize(), 12.0);
    EXPECT_TRUE(FormatAt(doc, "identificado").fontItalic());
    EXPECT_TRUE(FormatAt(doc, "dula").fontUnderline());
    EXPECT_TRUE(FormatAt(doc, "tachado").fontStrikeOut());
    EXPECT_EQ(FormatAt(doc, "rojo").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(doc, "RESOLUCI").fontFamilies().toStringList(), QStringList{"Arial"});
}

TEST(RtfTextDocument, TablesGetFixedColumnsSpansAndCellBorders)
{
    EnsureGui();
    QTextDocument doc;
    LoadIntoTextDocument(Sample("procesador.rtf"), &doc);
    QTextTable* t = FirstTable(doc);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows(), 2);
    ASSERT_EQ(t->columns(), 3);
    const auto widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    // A column is as wide as the distance between neighbouring cell edges: edges at 2000 and 5000
    // twips give 2000 / 15 and 3000 / 15 units.
    EXPECT_NEAR(widths[0].rawValue(), 2000 / 15.0, 1e-9);
    EXPECT_NEAR(widths[1].rawValue(), 3000 / 15.0, 1e-9);
    EXPECT_EQ(widths[2].type(), QTextLength::FixedLength);
    // The second row's first cell reaches the edge at 5000: it spans two columns.
    EXPECT_EQ(t->cellAt(1, 0).columnSpan(), 2);
    EXPECT_EQ(t->cellAt(0, 0).firstCursorPosition().block().text(), QString::fromUtf8("Código"));

    const QTextTableCellFormat boxed = t->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_DOUBLE_EQ(boxed.topBorder(), 1.0);
    EXPECT_EQ(boxed.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    const QTextTableCellFormat doubled = t->cellAt(0, 1).format().toTableCellFormat();
    EXPECT_EQ(doubled.topBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    // Sides are independent: this cell has a double line on top and none at the left.
    EXPECT_DOUBLE_EQ(doubled.leftBorder(), 0.0);

    // The module's list table: row borders fill in where cells have none.
    QTextDocument module;
    LoadIntoTextDocument(Sample("tabla_modulo.rtf"), &module);
    QTextTable* list = FirstTable(module);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rows(), 4);
    EXPECT_EQ(list->columns(), 3);
    // The leading space belongs to the cell's text and must survive reading.
    EXPECT_EQ(list->cellAt(3, 1).firstCursorPosition().block().text(), " TOTAL DEVENGADOS");
    EXPECT_EQ(list->cellAt(1, 2).firstCursorPosition().block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

TEST(RtfTextDocument, PicturesAreImageResourcesThatDraw)
{
    EnsureGui();
    QTextDocument doc;
    LoadIntoTextDocument(Sample("imagenes.rtf"), &doc);
    const Images images = ImagesOf(doc);
    ASSERT_EQ(images.formats.size(), 2u);
    EXPECT_DOUBLE_EQ(images.formats[0].width(), 3.0);
    EXPECT_DOUBLE_EQ(images.formats[0].height(), 2.0);
    EXPECT_DOUBLE_EQ(images.formats[1].width(), 20.0);
    EXPECT_DOUBLE_EQ(images.formats[1].height(), 60.0);
    // The format's name is the key of the resource, which must hold the encoded bytes. A stored
    // QImage would turn into an empty array here and fail the size check.
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(images.formats[0].name()));
    EXPECT_EQ(QImage::fromData(res.toByteArray()).size(), QSize(3, 2));

    // Drawn, the blue PNG shows up.
    doc.setTextWidth(300);
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The scope ends the painter before the pixels are read.
        QPainter painter(&canvas);
        doc.drawContents(&painter);
    }
    // The comparison is exact, so at least one pixel has to come out unblended; both loops stop at
    // the first hit.
    bool blue = false;
    for (int y = 0; y < canvas.height() && !blue; ++y)
        for (int x = 0; x < canvas.width() && !blue; ++x)
            blue = canvas.pixelColor(x, y) == QColor(30, 30, 200);
    EXPECT_TRUE(blue);
}

TEST(RtfTextDocument, EditedDocumentSurvivesWritingAndReading)
{
    EnsureGui();
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // An empty document already has one block, so this formats block 0 instead of adding one.
    c.setBlockFormat(centred);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({"Arial"});
    bold.setFontPointSize(14);
    c.insertText(QString::fromUtf8("Título"), bold);

    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justified.setLeftMargin(48);
    c.insertBlock(justified);
    QTextCharFormat plain;
    plain.setFontPointSize(11);
    c.insertText(QString::fromUtf8("Cuerpo justificado con ñ y €."), plain);

    QTextImageFormat image;
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Stored as a QImage this time, so the writer has to encode it; the picture read back is
    // expected to be PNG.
    doc.addResource(QTextDocument::ImageResource, QUrl("mem:red"), red);
    image.setName("mem:red");
    // Only the width is set. 16 units are 240 twips, and the 8 by 4 pixels then make the height
    // 120.
    image.setWidth(16);
    c.insertImage(image);

    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 50)});
    QTextTable* table = c.insertTable(2, 2, tf);
    table->cellAt(0, 0).firstCursorPosition().insertText("A1");
    table->cellAt(1, 1).firstCursorPosition().insertText("B2");
    // After insertTable the cursor stands in the first cell. From the end of the last cell, the
    // next block is the one after the table, where the list begins.
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText("uno");
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    c.createList(lf);
    // The new block inherits the list membership of the one before, so "dos" becomes the second
    // item without another createList.
    c.insertBlock();
    c.insertText("dos");

    const QByteArray rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.contains("\\qj")) << rtf.constData();
    const Document back = ParseRtf(rtf);
    // Title, body with the image at its end, table, and two list items; the table counts as one
    // block.
    ASSERT_EQ(back.blocks.size(), 5u) << rtf.constData();
    EXPECT_EQ(Para(back, 0).format.align, Align::Center);
    EXPECT_TRUE(Para(back, 0).runs.at(0).format.bold);
    EXPECT_EQ(Para(back, 0).runs.at(0).format.fontFamily, "Arial");
    EXPECT_EQ(Para(back, 1).format.align, Align::Justify);
    EXPECT_EQ(Para(back, 1).format.leftIndent, 720);
    EXPECT_EQ(Para(back, 1).text(), QString::fromUtf8("Cuerpo justificado con ñ y €."));
    // Fatal on failure, because the picture is dereferenced next.
    ASSERT_TRUE(Para(back, 1).runs.back().picture);
    const Picture& pic = *Para(back, 1).runs.back().picture;
    EXPECT_EQ(pic.format, Picture::Format::Png);
    EXPECT_EQ(pic.pixelSize(), QSize(8, 4));
    EXPECT_EQ(pic.displaySize(), QSize(240, 120)); // 16 units wide, height by proportion

    const Table& t = TableAt(back, 2);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].cells.at(0).text(), "A1");
    EXPECT_EQ(t.rows[1].cells.at(1).text(), "B2");
    // Right edges add up from the left: 100 * 15 = 1500, then 1500 + 50 * 15 = 2250.
    EXPECT_EQ(t.rows[0].cells[0].rightEdge, 1500);
    EXPECT_EQ(t.rows[0].cells[1].rightEdge, 2250);
    // The border was set on the whole table and comes back on the cell.
    EXPECT_TRUE(t.rows[0].cells[0].borders.top.present());
    EXPECT_EQ(Para(back, 3).format.list, ListKind::Bullet);
    EXPECT_EQ(Para(back, 4).format.list, ListKind::Bullet);
    EXPECT_EQ(Para(back, 4).text(), "dos");

    QTextDocument again;
    ToTextDocument(back, &again);
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
    // Plain text does not show list membership, so it is checked apart.
    EXPECT_TRUE(again.lastBlock().textList());
}

TEST(RtfTextDocument, LoadingReplacesTheOldContent)
{
    EnsureGui();
    QTextDocument doc;
    doc.setPlainText("viejo");
    LoadIntoTextDocument(Sample("richedit.rtf"), &doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Primera línea del anexo\nSegunda"));
    // Without acceptPlainText, input that is not RTF is refused with an exception; the same
    // document is then loaded again below.
    EXPECT_THROW(LoadIntoTextDocument("no es rtf", &doc), RtfError);
    ParseOptions plain;
    plain.acceptPlainText = true;
    LoadIntoTextDocument("texto\r\nplano", &doc, plain);
    // The \r\n pair makes one paragraph break, not two.
    EXPECT_EQ(doc.toPlainText(), "texto\nplano");
}
