#include "rtf/textdocument.h"

#include "rtf/linemetrics.h"
#include "cellsides.h"
#include "units.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace rtf {

using units::ToUnits;

namespace {

// More distinct column edges than this and a table is laid out as a plain grid.
constexpr int kMaxGridColumns = 64;
// Default tab stops written out past a paragraph's last own stop: a page's width.
constexpr int kDefaultStops = 40;

class Builder {
public:
    Builder(const Document& doc, QTextDocument* target) : m_doc(doc), m_target(target) {}

    void Build()
    {
        // Loading is no edit to undo, and the layout must not run again at
        // every run inserted: one edit block lays the document out once.
        const bool undo = m_target->isUndoRedoEnabled();
        m_target->setUndoRedoEnabled(false);
        m_target->clear();
        QTextOption option = m_target->defaultTextOption();
        option.setTabStopDistance(ToUnits(m_doc.defaultTab));
        m_target->setDefaultTextOption(option);
        QTextCursor cur(m_target);
        cur.beginEditBlock();
        BuildBlocks(cur);
        cur.endEditBlock();
        m_target->setUndoRedoEnabled(undo);
    }

private:
    void BuildBlocks(QTextCursor& cur)
    {
        bool reuseBlock = true; // the empty block every document starts with
        for (const Block& b : m_doc.blocks) {
            if (const auto* p = std::get_if<Paragraph>(&b)) {
                AddParagraph(cur, *p, reuseBlock);
                reuseBlock = false;
            } else {
                m_list = nullptr;
                AddTable(cur, std::get<Table>(b));
                reuseBlock = true;
                // An empty block right after a table takes no room in Qt's
                // layout: an empty paragraph there gets a block of its own.
                const size_t next = size_t(&b - m_doc.blocks.data()) + 1;
                if (next < m_doc.blocks.size()) {
                    const auto* p = std::get_if<Paragraph>(&m_doc.blocks[next]);
                    if (p && p->text().isEmpty() && std::none_of(p->runs.begin(), p->runs.end(), [](const Run& r) { return bool(r.picture); })) {
                        cur.insertBlock();
                        reuseBlock = true;
                    }
                }
            }
        }
    }

    QFont FontOf(const CharFormat& f) const
    {
        const QString family = f.fontFamily.isEmpty() ? m_doc.defaultFont : f.fontFamily;
        QFont font(family.isEmpty() ? m_target->defaultFont().family() : family);
        font.setPointSizeF(f.pointSize > 0 ? f.pointSize : 12.0);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        return font;
    }

    using Face = std::tuple<QString, double, bool, bool>;
    static Face FaceOf(const CharFormat& f) { return {f.fontFamily, f.pointSize, f.bold, f.italic}; }

    // The single-spacing pitch of one face and size, points; the few a text
    // uses are measured once.
    double PitchOf(const CharFormat& f)
    {
        const Face face = FaceOf(f);
        for (const auto& [known, pitch] : m_pitches)
            if (known == face)
                return pitch;
        const double pitch = MetricsOf(FontOf(f)).Pitch();
        if (m_pitches.size() < 32)
            m_pitches.emplace_back(face, pitch);
        return pitch;
    }

    // The single-spacing pitch of a paragraph, points: its largest font's.
    double PitchOf(const Paragraph& p)
    {
        double pitch = 0;
        const CharFormat* last = nullptr;
        for (const Run& r : p.runs) {
            if (r.picture || r.text.isEmpty() || (last && FaceOf(*last) == FaceOf(r.format)))
                continue;
            last = &r.format;
            pitch = std::max(pitch, PitchOf(r.format));
        }
        return pitch > 0 ? pitch : PitchOf(p.markFormat);
    }

    // Runs repeat a few formats over and over (bold, plain, bold...): the
    // last ones made are kept rather than made again for every run.
    const QTextCharFormat& CachedFormat(const CharFormat& f)
    {
        for (const auto& [model, made] : m_formats)
            if (model == f)
                return made;
        if (m_formats.size() >= 8)
            m_formats.erase(m_formats.begin());
        m_formats.emplace_back(f, CharFormatOf(f));
        return m_formats.back().second;
    }

