#include "rtf/textdocument.h"

#include "cellsides.h"
#include "units.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <set>

namespace rtf {

using units::ToUnits;

namespace {

// More distinct column edges than this and a table is laid out as a plain grid.
constexpr int kMaxGridColumns = 64;

class Builder {
public:
    Builder(const Document& doc, QTextDocument* target) : m_doc(doc), m_target(target) {}

    void Build()
    {
        m_target->clear();
        QTextCursor cur(m_target);
        bool reuseBlock = true; // the empty block every document starts with
        for (const Block& b : m_doc.blocks) {
            if (const auto* p = std::get_if<Paragraph>(&b)) {
                AddParagraph(cur, *p, reuseBlock);
                reuseBlock = false;
            } else {
                m_list = nullptr;
                AddTable(cur, std::get<Table>(b));
                reuseBlock = true;
            }
        }
    }

private:
    QTextCharFormat CharFormatOf(const CharFormat& f) const
    {
        QTextCharFormat cf;
        const QString family = f.fontFamily.isEmpty() ? m_doc.defaultFont : f.fontFamily;
        if (!family.isEmpty())
            cf.setFontFamilies(QStringList{family});
        cf.setFontPointSize(f.pointSize);
        cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
        cf.setFontItalic(f.italic);
        cf.setFontUnderline(f.underline);
        cf.setFontStrikeOut(f.strike);
        if (f.color.isValid())
            cf.setForeground(f.color);
        if (f.background.isValid())
            cf.setBackground(f.background);
        return cf;
    }

