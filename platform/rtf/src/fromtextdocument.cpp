/*
 * Converts a QTextDocument into the Document model and from there into RTF. One Reader walks the
 * root frame in order; blocks become paragraphs made of text and picture runs, and tables become
 * rows of cells. Lengths leave Qt through ToTwips, the unit of the model. A page break asked for
 * after one block is carried in the Reader to the next paragraph, so the walk has to follow
 * document order. Tables inside cells are flattened to their paragraphs, because a cell of the
 * model holds nothing else.
 */
#include "rtf/textdocument.h"
#include "rtf/writer.h"

#include "cellsides.h"
#include "units.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace rtf {

using units::ToTwips;

namespace {

// Both tests look at the leading bytes and not at a file name or type, so bytes in a wrongly named
// file are still recognised. Empty data matches neither.
bool IsPng(const QByteArray& b) { return b.startsWith("\x89PNG"); }
bool IsJpeg(const QByteArray& b) { return b.startsWith("\xFF\xD8"); }

QByteArray PngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Used for one conversion: m_breakPending is not reset, so a second Read could begin with a break
// left over from the first. The document is held by reference and must outlive the Reader.
class Reader {
public:
    explicit Reader(const QTextDocument& doc) : m_doc(doc) {}

    Document Read()
    {
        Document d;
        d.defaultFont = m_doc.defaultFont().family();
        Walk(m_doc.rootFrame(), d.blocks, false);
        return d;
    }

private:
    // Appends the contents of a frame to blocks, going into child frames in place. With
    // flattenTables set, a table is treated like any other frame, so only its paragraphs come out,
    // in reading order.
    void Walk(QTextFrame* frame, std::vector<Block>& blocks, bool flattenTables)
    {
        // Describes the item just before the current one in this frame only; each recursive call
        // starts with its own false.
        bool afterTable = false;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                auto* table = qobject_cast<QTextTable*>(child);
                if (table && !flattenTables)
                    blocks.emplace_back(TableOf(table));
                else
                    Walk(child, blocks, flattenTables);
                afterTable = table != nullptr;
            } else if (it.currentBlock().isValid()) {
                // An empty block right after a table takes no room in Qt's
                // layout; the loader puts an empty paragraph after it in a block
                // of its own. Such a block, with more to follow, is no paragraph.
                const bool empty = it.currentBlock().length() <= 1;
                // The last block of the document has no next block and is therefore kept, even
                // when it is empty and follows a table.
                const bool marker = afterTable && empty && it.currentBlock().next().isValid();
                // Nor is the empty block a document starting with a table has before it.
                auto ahead = it;
                ++ahead;
                const bool lead = empty && it == frame->begin() && !ahead.atEnd()
                                  && qobject_cast<QTextTable*>(ahead.currentFrame());
                afterTable = false;
                if (marker || lead)
                    continue;
                Paragraph p = ParagraphOf(it.currentBlock());
                // RTF paragraphs carry a break before them but none after, so the wish of the
                // previous block is granted here. The test comes before the block's own policy is
                // read; otherwise a block would put its own break in front of itself.
                if (m_breakPending) {
                    p.format.pageBreakBefore = true;
                    m_breakPending = false;
                }
                if (it.currentBlock().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
                    m_breakPending = true;
                blocks.emplace_back(std::move(p));
            }
        }
    }