    QTextCharFormat CharFormatOf(const CharFormat& f) const
    {
        QTextCharFormat cf;
        const QString family = f.fontFamily.isEmpty() ? m_doc.defaultFont : f.fontFamily;
        if (!family.isEmpty())
            cf.setFontFamilies(QStringList{family});
        cf.setFontPointSize(f.pointSize);
        // Qt measures glyphs at the whole pixel size nearest the point size (at
        // 96 per inch 11 pt becomes 15 px, 2 % wide), so lines would break and
        // runs end elsewhere than where a word processor and the printed page
        // put them. Spacing the letters by the ratio gives the true advances.
        const double px = f.pointSize * 96.0 / 72.0;
        const double whole = std::max(1.0, std::round(px));
        if (std::abs(px - whole) > 1e-6) {
            cf.setFontLetterSpacingType(QFont::PercentageSpacing);
            cf.setFontLetterSpacing(100.0 * px / whole);
        }
        cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
        cf.setFontItalic(f.italic);
        cf.setFontUnderline(f.underline);
        cf.setFontStrikeOut(f.strike);
        if (f.color.isValid())
            cf.setForeground(f.color);
        if (f.background.isValid())
            cf.setBackground(f.background);
        if (f.position == VerticalPosition::Superscript)
            cf.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (f.position == VerticalPosition::Subscript)
            cf.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (f.allCaps)
            cf.setFontCapitalization(QFont::AllUppercase);
        else if (f.smallCaps)
            cf.setFontCapitalization(QFont::SmallCaps);
        return cf;
    }

    // Tab stops count from the paragraph's left edge in RTF, from where each
    // line starts in QTextDocument, and a block has one list of stops for all
    // its lines. Under a first-line indent the first line starts elsewhere than
    // the others: the block gets the stops as the first line counts them, and
    // keeps those of the later lines for PlaceTabStops. A hanging indent is a
    // stop of its own ("1.<tab>text" lines up the text at the indent), and past
    // the last stop the default stops go on from the paragraph's edge, not
    // from the line's.
    void SetTabs(QTextBlockFormat& bf, const ParaFormat& f, double left, bool hasTab) const
    {
        if (!hasTab)
            return;
        std::vector<TabStop> stops = f.tabs;
        if (f.firstIndent < 0 && f.leftIndent > 0
            && std::none_of(stops.begin(), stops.end(), [&](const TabStop& t) { return t.position == f.leftIndent; })) {
            TabStop hanging;
            hanging.position = f.leftIndent;
            stops.insert(std::lower_bound(stops.begin(), stops.end(), hanging.position,
                                          [](const TabStop& t, int p) { return t.position < p; }),
                         hanging);
        }
        const int step = std::max(m_doc.defaultTab, 15);
        const int from = stops.empty() ? 0 : stops.back().position;
        for (int k = from / step + 1, n = 0; n < kDefaultStops; ++k, ++n) {
            TabStop stop;
            stop.position = k * step;
            stops.push_back(stop);
        }
        const double indent = ToUnits(f.firstIndent);
        const QVariant leaders = TabsFrom(bf, stops, left + indent);
        if (leaders.isValid())
            bf.setProperty(kTabLeadersProperty, leaders);
        if (indent == 0)
            return;
        QTextBlockFormat later;
        const QVariant laterLeaders = TabsFrom(later, stops, left);
        QVariantList alternate{later.property(QTextFormat::TabPositions), laterLeaders};
        bf.setProperty(kAlternateTabsProperty, alternate);
    }

    // The stops as a line starting at lineStart (layout units) counts them,
    // set on bf; the leaders of the stops set, or nothing when none has one.
    static QVariant TabsFrom(QTextBlockFormat& bf, const std::vector<TabStop>& stops, double lineStart)
    {
        QList<QTextOption::Tab> tabs;
        QList<int> leaders;
        bool anyLeader = false;
        for (const TabStop& t : stops) {
            QTextOption::Tab tab;
            tab.position = ToUnits(t.position) - lineStart;
            if (tab.position <= 0)
                continue;
            switch (t.kind) {
            case TabKind::Left: tab.type = QTextOption::LeftTab; break;
            case TabKind::Right: tab.type = QTextOption::RightTab; break;
            case TabKind::Center: tab.type = QTextOption::CenterTab; break;
            case TabKind::Decimal:
                // The templates write amounts the Spanish way.
                tab.type = QTextOption::DelimiterTab;
                tab.delimiter = u',';
                break;
            }
            // Text set against a stop at the right margin must not wrap for
            // ending at the line's end (Qt scales stops by the device's
            // 96.01 per inch and counts the last glyph's bearing): such stops
            // move in by half a millimetre.
            if (t.kind != TabKind::Left)
                tab.position -= 2.0;
            tabs << tab;
            leaders << int(t.leader);
            anyLeader = anyLeader || t.leader != TabLeader::None;
        }
        bf.setTabPositions(tabs);
        return anyLeader ? QVariant::fromValue(leaders) : QVariant();
    }