    QTextBlockFormat BlockFormatOf(const ParaFormat& f, bool listItem) const
    {
        QTextBlockFormat bf;
        switch (f.align) {
        case Align::Left: bf.setAlignment(Qt::AlignLeft); break;
        case Align::Right: bf.setAlignment(Qt::AlignRight); break;
        case Align::Center: bf.setAlignment(Qt::AlignHCenter); break;
        case Align::Justify: bf.setAlignment(Qt::AlignJustify); break;
        }
        double left = ToUnits(f.leftIndent);
        if (listItem) // the list's own indent carries part of it
            left = std::max(0.0, left - m_target->indentWidth());
        bf.setLeftMargin(left);
        bf.setRightMargin(ToUnits(f.rightIndent));
        bf.setTextIndent(ToUnits(f.firstIndent));
        bf.setTopMargin(ToUnits(f.spaceBefore));
        bf.setBottomMargin(ToUnits(f.spaceAfter));
        if (f.lineSpacing != 0) {
            if (f.lineMultiple)
                bf.setLineHeight(std::abs(f.lineSpacing) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else if (f.lineSpacing > 0)
                bf.setLineHeight(ToUnits(f.lineSpacing), QTextBlockFormat::MinimumHeight);
            else
                bf.setLineHeight(ToUnits(-f.lineSpacing), QTextBlockFormat::FixedHeight);
        }
        if (f.pageBreakBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return bf;
    }

    void AddParagraph(QTextCursor& cur, const Paragraph& p, bool reuseBlock, bool inCell = false)
    {
        const bool listItem = p.format.list != ListKind::None && !inCell;
        const QTextBlockFormat bf = BlockFormatOf(p.format, listItem);
        const QTextCharFormat first = CharFormatOf(p.runs.empty() ? CharFormat{} : p.runs.front().format);
        if (reuseBlock) {
            cur.setBlockFormat(bf);
            // In a cell the first block's character format is the cell's own
            // format (borders, spans): leave it alone.
            if (!inCell)
                cur.setBlockCharFormat(first);
        } else {
            cur.insertBlock(bf, first);
        }
        if (listItem) {
            const auto style = p.format.list == ListKind::Bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
            if (m_list && m_list->format().style() == style) {
                m_list->add(cur.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(style);
                lf.setIndent(1);
                m_list = cur.createList(lf);
            }
        } else if (!inCell) {
            m_list = nullptr;
        }
        for (const Run& r : p.runs) {
            if (r.picture) {
                AddPicture(cur, *r.picture, CharFormatOf(r.format));
                continue;
            }
            QString text = r.text;
            text.replace(u'\n', QChar(0x2028));
            cur.insertText(text, CharFormatOf(r.format));
        }
    }

    void AddPicture(QTextCursor& cur, const Picture& picture, const QTextCharFormat& around)
    {
        const QString name = QStringLiteral("rtfpict:%1").arg(++m_pictures);
        m_target->addResource(QTextDocument::ImageResource, QUrl(name), picture.data);
        QTextImageFormat imf;
        imf.merge(around);
        imf.setName(name);
        const QSize size = picture.displaySize();
        if (size.width() > 0 && size.height() > 0) {
            imf.setWidth(ToUnits(size.width()));
            imf.setHeight(ToUnits(size.height()));
        }
        cur.insertImage(imf);
    }

    static QTextFrameFormat::BorderStyle StyleOf(BorderStyle s)
    {
        switch (s) {
        case BorderStyle::None: return QTextFrameFormat::BorderStyle_None;
        case BorderStyle::Single: return QTextFrameFormat::BorderStyle_Solid;
        case BorderStyle::Double: return QTextFrameFormat::BorderStyle_Double;
        case BorderStyle::Dotted: return QTextFrameFormat::BorderStyle_Dotted;
        case BorderStyle::Dashed: return QTextFrameFormat::BorderStyle_Dashed;
        }
        return QTextFrameFormat::BorderStyle_None;
    }

    // A cell's own border where it has one, else the row's border on that side.
    static QTextTableCellFormat CellFormatOf(const Row& row, size_t index)
    {
        const Cell& cell = row.cells[index];
        const bool first = index == 0;
        const bool last = index + 1 == row.cells.size();
        auto pick = [](const Border& own, const Border& fallback) { return own.present() ? own : fallback; };
        Borders shown;
        shown.top = pick(cell.borders.top, row.borders.top);
        shown.bottom = pick(cell.borders.bottom, row.borders.bottom);
        shown.left = pick(cell.borders.left, first ? row.borders.left : row.insideVertical);
        shown.right = pick(cell.borders.right, last ? row.borders.right : row.insideVertical);
        QTextTableCellFormat cf;
        for (const CellSide& side : kCellSides) {
            const Border& b = shown.*side.member;
            cf.setProperty(side.width, b.present() ? std::max(1.0, ToUnits(b.width)) : 0.0);
            cf.setProperty(side.style, int(StyleOf(b.style)));
            cf.setProperty(side.brush, QBrush(b.color.isValid() ? b.color : QColor(Qt::black)));
        }
        const double pad = ToUnits(std::max(row.gap, 0));
        cf.setLeftPadding(pad);
        cf.setRightPadding(pad);
        return cf;
    }

    void AddTable(QTextCursor& cur, const Table& t)
    {
        // Columns are the distinct right edges of all rows, so cells that span
        // several edges of other rows become merged cells.
        std::set<int> edges;
        int base = t.rows.front().left;
        size_t maxCells = 0;
        const Row* widest = &t.rows.front();
        std::vector<std::vector<int>> rowEdges;
        for (const Row& row : t.rows) {
            base = std::min(base, row.left);
            std::vector<int> own;
            int previous = row.left;
            for (const Cell& cell : row.cells) {
                previous = std::max(cell.rightEdge, previous + 1);
                own.push_back(previous);
                edges.insert(previous);
            }
            if (row.cells.size() > maxCells) {
                maxCells = row.cells.size();
                widest = &row;
            }
            rowEdges.push_back(std::move(own));
        }
        const bool grid = int(edges.size()) > kMaxGridColumns;
        std::vector<int> columns;
        if (grid) {
            int previous = widest->left;
            for (const Cell& cell : widest->cells)
                columns.push_back(previous = std::max(cell.rightEdge, previous + 1));
        } else {
            columns.assign(edges.begin(), edges.end());
        }

        QTextTableFormat tf;
        tf.setBorderCollapse(true);
        tf.setBorder(0);
        tf.setCellSpacing(0);
        tf.setCellPadding(0);
        tf.setAlignment(Qt::AlignLeft);
        tf.setLeftMargin(std::max(0.0, ToUnits(t.rows.front().left)));
        QList<QTextLength> widths;
        int previous = grid ? widest->left : base;
        for (int edge : columns) {
            widths << QTextLength(QTextLength::FixedLength, ToUnits(std::max(edge - previous, 15)));
            previous = edge;
        }
        tf.setColumnWidthConstraints(widths);

        QTextTable* table = cur.insertTable(int(t.rows.size()), int(columns.size()), tf);
        for (int r = 0; r < int(t.rows.size()); ++r) {
            const Row& row = t.rows[size_t(r)];
            int column = 0;
            for (size_t c = 0; c < row.cells.size() && column < int(columns.size()); ++c) {
                int lastColumn = column;
                if (!grid) {
                    const auto at = std::lower_bound(columns.begin(), columns.end(), rowEdges[size_t(r)][c]);
                    lastColumn = std::max(column, int(at - columns.begin()));
                    lastColumn = std::min(lastColumn, int(columns.size()) - 1);
                }
                if (lastColumn > column)
                    table->mergeCells(r, column, 1, lastColumn - column + 1);
                QTextTableCell cell = table->cellAt(r, column);
                cell.setFormat(CellFormatOf(row, c));
                QTextCursor cc = cell.firstCursorPosition();
                bool reuse = true;
                for (const Paragraph& p : row.cells[c].paragraphs) {
                    AddParagraph(cc, p, reuse, true);
                    reuse = false;
                }
                column = lastColumn + 1;
            }
        }
        cur = table->lastCursorPosition();
        cur.movePosition(QTextCursor::NextBlock);
    }

    const Document& m_doc;
    QTextDocument* m_target;
    QTextList* m_list = nullptr;
    int m_pictures = 0;
};

} // namespace

void ToTextDocument(const Document& document, QTextDocument* target)
{
    Builder(document, target).Build();
}

void LoadIntoTextDocument(const QByteArray& rtf, QTextDocument* target, const ParseOptions& options)
{
    ToTextDocument(ParseRtf(rtf, options), target);
}

} // namespace rtf
