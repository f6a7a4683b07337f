/*
 * Replays a QTextDocument as a sequence of Writer calls. The converter walks the frame tree:
 * blocks become paragraphs, their fragments become runs and pictures, and tables become rows and
 * cells whose contents go through the same walk again. Lengths leave the document's units for
 * points on the way. The table depth and a first-block flag decide where the caller's placement
 * applies, so a converter serves one pass over one document. WriteTextDocument wraps this in a
 * writer of its own and saves it, while AppendTextDocument adds to a writer the caller keeps.
 */
#include "docx/textdocument.h"

#include <QFile>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace docx {

namespace {

// QTextDocument lays out at 96 units per inch.
constexpr double kPointsPerUnit = 0.75;

// Keeps references to the writer and the document, so both must outlive it.
class Converter {
public:
    // textWidth is in points, unlike the lengths read from the document.
    Converter(Writer& writer, const QTextDocument& doc, double textWidth, const Placement& placement)
        : m_w(writer), m_doc(doc), m_textWidth(textWidth), m_place(placement) {}

    // Frames other than tables leave no trace of their own: their blocks are written in place, in
    // reading order. Table calls back here for the contents of a cell, which is how nested tables
    // are reached.
    void Frame(QTextFrame::iterator it)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    Table(table);
                else
                    Frame(child->begin());
            } else if (it.currentBlock().isValid()) {
                Block(it.currentBlock());
            }
        }
    }