    QTextBlockFormat BlockFormatOf(const ParaFormat& f, bool listItem, double pitch, bool hasTab) const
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
        if (pitch > 0) {
            // Lines a word processor's distance apart, not Qt's own line height
            // (whole device pixels of ascent and descent, without the line gap).
            bf.setLineHeight(LinePitch(pitch, f.lineSpacing, f.lineMultiple) * 96.0 / 72.0, QTextBlockFormat::FixedHeight);
            bf.setProperty(kLineSpacingProperty, QVariantList{f.lineSpacing, f.lineMultiple});
        } else if (f.lineSpacing != 0) {
            // Pictures set their own line height: spacing only adds to it.
            if (f.lineMultiple)
                bf.setLineHeight(std::abs(f.lineSpacing) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else
                bf.setLineHeight(ToUnits(std::abs(f.lineSpacing)), QTextBlockFormat::MinimumHeight);
        }
        SetTabs(bf, f, left, hasTab);
        if (!f.bars.empty()) {
            QVariantList bars;
            for (int b : f.bars)
                bars << ToUnits(b);
            bf.setProperty(kBarTabsProperty, bars);
        }
        if (f.pageBreakBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (f.columns > 1)
            bf.setProperty(kColumnsProperty, QVariantList{f.columns, ToUnits(f.columnGap), f.columnRule,
                                                          f.columnBreakBefore, bf.rightMargin()});
        return bf;
    }

    void AddParagraph(QTextCursor& cur, const Paragraph& p, bool reuseBlock, bool inCell = false)
    {
        const bool listItem = p.format.list != ListKind::None && !inCell;
        const bool pictures = std::any_of(p.runs.begin(), p.runs.end(), [](const Run& r) { return bool(r.picture); });
        const bool hasTab = std::any_of(p.runs.begin(), p.runs.end(), [](const Run& r) { return r.text.contains(u'\t'); });
        QTextBlockFormat bf = BlockFormatOf(p.format, listItem, pictures ? 0.0 : PitchOf(p), hasTab);
        if (inCell) // a break inside a cell breaks no page
            bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        const QTextCharFormat first = CachedFormat(p.runs.empty() ? p.markFormat : p.runs.front().format);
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
            if (r.text.contains(u'\n'))
                cur.insertText(QString(r.text).replace(u'\n', QChar(0x2028)), CachedFormat(r.format));
            else
                cur.insertText(r.text, CachedFormat(r.format));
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
        const double gap = ToUnits(std::max(row.gap, 0));
        // At the sides the cell's own padding, else the row's, else the gap.
        // Above and below the text the word processor keeps every cell of the
        // row level: each takes the largest padding any of them has there.
        auto pad = [](int own, int given, double otherwise) {
            return own >= 0 ? ToUnits(own) : given >= 0 ? ToUnits(given) : otherwise;
        };
        cf.setLeftPadding(pad(cell.padLeft, row.padLeft, gap));
        cf.setRightPadding(pad(cell.padRight, row.padRight, gap));
        double top = 0, bottom = 0;
        for (const Cell& each : row.cells) {
            top = std::max(top, pad(each.padTop, row.padTop, 0));
            bottom = std::max(bottom, pad(each.padBottom, row.padBottom, 0));
        }
        cf.setTopPadding(top);
        cf.setBottomPadding(bottom);
        if (cell.shading.isValid())
            cf.setBackground(cell.shading);
        switch (cell.vertical) {
        case CellAlign::Top: break;
        case CellAlign::Center: cf.setVerticalAlignment(QTextCharFormat::AlignMiddle); break;
        case CellAlign::Bottom: cf.setVerticalAlignment(QTextCharFormat::AlignBottom); break;
        }
        if (row.height != 0) {
            cf.setProperty(kRowHeightProperty, ToUnits(row.height));
            cf.setProperty(kCellAlignProperty, int(cell.vertical));
        }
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
        switch (t.rows.front().alignment) {
        case Align::Center: tf.setAlignment(Qt::AlignHCenter); break;
        case Align::Right: tf.setAlignment(Qt::AlignRight); break;
        default:
            // \trleft is where the first cell's text starts: its border lies
            // half the cell gap further left, as does every column edge.
            tf.setAlignment(Qt::AlignLeft);
            tf.setLeftMargin(ToUnits(t.rows.front().left - std::max(t.rows.front().gap, 0)));
            break;
        }
        QList<QTextLength> widths;
        int previous = grid ? widest->left : base;
        for (int edge : columns) {
            widths << QTextLength(QTextLength::FixedLength, ToUnits(std::max(edge - previous, 15)));
            previous = edge;
        }
        tf.setColumnWidthConstraints(widths);

        // Where each cell of each row lies in the grid: its first and last column.
        const int nrows = int(t.rows.size()), ncols = int(columns.size());
        std::vector<std::vector<std::pair<int, int>>> spans(t.rows.size());
        for (int r = 0; r < nrows; ++r) {
            const Row& row = t.rows[size_t(r)];
            int column = 0;
            for (size_t c = 0; c < row.cells.size() && column < ncols; ++c) {
                int lastColumn = column;
                if (!grid) {
                    const auto at = std::lower_bound(columns.begin(), columns.end(), rowEdges[size_t(r)][c]);
                    lastColumn = std::clamp(int(at - columns.begin()), column, ncols - 1);
                }
                spans[size_t(r)].emplace_back(column, lastColumn);
                column = lastColumn + 1;
            }
        }

        // Merged cells: a run of \clmrg joins the cell before it, a run of
        // \clvmrg below a cell the one above (same first column). A merge
        // without its first cell stays a cell of its own. Each grid slot
        // belongs to one cell; a merge that would overlap another is dropped.
        struct Placed { int row, column, rows, columns; size_t cell; };
        std::vector<Placed> placed;
        std::vector<int> owner(size_t(nrows) * size_t(ncols), -1);
        std::vector<std::vector<bool>> hidden(t.rows.size());
        for (int r = 0; r < nrows; ++r)
            hidden[size_t(r)].assign(t.rows[size_t(r)].cells.size(), false);
        for (int r = 0; r < nrows; ++r) {
            const Row& row = t.rows[size_t(r)];
            for (size_t c = 0; c < spans[size_t(r)].size(); ++c) {
                if (hidden[size_t(r)][c])
                    continue;
                const int first = spans[size_t(r)][c].first;
                int last = spans[size_t(r)][c].second;
                size_t next = c + 1;
                if (row.cells[c].mergeRight == Merge::First)
                    for (; next < spans[size_t(r)].size() && row.cells[next].mergeRight == Merge::Continue; ++next)
                        last = spans[size_t(r)][next].second;
                int height = 1;
                if (row.cells[c].mergeDown == Merge::First) {
                    for (int below = r + 1; below < nrows; ++below) {
                        const auto& bs = spans[size_t(below)];
                        const auto it = std::find_if(bs.begin(), bs.end(), [&](const auto& s) { return s.first == first; });
                        const size_t bc = size_t(it - bs.begin());
                        if (it == bs.end() || t.rows[size_t(below)].cells[bc].mergeDown != Merge::Continue)
                            break;
                        ++height;
                    }
                }
                bool free = true;
                for (int rr = r; rr < r + height && free; ++rr)
                    for (int cc = first; cc <= last && free; ++cc)
                        free = owner[size_t(rr) * size_t(ncols) + size_t(cc)] < 0;
                if (!free) {
                    last = spans[size_t(r)][c].second;
                    height = 1;
                    next = c + 1;
                    if (owner[size_t(r) * size_t(ncols) + size_t(first)] >= 0)
                        continue;
                }
                for (size_t h = c + 1; h < next; ++h)
                    hidden[size_t(r)][h] = true;
                for (int rr = r; rr < r + height; ++rr) {
                    for (int cc = first; cc <= last; ++cc)
                        owner[size_t(rr) * size_t(ncols) + size_t(cc)] = int(placed.size());
                    if (rr > r) {
                        const auto& bs = spans[size_t(rr)];
                        for (size_t bc = 0; bc < bs.size(); ++bc)
                            if (bs[bc].first >= first && bs[bc].second <= last)
                                hidden[size_t(rr)][bc] = true;
                    }
                }
                placed.push_back({r, first, height, last - first + 1, c});
            }
        }

        QTextTable* table = cur.insertTable(nrows, ncols, tf);
        for (const Placed& p : placed)
            if (p.rows > 1 || p.columns > 1)
                table->mergeCells(p.row, p.column, p.rows, p.columns);
        for (const Placed& p : placed) {
            const Row& row = t.rows[size_t(p.row)];
            QTextTableCell cell = table->cellAt(p.row, p.column);
            cell.setFormat(CellFormatOf(row, p.cell));
            QTextCursor cc = cell.firstCursorPosition();
            bool reuse = true;
            for (const Paragraph& para : row.cells[p.cell].paragraphs) {
                AddParagraph(cc, para, reuse, true);
                reuse = false;
            }
        }
        cur = table->lastCursorPosition();
        cur.movePosition(QTextCursor::NextBlock);
    }

    const Document& m_doc;
    QTextDocument* m_target;
    QTextList* m_list = nullptr;
    int m_pictures = 0;
    std::vector<std::pair<CharFormat, QTextCharFormat>> m_formats;
    std::vector<std::pair<Face, double>> m_pitches;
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

namespace rtf {

namespace {

// The height a cell's content takes, padding included, layout units.
double CellContentHeight(QTextDocument* doc, const QTextTableCell& cell, const QTextTableCellFormat& cf)
{
    auto* layout = doc->documentLayout();
    double height = 0;
    const QTextBlock last = cell.lastCursorPosition().block();
    for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
        height += layout->blockBoundingRect(b).height();
        if (b == last)
            break;
    }
    return height + cf.topPadding() + cf.bottomPadding();
}

void RowHeightsOf(QTextDocument* doc, QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        RowHeightsOf(doc, child);
        auto* table = qobject_cast<QTextTable*>(child);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            const QTextTableCell head = table->cellAt(r, 0);
            const QVariant wanted = head.format().property(kRowHeightProperty);
            if (!wanted.isValid())
                continue;
            const double target = std::abs(wanted.toDouble());
            double natural = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() == r && cell.column() == c && cell.rowSpan() == 1)
                    natural = std::max(natural, CellContentHeight(doc, cell, cell.format().toTableCellFormat()));
            }
            const bool exact = wanted.toDouble() < 0;
            const double extra = target - natural;
            if (extra <= 0.5 && !exact)
                continue;
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c || cell.rowSpan() != 1)
                    continue;
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const double room = target - CellContentHeight(doc, cell, cf);
                if (room <= 0)
                    continue;
                const auto align = CellAlign(cf.intProperty(kCellAlignProperty));
                const double above = align == CellAlign::Bottom ? room : align == CellAlign::Center ? room / 2 : 0;
                cf.setTopPadding(cf.topPadding() + above);
                cf.setBottomPadding(cf.bottomPadding() + room - above);
                // The room is placed by hand: Qt must not align the text again.
                cf.setVerticalAlignment(QTextCharFormat::AlignNormal);
                cell.setFormat(cf);
            }
        }
    }
}