    // Formatting the block does not set stays at the model's defaults. Each text fragment becomes
    // one run, and an empty block gives a paragraph without runs, which is still a line in the
    // output.
    Paragraph ParagraphOf(const QTextBlock& block)
    {
        Paragraph p;
        const QTextBlockFormat bf = block.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignJustify)
            p.format.align = Align::Justify;
        else if (a & Qt::AlignHCenter)
            p.format.align = Align::Center;
        else if (a & Qt::AlignRight)
            p.format.align = Align::Right;
        double left = bf.leftMargin();
        if (QTextList* list = block.textList()) {
            const auto style = list->format().style();
            // The model knows only numbers and bullets: letters and Roman numerals count as
            // numbered, the remaining styles as bullets.
            const bool numbered = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha
                                  || style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman
                                  || style == QTextListFormat::ListUpperRoman;
            p.format.list = numbered ? ListKind::Decimal : ListKind::Bullet;
            // A list's indent and the block's own indent are counts of steps, not lengths, so both
            // are multiplied by the document's indent width. List indent 1 and block indent 1 at a
            // width of 40 add 80 to the margin.
            left += list->format().indent() * m_doc.indentWidth();
        }
        p.format.leftIndent = ToTwips(left + bf.indent() * m_doc.indentWidth());
        p.format.rightIndent = ToTwips(bf.rightMargin());
        p.format.firstIndent = ToTwips(bf.textIndent());
        // A block whose lines were fitted is written as the paragraph it was.
        const QVariantList kept = bf.property(kFirstLineProperty).toList();
        // The property must hold exactly three values: the space above, the space below and the
        // line height that stand in for the block's present ones. A list of another length is
        // ignored as a whole.
        const bool fitted = kept.size() == 3;
        p.format.spaceBefore = ToTwips(fitted ? kept[0].toDouble() : bf.topMargin());
        p.format.spaceAfter = ToTwips(fitted ? kept[1].toDouble() : bf.bottomMargin());
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // 100 percent is normal spacing and stays unset. Other values are counted in 240ths of
            // a line: 150 percent gives 150 * 240 / 100 = 360.
            if (std::lround(bf.lineHeight()) != 100) {
                p.format.lineSpacing = int(std::lround(bf.lineHeight() * 240.0 / 100.0));
                p.format.lineMultiple = true;
            }
            break;
        case QTextBlockFormat::FixedHeight:
            // The minus sign marks an exact height, while a minimum height is written as a
            // positive number. LinePitch reads the sign the same way.
            p.format.lineSpacing = -ToTwips(fitted ? kept[2].toDouble() : bf.lineHeight());
            break;
        case QTextBlockFormat::MinimumHeight: p.format.lineSpacing = ToTwips(bf.lineHeight()); break;
        default: break;
        }
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            p.format.pageBreakBefore = true;

        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat cf = fragment.charFormat();
            if (cf.isImageFormat()) {
                // Neighbouring images with equal formats share one fragment, with one placeholder
                // character for each, so the loop makes one run per character. An image that
                // cannot be loaded adds no run.
                for (qsizetype k = 0; k < fragment.text().size(); ++k)
                    if (auto pic = PictureOf(cf.toImageFormat())) {
                        Run run;
                        run.format = CharFormatOf(cf);
                        run.picture = std::move(*pic);
                        p.runs.push_back(std::move(run));
                    }
                continue;
            }
            Run run;
            run.format = CharFormatOf(cf);
            run.text = fragment.text();
            // A paragraph separator within a run would look like the end of a paragraph; as U+2028
            // it stays a line break inside this one.
            run.text.replace(QChar::ParagraphSeparator, QChar(0x2028));
            p.runs.push_back(std::move(run));
        }
        return p;
    }

    CharFormat CharFormatOf(const QTextCharFormat& cf) const
    {
        CharFormat f;
        // The font name is looked for in three places: the first entry of the family list, the
        // single family property, then the document's default font.
        const QStringList families = cf.property(QTextFormat::FontFamilies).toStringList();
        f.fontFamily = families.value(0);
        if (f.fontFamily.isEmpty())
            f.fontFamily = cf.property(QTextFormat::FontFamily).toString();
        if (f.fontFamily.isEmpty())
            f.fontFamily = m_doc.defaultFont().family();
        // Point size wins over pixel size. Pixels are taken at 96 per inch, so 16 pixels become 16
        // * 0.75 = 12 points. The default font's size is used only if it is positive, as it is not
        // for a font sized in pixels.
        if (cf.hasProperty(QTextFormat::FontPointSize))
            f.pointSize = cf.fontPointSize();
        else if (cf.hasProperty(QTextFormat::FontPixelSize))
            f.pointSize = cf.intProperty(QTextFormat::FontPixelSize) * 0.75;
        else if (m_doc.defaultFont().pointSizeF() > 0)
            f.pointSize = m_doc.defaultFont().pointSizeF();
        // The model has a flag and no weights: everything heavier than Medium, DemiBold included,
        // becomes bold.
        f.bold = cf.fontWeight() > QFont::Medium;
        f.italic = cf.fontItalic();
        f.underline = cf.fontUnderline();
        f.strike = cf.fontStrikeOut();
        // Colours are set only from a brush that paints. Otherwise they stay unset, so that text
        // without a colour of its own is not written with a fixed black.
        if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
            f.color = cf.foreground().color();
        if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
            f.background = cf.background().color();
        return f;
    }

    // The image's bytes: PNG and JPEG as they are, anything else re-encoded as PNG.
    std::optional<Picture> PictureOf(const QTextImageFormat& imf) const
    {
        const QUrl url(imf.name());
        const QVariant res = m_doc.resource(QTextDocument::ImageResource, url);
        QByteArray bytes;
        QImage image;
        // The resource may be raw bytes or a decoded image, depending on how it was added. Only
        // when the document gives neither is the name tried as a file. Raw bytes are preferred
        // because they can be passed on without encoding them again.
        if (res.userType() == QMetaType::QByteArray) {
            bytes = res.toByteArray();
        } else if (res.userType() == QMetaType::QImage) {
            image = res.value<QImage>();
        } else if (res.userType() == QMetaType::QPixmap) {
            image = res.value<QPixmap>().toImage();
        } else {
            QFile file(url.isLocalFile() ? url.toLocalFile() : imf.name());
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        Picture p;
        if (IsPng(bytes)) {
            p.format = Picture::Format::Png;
            p.data = bytes;
        } else if (IsJpeg(bytes)) {
            p.format = Picture::Format::Jpeg;
            p.data = bytes;
        } else {
            // An already decoded image is used as it is; other bytes get one attempt at decoding.
            // Without a result there is no picture, and the caller leaves the run out.
            if (image.isNull() && !bytes.isEmpty())
                image = QImage::fromData(bytes);
            if (image.isNull())
                return std::nullopt;
            p.format = Picture::Format::Png;
            p.data = PngOf(image);
        }
        const QSize px = p.pixelSize();
        if (px.isValid()) {
            p.picw = px.width();
            p.pich = px.height();
        }
        double w = imf.width();
        double h = imf.height();
        // One given side fixes the other by the picture's proportions: width 200 for a picture of
        // 400 by 100 pixels gives height 200 * 100 / 400 = 50. The size test also keeps the
        // division from meeting a zero.
        if (px.width() > 0 && px.height() > 0) {
            if (w > 0 && h <= 0)
                h = w * px.height() / px.width();
            else if (h > 0 && w <= 0)
                w = h * px.width() / px.height();
        }
        // With no usable size the goals are left alone, and Picture::displaySize falls back to the
        // pixel size.
        if (w > 0 && h > 0) {
            p.goalWidth = ToTwips(w);
            p.goalHeight = ToTwips(h);
        }
        return p;
    }

    // The border of the whole table, which also serves its cells as the fallback. A width of zero
    // or the style None yields a default Border.
    Border TableBorder(const QTextTableFormat& tf) const
    {
        Border b;
        if (tf.border() <= 0 || tf.borderStyle() == QTextFrameFormat::BorderStyle_None)
            return b;
        b.style = StyleOf(tf.borderStyle());
        b.width = ToTwips(tf.border());
        if (tf.borderBrush().style() != Qt::NoBrush)
            b.color = tf.borderBrush().color();
        return b;
    }

    // Several Qt styles share one model style: the dash and dot mixtures become Dashed, and those
    // not named here, such as Groove or Inset, become Single.
    static BorderStyle StyleOf(QTextFrameFormat::BorderStyle s)
    {
        switch (s) {
        case QTextFrameFormat::BorderStyle_None: return BorderStyle::None;
        case QTextFrameFormat::BorderStyle_Double: return BorderStyle::Double;
        case QTextFrameFormat::BorderStyle_Dotted: return BorderStyle::Dotted;
        case QTextFrameFormat::BorderStyle_Dashed:
        case QTextFrameFormat::BorderStyle_DotDash:
        case QTextFrameFormat::BorderStyle_DotDotDash: return BorderStyle::Dashed;
        default: return BorderStyle::Single;
        }
    }

    static Border CellBorder(const QTextTableCellFormat& cf, const CellSide& side, const Border& fallback)
    {
        const QTextFormat::Property width = side.width, style = side.style, brush = side.brush;
        // A side without a width property takes the table's border. A side with width 0 or style
        // None is different: it was switched off on purpose, so it gets a default Border and not
        // the fallback.
        if (!cf.hasProperty(width))
            return fallback;
        Border b;
        const double w = cf.doubleProperty(width);
        const auto s = cf.hasProperty(style) ? QTextFrameFormat::BorderStyle(cf.intProperty(style))
                                             : QTextFrameFormat::BorderStyle_Solid;
        if (w <= 0 || s == QTextFrameFormat::BorderStyle_None)
            return b;
        b.style = StyleOf(s);
        b.width = ToTwips(w);
        const QBrush br = cf.brushProperty(brush);
        if (cf.hasProperty(brush) && br.style() != Qt::NoBrush)
            b.color = br.color();
        return b;
    }

    // Works in two steps: first the right edge of every grid column, then the rows, whose cells
    // take their edges from that list.
    Table TableOf(QTextTable* table)
    {
        const QTextTableFormat tf = table->format();
        const int columns = table->columns();
        // Column widths in twips: fixed as given, percentages of the text width,
        // the rest sharing what is left.
        int textWidth = units::kDefaultTextWidth;
        if (m_doc.pageSize().width() > 0)
            textWidth = ToTwips(m_doc.pageSize().width() - 2 * m_doc.documentMargin());
        std::vector<int> widths(size_t(columns), 0);
        const QList<QTextLength> constraints = tf.columnWidthConstraints();
        int fixed = 0, variable = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength len = c < constraints.size() ? constraints[c] : QTextLength();
            if (len.type() == QTextLength::FixedLength)
                widths[size_t(c)] = ToTwips(len.rawValue());
            else if (len.type() == QTextLength::PercentageLength)
                widths[size_t(c)] = int(std::lround(len.rawValue() * textWidth / 100.0));
            else
                ++variable;
            fixed += widths[size_t(c)];
        }
        // Columns still without a width share the rest equally, with at least 360 twips each. For
        // a text width of 9000 with one column fixed at 3000 and two open ones, each open one gets
        // (9000 - 3000) / 2 = 3000. The test of variable avoids a division by zero.
        for (int c = 0; c < columns; ++c)
            if (widths[size_t(c)] <= 0)
                widths[size_t(c)] = std::max(variable ? (textWidth - fixed) / variable : 0, 360);
        std::vector<int> edges;
        int edge = 0;
        // Running sum of the widths: 3000, 2000 and 4000 give the edges 3000, 5000 and 9000.
        for (int w : widths)
            edges.push_back(edge += w);

        const Border outer = TableBorder(tf);
        Table t;
        for (int r = 0; r < table->rows(); ++r) {
            Row row;
            row.gap = ToTwips(tf.cellPadding());
            row.borders = Borders{outer, outer, outer, outer};
            row.insideHorizontal = outer;
            row.insideVertical = outer;
            for (int c = 0; c < columns;) {
                const QTextTableCell cell = table->cellAt(r, c);
                const int span = std::max(1, cell.columnSpan());
                Cell out;
                // A spanning cell ends where its last column ends: at column 1 with a span of 2 it
                // takes edges[2]. The min keeps the index inside the grid.
                out.rightEdge = edges[size_t(std::min(c + span, columns) - 1)];
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                for (const CellSide& side : kCellSides)
                    out.borders.*side.member = CellBorder(cf, side, outer);
                if (cell.row() == r) { // rows a cell spans downwards stay empty here
                    std::vector<Block> inner;
                    for (auto it = cell.begin(); !it.atEnd(); ++it) {
                        if (QTextFrame* child = it.currentFrame())
                            Walk(child, inner, true);
                        else if (it.currentBlock().isValid())
                            inner.emplace_back(ParagraphOf(it.currentBlock()));
                    }
                    // The inner walk flattens tables, so inner holds paragraphs only and get_if
                    // passes over nothing.
                    for (Block& b : inner)
                        if (auto* p = std::get_if<Paragraph>(&b))
                            out.paragraphs.push_back(std::move(*p));
                }
                // Gives each cell at least one paragraph, including the empty places below a cell
                // that spans rows.
                if (out.paragraphs.empty())
                    out.paragraphs.emplace_back();
                row.cells.push_back(std::move(out));
                // Steps over the columns the cell covers; cellAt would return the same cell again
                // for each of them.
                c += span;
            }
            t.rows.push_back(std::move(row));
        }
        return t;
    }

    const QTextDocument& m_doc;
    // Set when a block asks for a page break after itself, and cleared by the next paragraph Walk
    // adds, even if that lies in another frame.
    bool m_breakPending = false;
};

} // namespace

Document FromTextDocument(const QTextDocument& source)
{
    return Reader(source).Read();
}

QByteArray WriteRtf(const QTextDocument& document)
{
    // The call picks the overload for Document, so both public ways to write share one writer.
    return WriteRtf(FromTextDocument(document));
}

} // namespace rtf