private:
    void Block(const QTextBlock& block)
    {
        const QTextBlockFormat bf = block.blockFormat();
        ParagraphFormat f;
        // The vertical flags are masked off first; a value with none of the three flags tested
        // below ends as Left.
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        f.align = (a & Qt::AlignJustify) ? Align::Justify
                  : (a & Qt::AlignHCenter) ? Align::Center
                  : (a & Qt::AlignRight)   ? Align::Right
                                           : Align::Left;
        // Block and list indents are counted in steps of the document's indent width and add up.
        // One step of each at a width of 40 units gives 80 units, or 60 points.
        double left = bf.leftMargin() + bf.indent() * m_doc.indentWidth();
        QTextList* list = block.textList();
        if (list)
            left += list->format().indent() * m_doc.indentWidth();
        f.leftIndent = left * kPointsPerUnit;
        f.rightIndent = bf.rightMargin() * kPointsPerUnit;
        f.firstLineIndent = bf.textIndent() * kPointsPerUnit;
        f.spaceBefore = bf.topMargin() * kPointsPerUnit;
        f.spaceAfter = bf.bottomMargin() * kPointsPerUnit;
        // A proportional height is a percentage, so 150 becomes 1.5 lines, while 100 keeps the
        // default rule. The fixed and minimum heights are lengths and are converted to points;
        // other types leave the default.
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (bf.lineHeight() != 100) {
                f.lineRule = LineRule::Multiple;
                f.lineValue = bf.lineHeight() / 100.0;
            }
            break;
        case QTextBlockFormat::FixedHeight:
            f.lineRule = LineRule::Exact;
            f.lineValue = bf.lineHeight() * kPointsPerUnit;
            break;
        case QTextBlockFormat::MinimumHeight:
            f.lineRule = LineRule::AtLeast;
            f.lineValue = bf.lineHeight() * kPointsPerUnit;
            break;
        default: break;
        }
        f.pageBreakBefore = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        // Outside tables the tab stops move by the same placement indent as the paragraph's left
        // edge below, which keeps their distance from the text.
        for (const QTextOption::Tab& tab : bf.tabPositions()) {
            TabStop t;
            t.position = tab.position * kPointsPerUnit + (m_depth == 0 ? m_place.leftIndent : 0);
            t.align = tab.type == QTextOption::RightTab    ? TabAlign::Right
                      : tab.type == QTextOption::CenterTab ? TabAlign::Center
                      : tab.type == QTextOption::DelimiterTab ? TabAlign::Decimal
                                                            : TabAlign::Left;
            // For a delimiter tab this character is the one the text aligns on, so a dot there is
            // a decimal point and not a dotted leader. For the other kinds it is read as the
            // leader.
            const QChar leader = tab.delimiter;
            t.leader = leader == u'.' && tab.type != QTextOption::DelimiterTab ? TabLeader::Dot
                       : leader == u'-'                                         ? TabLeader::Hyphen
                       : leader == u'_'                                         ? TabLeader::Underscore
                                                                                : TabLeader::None;
            f.tabs.push_back(t);
        }
        // Inside a table the placement is left out, because the table as a whole has already been
        // moved by it.
        if (m_depth == 0) {
            f.leftIndent += m_place.leftIndent;
            f.rightIndent += m_place.rightIndent;
            // The extra space before goes to a single block, the first one met outside tables.
            if (m_first)
                f.spaceBefore += m_place.spaceBefore;
            m_first = false;
        }
        // The mark's format sizes the line of an empty paragraph.
        f.mark = std::make_shared<RunFormat>(RunFormatOf(block.charFormat()));
        m_w.BeginParagraph(f);
        if (list) {
            // Lead the item with its marker; the hanging indent keeps the text aligned.
            const QString marker = list->itemText(block);
            // A list without marker text for the item gets the bullet character U+2022.
            const bool bullet = marker.isEmpty();
            m_w.AddText((bullet ? QString(QChar(0x2022)) : marker) + u'\t',
                        RunFormatOf(block.charFormat()));
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat cf = fragment.charFormat();
            // A name is opened and closed around a single fragment, so the marks stay balanced
            // within the paragraph.
            const QStringList anchors = cf.isAnchor() ? cf.anchorNames() : QStringList();
            for (const QString& name : anchors)
                m_w.BeginBookmark(name);
            if (cf.isImageFormat()) {
                // Neighbouring images with the same format share one fragment, whose text has one
                // placeholder character for each of them. Writing the picture once per fragment
                // would lose the repeats.
                for (qsizetype k = 0; k < fragment.text().size(); ++k)
                    Image(cf.toImageFormat());
            } else {
                QString text = fragment.text();
                // Placeholder characters that do not belong to an image format have nothing to
                // show and would appear as stray symbols.
                text.remove(QChar::ObjectReplacementCharacter);
                m_w.AddText(text, RunFormatOf(cf));
            }
            for (const QString& name : anchors)
                m_w.EndBookmark(name);
        }
        // The break is a run at the end of this paragraph, so it has to come before EndParagraph.
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            m_w.AddPageBreak();
        m_w.EndParagraph();
    }

    // Properties the format does not set keep the defaults of RunFormat, and the writer then
    // leaves those with no value out of the run.
    RunFormat RunFormatOf(const QTextCharFormat& cf) const
    {
        RunFormat f;
        // The list of families is asked first and its first entry taken; the single family name is
        // the fallback.
        f.font = cf.property(QTextFormat::FontFamilies).toStringList().value(0);
        if (f.font.isEmpty())
            f.font = cf.property(QTextFormat::FontFamily).toString();
        // A point size wins over a pixel size. Pixels are layout units here, so 16 pixels become
        // 12 points.
        if (cf.hasProperty(QTextFormat::FontPointSize))
            f.pointSize = cf.fontPointSize();
        else if (cf.hasProperty(QTextFormat::FontPixelSize))
            f.pointSize = cf.intProperty(QTextFormat::FontPixelSize) * kPointsPerUnit;
        // The output knows only bold or not: Medium still counts as normal, DemiBold and heavier
        // as bold.
        f.bold = cf.fontWeight() > QFont::Medium;
        f.italic = cf.fontItalic();
        f.underline = cf.fontUnderline();
        f.strike = cf.fontStrikeOut();
        // A brush can be present and yet paint nothing; taking its colour would then colour text
        // that has none.
        if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
            f.color = cf.foreground().color();
        if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
            f.background = cf.background().color();
        if (cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            f.position = VerticalPosition::Superscript;
        else if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
            f.position = VerticalPosition::Subscript;
        f.allCaps = cf.fontCapitalization() == QFont::AllUppercase;
        f.smallCaps = cf.fontCapitalization() == QFont::SmallCaps;
        return f;
    }

    // Looks the picture up among the document's resources first, in whichever of three forms it is
    // stored there, and then as a file. A picture found in neither place is left out without an
    // error.
    void Image(const QTextImageFormat& imf)
    {
        const QUrl url(imf.name());
        const QVariant res = m_doc.resource(QTextDocument::ImageResource, url);
        QImage image;
        if (res.userType() == QMetaType::QImage)
            image = res.value<QImage>();
        else if (res.userType() == QMetaType::QPixmap)
            image = res.value<QPixmap>().toImage();
        else if (res.userType() == QMetaType::QByteArray)
            image = QImage::fromData(res.toByteArray());
        // Names that are not file URLs are tried as paths, just as they stand.
        if (image.isNull())
            image.load(url.isLocalFile() ? url.toLocalFile() : imf.name());
        if (image.isNull())
            return;
        // A missing width or height arrives as 0 or less and is passed on as 0, which
        // Writer::AddPicture fills in from the picture. A width of 200 units with no height
        // becomes 150 points, and the height follows the proportions.
        m_w.AddPicture(image, QSizeF(std::max(0.0, imf.width()) * kPointsPerUnit,
                                     std::max(0.0, imf.height()) * kPointsPerUnit));
    }

    // The writer has fewer styles than Qt: the dash-and-dot kinds are drawn as dashes, and those
    // without a counterpart, such as groove or ridge, as a single line.
    static BorderStyle StyleOf(int s)
    {
        switch (QTextFrameFormat::BorderStyle(s)) {
        case QTextFrameFormat::BorderStyle_None: return BorderStyle::None;
        case QTextFrameFormat::BorderStyle_Double: return BorderStyle::Double;
        case QTextFrameFormat::BorderStyle_Dotted: return BorderStyle::Dotted;
        case QTextFrameFormat::BorderStyle_Dashed:
        case QTextFrameFormat::BorderStyle_DotDash:
        case QTextFrameFormat::BorderStyle_DotDotDash: return BorderStyle::Dashed;
        default: return BorderStyle::Single;
        }
    }

    // No value means the cell says nothing about this side, and the writer then leaves the table's
    // border in force. That differs from a width of zero, which is an explicit "no border" and
    // overrides the table's.
    static std::optional<Border> CellSide(const QTextTableCellFormat& cf, QTextFormat::Property width,
                                          QTextFormat::Property style, QTextFormat::Property brush)
    {
        if (!cf.hasProperty(width))
            return std::nullopt;
        Border b;
        const double w = cf.doubleProperty(width);
        b.style = w > 0 ? StyleOf(cf.hasProperty(style) ? cf.intProperty(style) : QTextFrameFormat::BorderStyle_Solid)
                        : BorderStyle::None;
        // Even a hairline keeps a quarter point, the thinnest line the writer puts out.
        b.width = std::max(0.25, w * kPointsPerUnit);
        if (cf.hasProperty(brush) && cf.brushProperty(brush).style() != Qt::NoBrush)
            b.color = cf.brushProperty(brush).color();
        return b;
    }

    // The height a row's own cells give it: exact or at least, as the property says.
    RowFormat RowFormatOf(QTextTable* table, int r) const
    {
        // A format returned unchanged leaves the row to its default height rule; a property number
        // of 0 means the caller stores no heights in cells.
        RowFormat f;
        if (m_place.rowHeightProperty == 0)
            return f;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt gives the covering cell for a position, so a cell that began in a row above
            // turns up here too; its height belongs to that row.
            if (cell.row() != r)
                continue;
            const QVariant height = cell.format().property(m_place.rowHeightProperty);
            if (!height.isValid() || height.toDouble() == 0)
                continue;
            // The sign carries the rule: -40 means exactly 30 points, 40 means at least 30 points.
            f.rule = height.toDouble() < 0 ? RowHeight::Exact : RowHeight::AtLeast;
            f.height = std::abs(height.toDouble()) * kPointsPerUnit;
            // The first cell that has a height decides for the row.
            break;
        }
        return f;
    }

    // Works out the column widths and borders first, because the writer needs them before the
    // first row, then writes the grid row by row. Every row must cover the full grid, so merged
    // cells are written again in the rows they reach down into.
    void Table(QTextTable* table)
    {
        const QTextTableFormat tf = table->format();
        const int columns = table->columns();
        TableFormat f;
        const QList<QTextLength> constraints = tf.columnWidthConstraints();
        double fixed = 0;
        int variable = 0;
        for (int c = 0; c < columns; ++c) {
            // Columns beyond the given constraints get a default length, which is variable.
            const QTextLength len = c < constraints.size() ? constraints[c] : QTextLength();
            double w = 0;
            if (len.type() == QTextLength::FixedLength)
                w = len.rawValue() * kPointsPerUnit;
            else if (len.type() == QTextLength::PercentageLength)
                w = len.rawValue() * m_textWidth / 100.0;
            else
                ++variable;
            f.columnWidths.push_back(w);
            fixed += w;
        }
        // Columns without a width share what the others leave, with 18 points as the least. In a
        // text width of 450 points, a fixed column of 150 and two variable ones give (450 - 150) /
        // 2 = 150 each. The test on variable avoids a division by zero when only fixed columns of
        // zero width remain.
        for (double& w : f.columnWidths)
            if (w <= 0)
                w = std::max(variable ? (m_textWidth - fixed) / variable : 0.0, 18.0);
        f.indent = tf.leftMargin() * kPointsPerUnit;
        f.cellPadding = tf.cellPadding() * kPointsPerUnit;
        if (tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None) {
            Border b;
            b.style = StyleOf(tf.borderStyle());
            b.width = tf.border() * kPointsPerUnit;
            if (tf.borderBrush().style() != Qt::NoBrush)
                b.color = tf.borderBrush().color();
            // One border serves the outline and the inner lines; cells can override it side by
            // side.
            f.top = f.left = f.bottom = f.right = f.insideHorizontal = f.insideVertical = b;
        }
        // A nested table sits in a cell that has already moved with its outer table.
        if (m_depth == 0)
            f.indent += m_place.leftIndent;
        // Raised before any cell is written, so that the blocks in the cells see they are inside a
        // table.
        ++m_depth;
        m_w.BeginTable(f);
        for (int r = 0; r < table->rows(); ++r) {
            m_w.BeginRow(RowFormatOf(table, r));
            // The step is the cell's column span, so a cell that covers several columns is visited
            // once in each row.
            for (int c = 0; c < columns;) {
                const QTextTableCell cell = table->cellAt(r, c);
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                CellFormat cf;
                cf.columnSpan = std::max(1, cell.columnSpan());
                // A cell over rows 1 and 2 is Restart in row 1, with its contents, and Continue in
                // row 2, where it stays empty and the writer adds the paragraph a cell must have.
                if (cell.rowSpan() > 1)
                    cf.verticalMerge = cell.row() == r ? VerticalMerge::Restart : VerticalMerge::Continue;
                cf.top = CellSide(cellFormat, QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                                  QTextFormat::TableCellTopBorderBrush);
                cf.left = CellSide(cellFormat, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                                   QTextFormat::TableCellLeftBorderBrush);
                cf.bottom = CellSide(cellFormat, QTextFormat::TableCellBottomBorder,
                                     QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush);
                cf.right = CellSide(cellFormat, QTextFormat::TableCellRightBorder,
                                    QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush);
                if (cellFormat.hasProperty(QTextFormat::BackgroundBrush) && cellFormat.background().style() != Qt::NoBrush)
                    cf.shading = cellFormat.background().color();
                if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
                    cf.align = CellAlign::Center;
                else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
                    cf.align = CellAlign::Bottom;
                // Setting a single side is enough to replace the table's padding for the cell;
                // otherwise no padding is passed and the table's applies.
                const bool padded = cellFormat.hasProperty(QTextFormat::TableCellLeftPadding) ||
                                    cellFormat.hasProperty(QTextFormat::TableCellTopPadding) ||
                                    cellFormat.hasProperty(QTextFormat::TableCellRightPadding) ||
                                    cellFormat.hasProperty(QTextFormat::TableCellBottomPadding);
                if (padded)
                    cf.padding = QMarginsF(cellFormat.leftPadding(), cellFormat.topPadding(), cellFormat.rightPadding(),
                                           cellFormat.bottomPadding()) * kPointsPerUnit;
                m_w.BeginCell(cf);
                // The contents belong to the row the cell starts in; writing them again further
                // down would repeat them.
                if (cell.row() == r)
                    Frame(cell.begin());
                m_w.EndCell();
                c += cf.columnSpan;
            }
            m_w.EndRow();
        }
        m_w.EndTable();
        --m_depth;
    }

    Writer& m_w;
    const QTextDocument& m_doc;
    // In points; percentage and variable columns are measured against it.
    double m_textWidth;
    Placement m_place;
    int m_depth = 0;      // tables the block stands in
    // Cleared by the first block outside a table, so that the placement's space before is used
    // once.
    bool m_first = true;
};

} // namespace

// Can be called several times on one writer: the converter is new each time, so every document
// gets its placement's space before again.
void AppendTextDocument(Writer& writer, const QTextDocument& document, const Placement& placement)
{
    // Percentage widths are shares of the page's text width.
    const PageSetup& page = writer.Page();
    // The page is in millimetres: 210 wide with margins of 25 leaves 160, or about 453.5 points.
    // The minimum of 36 keeps very wide margins from giving a zero or negative width.
    const double textWidth = placement.textWidth > 0
                                 ? placement.textWidth
                                 : std::max(36.0, (page.widthMm - page.leftMm - page.rightMm) / 25.4 * 72.0);
    Converter(writer, document, textWidth, placement).Frame(document.rootFrame()->begin());
}

void WriteTextDocument(const QTextDocument& document, const QString& path, const PageSetup& page)
{
    Writer writer(page);
    const QFont font = document.defaultFont();
    // A font sized in pixels reports a point size of -1, which SetDefaultFont ignores, so the
    // writer's own default size stays.
    writer.SetDefaultFont(font.family(), font.pointSizeF());
    AppendTextDocument(writer, document);
    writer.Save(path);
}

} // namespace docx