bool HasTab(const QString& text, const QTextLine& line)
{
    return text.mid(line.textStart(), line.textLength()).contains(u'\t');
}

struct Stops {
    QList<QTextOption::Tab> tabs;
    QList<int> leaders; // empty: none has one
    int LeaderAt(qsizetype i) const { return i < leaders.size() ? leaders[i] : 0; }
};

Stops StopsOf(const QVariant& tabs, const QVariant& leaders)
{
    Stops s;
    for (const QVariant& t : tabs.toList())
        s.tabs << t.value<QTextOption::Tab>();
    if (leaders.isValid())
        s.leaders = leaders.value<QList<int>>();
    return s;
}

// Both lists in one, for a block whose first line and later lines hold tabs.
Stops Merged(const Stops& a, const Stops& b)
{
    Stops m;
    qsizetype i = 0, j = 0;
    bool anyLeader = false;
    while (i < a.tabs.size() || j < b.tabs.size()) {
        const bool fromA = j >= b.tabs.size() || (i < a.tabs.size() && a.tabs[i].position <= b.tabs[j].position);
        const QTextOption::Tab t = fromA ? a.tabs[i] : b.tabs[j];
        const int leader = fromA ? a.LeaderAt(i++) : b.LeaderAt(j++);
        if (!m.tabs.isEmpty() && std::abs(m.tabs.back().position - t.position) < 0.01)
            continue;
        m.tabs << t;
        m.leaders << leader;
        anyLeader = anyLeader || leader != 0;
    }
    if (!anyLeader)
        m.leaders.clear();
    return m;
}

void SetStops(const QTextBlock& b, const Stops& stops, const QVariant& alternate)
{
    QTextBlockFormat bf = b.blockFormat();
    bf.setTabPositions(stops.tabs);
    if (stops.leaders.isEmpty())
        bf.clearProperty(kTabLeadersProperty);
    else
        bf.setProperty(kTabLeadersProperty, QVariant::fromValue(stops.leaders));
    bf.setProperty(kAlternateTabsProperty, alternate);
    QTextCursor(b).setBlockFormat(bf);
}

// Whether every tab of the laid-out block went to the stop its own line's
// list gives it.
bool TabsWhereTheySay(QTextDocument* doc, const QTextBlock& b, const Stops& first, const Stops& later)
{
    doc->documentLayout()->blockBoundingRect(b); // lays the block out again
    const QTextLayout* layout = b.layout();
    const QList<QTextOption::Tab> taken = b.blockFormat().tabPositions();
    const QString text = b.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QList<QTextOption::Tab>& own = i == 0 ? first.tabs : later.tabs;
        for (int p = line.textStart(); p < line.textStart() + line.textLength(); ++p) {
            if (text[p] != u'\t')
                continue;
            const double x = line.cursorToX(p) - line.x();
            const QTextOption::Tab* want = StopAfter(own, x);
            const QTextOption::Tab* got = StopAfter(taken, x);
            if (bool(want) != bool(got) || (want && !(*want == *got)))
                return false;
        }
    }
    return true;
}

// What each line of a laid-out block holds, points: the largest ascent (with
// the line gap, which a word processor sets above the text) and descent of its
// fonts, and the smallest single-spacing pitch among them. Faces are measured
// once per pass.
struct LineFonts {
    double ascent = 0, descent = 0, smallest = 0;
    double Pitch() const { return ascent + descent; }
};

class LineMeasure {
public:
    explicit LineMeasure(const QTextDocument* doc) : m_default(doc->defaultFont()) {}

    // Empty where a picture sets a line's height.
    std::vector<LineFonts> Of(const QTextBlock& b)
    {
        const QTextLayout* layout = b.layout();
        std::vector<std::pair<int, int>> lines;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.emplace_back(line.textStart(), line.textStart() + line.textLength());
        }
        std::vector<LineFonts> fonts(lines.size());
        const int base = b.position();
        size_t firstLine = 0; // fragments come in order: the lines before them are done
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat())
                return {};
            const LineMetrics m = MetricsOf(cf.font().resolve(m_default));
            const int start = frag.position() - base, end = start + frag.length();
            while (firstLine < lines.size() && lines[firstLine].second <= start)
                ++firstLine;
            for (size_t i = firstLine; i < lines.size() && lines[i].first < end; ++i)
                Add(fonts[i], m);
        }
        // A line without text (an empty paragraph) takes the paragraph mark's font.
        const LineMetrics mark = MetricsOf(b.charFormat().font().resolve(m_default));
        for (LineFonts& f : fonts)
            if (f.Pitch() <= 0)
                Add(f, mark);
        return fonts;
    }

private:
    static void Add(LineFonts& f, const LineMetrics& m)
    {
        const double pitch = m.Pitch();
        f.smallest = f.Pitch() > 0 ? std::min(f.smallest, pitch) : pitch;
        f.ascent = std::max(f.ascent, m.ascent + m.gap);
        f.descent = std::max(f.descent, m.descent);
    }

    LineMetrics MetricsOf(const QFont& font)
    {
        for (const auto& [known, metrics] : m_known)
            if (known == font)
                return metrics;
        const LineMetrics metrics = rtf::MetricsOf(font);
        if (m_known.size() < 32)
            m_known.emplace_back(font, metrics);
        return metrics;
    }

    QFont m_default;
    std::vector<std::pair<QFont, LineMetrics>> m_known;
};

// A line's height, its baseline below its top and the part of its height
// below the text that may hang past a page's end, points, under \sl and
// \slmult as a word processor sets them: the extra of "at least" above the
// text; that of a multiple below it (where a page holds it or not), and above
// it on later lines by the multiple of what the line's largest font adds to
// its smallest; an exact height with the baseline at four fifths of it.
struct LineHeight {
    double height, ascent, overhang;
};

LineHeight HeightOf(const LineFonts& f, int lineSpacing, bool multiple, bool firstLine)
{
    const double pitch = f.Pitch();
    if (lineSpacing == 0)
        return {pitch, f.ascent, 0};
    if (multiple) {
        const double m = std::abs(lineSpacing) / 240.0;
        if (m < 1)
            return {pitch * m, f.ascent * m, 0};
        const double above = firstLine ? 0.0 : (m - 1) * (pitch - f.smallest);
        return {pitch + (m - 1) * f.smallest + above, f.ascent + above, (m - 1) * f.smallest};
    }
    const double twips = std::abs(lineSpacing) / 20.0;
    if (lineSpacing < 0)
        return {twips, twips * 0.8, 0};
    const double height = std::max(pitch, twips);
    return {height, f.ascent + height - pitch, 0};
}

// Whether a block follows the one before it in the same frame or table cell.
bool SameFlow(const QTextBlock& previous, const QTextBlock& b, QTextFrame* frame)
{
    if (!previous.isValid() || QTextCursor(previous).currentFrame() != frame)
        return false;
    const auto* table = qobject_cast<QTextTable*>(frame);
    return !table || table->cellAt(previous.position()) == table->cellAt(b.position());
}

// The line boxes of a block whose format FitLinePitches had no need to change.
struct LineBoxData : QTextBlockUserData {
    explicit LineBoxData(QVariantList b) : boxes(std::move(b)) {}
    QVariantList boxes;
};

// A block's own space before and after and line height, as ToTextDocument set
// them (FitLinePitches changes them and keeps these).
struct OwnSpacing {
    double before, after, lineHeight;
};

OwnSpacing OwnSpacingOf(const QTextBlockFormat& bf)
{
    const QVariantList kept = bf.property(kFirstLineProperty).toList();
    if (kept.size() == 3)
        return {kept[0].toDouble(), kept[1].toDouble(), kept[2].toDouble()};
    return {bf.topMargin(), bf.bottomMargin(), bf.lineHeight()};
}

} // namespace

void FitLinePitches(QTextDocument* document)
{
    LineMeasure measure(document);
    std::vector<std::pair<QTextBlock, QTextBlockFormat>> changes;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const QVariantList spacing = bf.property(kLineSpacingProperty).toList();
        if (spacing.size() != 2) {
            // A paragraph holding a picture keeps Qt's line heights; in the
            // flow it still takes the space after above it as well as its own.
            const QTextBlock previous = b.previous();
            if (!SameFlow(previous, b, QTextCursor(b).currentFrame()))
                continue;
            const OwnSpacing own = OwnSpacingOf(bf);
            QTextBlockFormat fitted = bf;
            fitted.setProperty(kFirstLineProperty, QVariantList{own.before, own.after, own.lineHeight});
            fitted.setTopMargin(own.before + OwnSpacingOf(previous.blockFormat()).after);
            if (fitted != bf)
                changes.emplace_back(b, fitted);
            continue;
        }
        document->documentLayout()->blockBoundingRect(b); // Qt lays out lazily: the block's lines now
        const QTextLayout* layout = b.layout();
        if (!layout || layout->lineCount() < 1
            || bf.lineHeightType() != QTextBlockFormat::FixedHeight)
            continue;
        const std::vector<LineFonts> lines = measure.Of(b);
        if (lines.size() != size_t(layout->lineCount()))
            continue;
        const int lineSpacing = spacing[0].toInt();
        const bool multiple = spacing[1].toBool();
        const OwnSpacing own = OwnSpacingOf(bf);
        // Qt keeps the larger of a block's top margin and the bottom margin of
        // the block before it, where a word processor adds the two; and it
        // gives none to the first block of a frame or table cell, nor to the
        // one after a table, where a word processor keeps the space before:
        // that goes into the block, above its first line. Nor does it keep the
        // space after of a cell's last block or of the one before a table:
        // that goes into the block below its last line.
        const QTextBlock previous = b.previous(), next = b.next();
        QTextFrame* frame = QTextCursor(b).currentFrame();
        const bool inFlow = SameFlow(previous, b, frame);
        const bool inCell = qobject_cast<QTextTable*>(frame) != nullptr;
        const bool flowsOn = next.isValid() && SameFlow(b, next, QTextCursor(next).currentFrame());
        const bool trails = inCell ? !flowsOn : next.isValid() && QTextCursor(next).currentFrame() != frame;
        const double lead = inFlow ? 0.0 : own.before;
        constexpr double kUnitsPerPoint = 96.0 / 72.0;
        QVariantList boxes;
        double y = lead;
        for (size_t i = 0; i < lines.size(); ++i) {
            const LineHeight h = HeightOf(lines[i], lineSpacing, multiple, i == 0);
            boxes << y << h.height * kUnitsPerPoint << h.ascent * kUnitsPerPoint << h.overhang * kUnitsPerPoint;
            y += h.height * kUnitsPerPoint;
        }
        if (trails)
            y += own.after;
        // Every line of a block is one height in Qt, cut to its fixed point:
        // the block as tall as its lines together, and each line where its
        // share of that puts it.
        const double each = std::floor(y / double(lines.size()) * 64 + 1e-6) / 64;
        const double scale = y > 0 ? each * double(lines.size()) / y : 1.0;
        for (qsizetype k = 0; k < boxes.size(); k += 4) {
            boxes[k] = boxes[k].toDouble() * scale;
            boxes[k + 1] = boxes[k + 1].toDouble() * scale;
        }
        const double above = inFlow ? OwnSpacingOf(previous.blockFormat()).after : 0.0;
        const double top = inFlow ? own.before + above : 0.0;
        // Where Qt gives the block its height and spaces already, the boxes go
        // in its user data: a format changed would lay it out again.
        const bool asQtHasIt = !bf.hasProperty(kFirstLineProperty) && lead == 0 && !(trails && own.after > 0)
                               && std::floor(bf.lineHeight() * 64) / 64 == each
                               && (inFlow ? std::max(bf.topMargin(), above) == top : bf.topMargin() == 0);
        if (asQtHasIt) {
            b.setUserData(new LineBoxData(std::move(boxes)));
            continue;
        }
        b.setUserData(nullptr);
        QTextBlockFormat fitted = bf;
        fitted.setProperty(kFirstLineProperty, QVariantList{own.before, own.after, own.lineHeight});
        fitted.setProperty(kLineBoxesProperty, boxes);
        fitted.setLineHeight(each, QTextBlockFormat::FixedHeight);
        fitted.setTopMargin(top);
        fitted.setBottomMargin(trails ? 0.0 : own.after);
        if (fitted != bf)
            changes.emplace_back(b, fitted);
    }
    if (changes.empty())
        return;
    // One edit: the layout runs again once over all the blocks changed (block
    // by block, Qt leaves some past a table without their lines).
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const auto& [b, bf] : changes) {
        QTextCursor at(b);
        at.setBlockFormat(bf);
    }
    edit.endEditBlock();
}

LineBox LineBoxOf(const QTextBlock& block, int line)
{
    const QTextLayout* layout = block.layout();
    if (!layout || line < 0 || line >= layout->lineCount())
        return {};
    const QTextLine l = layout->lineAt(line);
    const QTextBlockFormat bf = block.blockFormat();
    QVariantList boxes = bf.property(kLineBoxesProperty).toList();
    if (boxes.isEmpty())
        if (const auto* data = dynamic_cast<const LineBoxData*>(block.userData()))
            boxes = data->boxes;
    if (boxes.size() == qsizetype(layout->lineCount()) * 4) {
        const qsizetype at = qsizetype(line) * 4;
        return {boxes[at].toDouble(), boxes[at + 1].toDouble(), boxes[at + 2].toDouble(), boxes[at + 3].toDouble()};
    }
    // A line of fixed pitch takes that pitch, not Qt's box of its font (a
    // little taller): it ends where the next line starts. Qt advances by the
    // pitch in its fixed point (1/64, cut off).
    const bool fixed = bf.lineHeightType() == QTextBlockFormat::FixedHeight && bf.lineHeight() > 0;
    return {l.y(), fixed ? std::floor(bf.lineHeight() * 64) / 64 : l.height(), l.ascent(), 0};
}

double SpaceBeforeOf(const QTextBlock& block)
{
    return OwnSpacingOf(block.blockFormat()).before;
}

const QTextOption::Tab* StopAfter(const QList<QTextOption::Tab>& tabs, double x)
{
    for (const QTextOption::Tab& t : tabs)
        if (t.position > x + 0.01)
            return &t;
    return nullptr;
}

void PlaceTabStops(QTextDocument* document)
{
    std::vector<QTextBlock> candidates;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const QVariantList alternate = b.blockFormat().property(kAlternateTabsProperty).toList();
        const QTextLayout* layout = b.layout();
        if (alternate.size() != 2 || !layout || layout->lineCount() < 2)
            continue;
        const QString text = b.text();
        for (int i = 1; i < layout->lineCount(); ++i)
            if (HasTab(text, layout->lineAt(i))) {
                candidates.push_back(b);
                break;
            }
    }
    for (const QTextBlock& b : candidates) {
        const QTextBlockFormat bf = b.blockFormat();
        const QVariant alternate = bf.property(kAlternateTabsProperty);
        const Stops first = StopsOf(bf.property(QTextFormat::TabPositions), bf.property(kTabLeadersProperty));
        const QVariantList laterList = alternate.toList();
        const Stops later = StopsOf(laterList[0], laterList[1]);
        // The later lines' stops alone where the first line has no tab, else
        // both lists in one where no tab then goes to a stop of the other's.
        SetStops(b, HasTab(b.text(), b.layout()->lineAt(0)) ? Merged(first, later) : later, QVariant());
        if (!TabsWhereTheySay(document, b, first, later))
            SetStops(b, first, alternate);
    }
}

void ApplyRowHeights(QTextDocument* document)
{
    RowHeightsOf(document, document->rootFrame());
}

bool ColumnsOf(const QTextBlockFormat& format, double textWidth, Columns* out)
{
    const QVariantList v = format.property(kColumnsProperty).toList();
    if (v.size() != 5 || textWidth <= 0)
        return false;
    Columns c;
    c.count = std::clamp(v[0].toInt(), 1, kMaxColumns);
    // Each column keeps at least a tenth of an inch: a gap too wide for the
    // text narrows to what leaves them that.
    c.gap = std::clamp(v[1].toDouble(), 0.0, std::max(0.0, (textWidth - c.count * 9.6) / std::max(1, c.count - 1)));
    c.width = std::max(1.0, (textWidth - (c.count - 1) * c.gap) / c.count);
    c.rule = v[2].toBool();
    c.breakBefore = v[3].toBool();
    c.rightMargin = v[4].toDouble();
    if (out)
        *out = c;
    return c.count > 1;
}

void ApplyColumnWidths(QTextDocument* document)
{
    const double width = document->textWidth();
    QTextCursor cur(document);
    bool editing = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        Columns c;
        if (!ColumnsOf(block.blockFormat(), width, &c))
            continue;
        const double right = c.rightMargin + (width - c.width);
        if (std::abs(block.blockFormat().rightMargin() - right) < 0.01)
            continue;
        if (!editing)
            cur.beginEditBlock(), editing = true;
        QTextBlockFormat bf = block.blockFormat();
        bf.setRightMargin(right);
        cur.setPosition(block.position());
        cur.setBlockFormat(bf);
    }
    if (editing)
        cur.endEditBlock();
}

} // namespace rtf
