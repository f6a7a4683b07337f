#include "textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#ifdef ZREPORT_HAVE_RTF
#include "rtf/document.h"
#include "rtf/textdocument.h"
#endif
#include <map>

namespace report::detail {

namespace {

QPaintDevice* LayoutDevice()
{
    // 96 per inch: 3779.53 dots per metre.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &device;
}

bool IsBreakChar(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QChar(0xFFFC);
}

QImage ImageOf(QTextDocument& doc, const QString& name, QByteArray* bytes)
{
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(name));
    QImage img;
    if (res.typeId() == QMetaType::QByteArray) {
        *bytes = res.toByteArray();
        img.loadFromData(*bytes);
    } else if (res.typeId() == QMetaType::QImage) {
        img = res.value<QImage>();
    } else if (res.typeId() == QMetaType::QPixmap) {
        img = res.value<QPixmap>().toImage();
    }
    return img;
}

void AddRun(std::vector<PageItem>& items, const QString& objectName, const QString& text, const TextStyle& style,
            double x1, double x2, double top, double height, double ascent)
{
    PageItem it;
    it.kind = ItemKind::Text;
    it.objectName = objectName;
    it.text = text;
    it.style = style;
    it.rect = QRectF(x1 * kMmPerUnit, top * kMmPerUnit, std::max(0.0, x2 - x1) * kMmPerUnit, height * kMmPerUnit);
    it.baseline = ascent * kMmPerUnit;
    items.push_back(std::move(it));
}

// Where a laid-out line prints: its box and the baseline within it. The box's
// height is what a page must hold of the line; pitch runs on to where the next
// line starts (further under a multiple spacing, whose extra may hang past
// the end of a page).
struct LineBox {
    double top, height, ascent, pitch;
    // Where a later line's tabs went to its block's first-line stops: from
    // each position on, how far its text moves to the stop the later lines
    // count (ascending positions), and those stops and their leaders.
    std::vector<std::pair<int, double>> shifts = {};
    QList<QTextOption::Tab> stops = {};
    QList<int> leaders = {};
};

double ShiftAt(const LineBox& box, int position)
{
    double dx = 0;
    for (const auto& [from, shift] : box.shifts) {
        if (position < from)
            break;
        dx = shift;
    }
    return dx;
}

// Qt has one list of tab stops for all the lines of a block. Where the first
// line of a paragraph with a first-line indent needs stops that its later
// lines must skip, the block keeps the first line's (rtf::PlaceTabStops) and
// the later lines' text after each tab moves here to the stop those lines
// count: left, right, centred or decimal, from where the tab starts.
#ifdef ZREPORT_HAVE_RTF
void ShiftLaterTabs(LineBox& box, const QString& text, const QTextLine& line, const QList<QTextOption::Tab>& stops)
{
    const int end = line.textStart() + line.textLength();
    const double origin = line.x();
    double dx = 0;
    for (int p = line.textStart(); p < end; ++p) {
        if (text[p] != QLatin1Char('\t'))
            continue;
        int next = p + 1;
        while (next < end && text[next] != QLatin1Char('\t'))
            ++next;
        const double start = line.cursorToX(p) - origin + dx;
        const double landed = line.cursorToX(p + 1) - origin;
        const double width = line.cursorToX(next) - line.cursorToX(p + 1);
        const QTextOption::Tab* stop = rtf::StopAfter(stops, start);
        if (!stop)
            continue;
        double to = stop->position;
        if (stop->type == QTextOption::RightTab) {
            to -= width;
        } else if (stop->type == QTextOption::CenterTab) {
            to -= width / 2;
        } else if (stop->type == QTextOption::DelimiterTab) {
            const int d = int(text.indexOf(stop->delimiter, p + 1));
            to -= d >= 0 && d < next ? line.cursorToX(d) - line.cursorToX(p + 1) : width;
        }
        dx = std::max(to, start) - landed;
        box.shifts.emplace_back(p + 1, dx);
    }
}
#endif

// Where line li of a block prints, the block's top at blockTop. Rich text
// read from RTF knows each line's box (rtf::LineBoxOf); elsewhere a line of
// fixed pitch takes that pitch, not Qt's box of its font (a little taller), in
// Qt's fixed point (1/64, cut off), so that it ends where the next line starts.
LineBox BoxOf(const QTextBlock& block, int li, double blockTop)
{
#ifdef ZREPORT_HAVE_RTF
    const rtf::LineBox box = rtf::LineBoxOf(block, li);
    return {blockTop + box.top, box.height - box.overhang, box.ascent, box.height};
#else
    const QTextLine line = block.layout()->lineAt(li);
    const QTextBlockFormat format = block.blockFormat();
    const bool fixed = format.lineHeightType() == QTextBlockFormat::FixedHeight && format.lineHeight() > 0;
    const double height = fixed ? std::floor(format.lineHeight() * 64) / 64 : line.height();
    return {blockTop + line.y(), height, line.ascent(), height};
#endif
}

// The paragraph's own space before and after, layout units.
std::pair<double, double> SpacingOf(const QTextBlock& block)
{
#ifdef ZREPORT_HAVE_RTF
    const QVariantList kept = block.blockFormat().property(rtf::kFirstLineProperty).toList();
    if (kept.size() == 3)
        return {kept[0].toDouble(), kept[1].toDouble()};
#endif
    return {block.blockFormat().topMargin(), block.blockFormat().bottomMargin()};
}

// The runs of text[a, b) on one laid-out line: pieces between tabs, and words
// where the line is justified.
void AddLineRuns(std::vector<PageItem>& items, const QString& objectName, const QString& text, int a, int b,
                 const TextStyle& style, const QTextLine& line, double left, const LineBox& box, bool byWord,
                 double raise = 0)
{
    int start = a;
    auto flush = [&](int end) {
        int s = start, e = end;
        while (s < e && (text[s].isSpace() || IsBreakChar(text[s])))
            ++s;
        while (e > s && (text[e - 1].isSpace() || IsBreakChar(text[e - 1])))
            --e;
        if (s < e)
            AddRun(items, objectName, text.mid(s, e - s), style, left + line.cursorToX(s) + ShiftAt(box, s),
                   left + line.cursorToX(e) + ShiftAt(box, s), box.top, box.height, box.ascent - raise);
    };
    for (int p = a; p < b; ++p) {
        const QChar c = text[p];
        if (c == QLatin1Char('\t') || (byWord && c == QLatin1Char(' '))) {
            flush(p);
            start = p + 1;
        }
    }
    flush(b);
}

// Upper case letter by letter, so that positions in the text stay where they were.
QString UpperInPlace(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

// The runs of one fragment on one line as they print: capitals for all caps,
// small capitals as upper case at the smaller size Qt laid them out with,
// superscript and subscript at Qt's reduced size above or below the baseline.
void AddFragmentRuns(std::vector<PageItem>& items, const QString& objectName, const QString& text, int a, int b,
                     const QTextCharFormat& cf, TextStyle style, const QTextLine& line, double left,
                     const LineBox& box, bool byWord)
{
    double raise = 0;
    const auto valign = cf.verticalAlignment();
    if (valign == QTextCharFormat::AlignSuperScript || valign == QTextCharFormat::AlignSubScript) {
        const int whole = int(std::lround(style.pointSize));
        style.pointSize = std::max(1, whole * 2 / 3);
        const double height = style.pointSize * 96.0 / 72.0 * 1.15;
        raise = valign == QTextCharFormat::AlignSuperScript ? height / 2 : -height / 6;
    }
    const QFont::Capitalization caps = cf.fontCapitalization();
    if (caps == QFont::AllUppercase) {
        AddLineRuns(items, objectName, UpperInPlace(text), a, b, style, line, left, box, byWord, raise);
        return;
    }
    if (caps != QFont::SmallCaps) {
        AddLineRuns(items, objectName, text, a, b, style, line, left, box, byWord, raise);
        return;
    }
    const QString upper = UpperInPlace(text);
    TextStyle small = style;
    small.pointSize = style.pointSize * 0.7; // QFont's small capitals
    for (int s = a; s < b;) {
        const bool lower = text[s].isLower();
        int e = s + 1;
        while (e < b && text[e].isLower() == lower)
            ++e;
        AddLineRuns(items, objectName, upper, s, e, lower ? small : style, line, left, box, byWord, raise);
        s = e;
    }
}

// The leader of a tab that ends at x (layout units from the line's start):
// dots, hyphens or a rule from where the tab starts to where the text goes on.
void AddLeaders(std::vector<PageItem>& items, const QString& objectName, const QString& text, int a, int b,
                const QTextBlock& block, const QTextLine& line, const QTextCharFormat& cf, const QColor& color,
                double left, const LineBox& box)
{
#ifndef ZREPORT_HAVE_RTF
    Q_UNUSED(items); Q_UNUSED(objectName); Q_UNUSED(text); Q_UNUSED(a); Q_UNUSED(b); Q_UNUSED(block);
    Q_UNUSED(line); Q_UNUSED(cf); Q_UNUSED(color); Q_UNUSED(left); Q_UNUSED(box);
#else
    const bool shifted = !box.shifts.empty();
    const QVariant leaders = block.blockFormat().property(rtf::kTabLeadersProperty);
    if (!shifted && !leaders.isValid())
        return;
    const QList<int> kinds = shifted ? box.leaders : leaders.value<QList<int>>();
    const QList<QTextOption::Tab> tabs = shifted ? box.stops : block.blockFormat().tabPositions();
    const double origin = line.x();
    for (int p = a; p < b; ++p) {
        if (text[p] != QLatin1Char('\t'))
            continue;
        const double x1 = line.cursorToX(p) + ShiftAt(box, p), x2 = line.cursorToX(p + 1) + ShiftAt(box, p + 1);
        if (x2 - x1 < 1)
            continue;
        // The stop Qt took: the first one past where the tab starts.
        int stop = -1;
        for (int k = 0; k < tabs.size(); ++k)
            if (tabs[k].position > x1 - origin + 0.01) {
                stop = k;
                break;
            }
        if (stop < 0 || stop >= kinds.size())
            continue;
        const auto kind = rtf::TabLeader(kinds[stop]);
        if (kind == rtf::TabLeader::None)
            continue;
        const TextStyle style = StyleOf(cf.font(), color);
        if (kind == rtf::TabLeader::Underline) {
            PageItem rule;
            rule.kind = ItemKind::Line;
            rule.objectName = objectName;
            const double y = (box.top + box.ascent + 1.5) * kMmPerUnit;
            rule.line = QLineF((left + x1) * kMmPerUnit, y, (left + x2) * kMmPerUnit, y);
            rule.penWidth = 0.1;
            rule.penColor = style.color;
            items.push_back(std::move(rule));
            continue;
        }
        const QChar mark = kind == rtf::TabLeader::Dots ? QLatin1Char('.') : QLatin1Char('-');
        const double w = QFontMetricsF(cf.font(), LayoutDevice()).horizontalAdvance(mark);
        const int count = w > 0 ? int((x2 - x1 - w / 2) / w) : 0;
        if (count <= 0)
            continue;
        AddRun(items, objectName, QString(count, mark), style, left + x2 - count * w, left + x2, box.top, box.height,
               box.ascent);
    }
#endif
}

// The rules of a paragraph's bar tabs: one down the paragraph at each bar, its
// space before and after included, from the edge the paragraph's tab stops
// count from.
void AddBarTabs(std::vector<PageItem>& items, const QString& objectName, const QTextBlock& block, double left,
                double blockTop, const QColor& color)
{
#ifndef ZREPORT_HAVE_RTF
    Q_UNUSED(items); Q_UNUSED(objectName); Q_UNUSED(block); Q_UNUSED(left); Q_UNUSED(blockTop); Q_UNUSED(color);
#else
    const QVariant bars = block.blockFormat().property(rtf::kBarTabsProperty);
    const QTextLayout* tl = block.layout();
    if (!bars.isValid() || !tl || tl->lineCount() == 0)
        return;
    const auto [before, after] = SpacingOf(block);
    const LineBox first = BoxOf(block, 0, blockTop), last = BoxOf(block, tl->lineCount() - 1, blockTop);
    const double top = std::max(0.0, first.top - before), bottom = last.top + last.pitch + after;
    for (const QVariant& at : bars.toList()) {
        const double x = (left + at.toDouble()) * kMmPerUnit;
        PageItem rule;
        rule.kind = ItemKind::Line;
        rule.objectName = objectName;
        rule.line = QLineF(x, top * kMmPerUnit, x, bottom * kMmPerUnit);
        rule.penWidth = 0.1;
        rule.penColor = color.isValid() ? color : QColor(Qt::black);
        items.push_back(std::move(rule));
    }
#endif
}

QTextOption OptionOf(HAlign align, bool wordWrap)
{
    QTextOption opt;
    opt.setUseDesignMetrics(true);
    opt.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    switch (align) {
    case HAlign::Left: opt.setAlignment(Qt::AlignLeft); break;
    case HAlign::Center: opt.setAlignment(Qt::AlignHCenter); break;
    case HAlign::Right: opt.setAlignment(Qt::AlignRight); break;
    case HAlign::Justify: opt.setAlignment(Qt::AlignJustify); break;
    }
    return opt;
}

// A band of the laid-out text that is not shown: the part of a row of exact
// height below that height, or the room a cell no longer needs once the rows
// of a table inside it are cut. Layout units, from the document's top. A cut
// of a table inside a cell holds only within that cell: what lies between
// left and right moves up, down to the cell's end; a cut of the text's own
// tables spans the whole width and everything below it moves up. Deeper cuts
// go first.
struct Cut {
    double from, to;
    double left = -1e18, right = 1e18, end = 1e18;
    int depth = 0;
    // The bottom of a row of exact height, which clips the line it goes
    // through; the room a cell no longer needs holds no line.
    bool clips = true;
    bool Bounded() const { return left > -1e17; }
};

// The exact height of a row, layout units (0: the row has none).
double ExactHeightOf(QTextTable* table, int row)
{
#ifdef ZREPORT_HAVE_RTF
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.row() == row && cell.column() == c)
            return std::max(0.0, -cell.format().doubleProperty(rtf::kRowHeightProperty));
    }
#else
    Q_UNUSED(table);
    Q_UNUSED(row);
#endif
    return 0;
}

// The height a row asks for, exact or at least, layout units (0: none).
double WantedHeightOf(QTextTable* table, int row)
{
#ifdef ZREPORT_HAVE_RTF
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.row() == row && cell.column() == c)
            return std::abs(cell.format().doubleProperty(rtf::kRowHeightProperty));
    }
#else
    Q_UNUSED(table);
    Q_UNUSED(row);
#endif
    return 0;
}

void AddFrames(QTextDocument& doc, QTextFrame* frame, const QString& objectName, std::vector<PageItem>& items,
               std::vector<Cut>& cuts, int depth);

// Cell boxes of a table: column edges and row edges found from where the
// layout put the first line of each cell. The rows of exact height add the
// part of them that is not shown, the tables inside its cells their own cuts,
// held within the cell, and the room a row no longer needs once they are made.
void AddTable(QTextDocument& doc, QTextTable* table, const QString& objectName, std::vector<PageItem>& items,
              std::vector<Cut>& cuts, int depth)
{
    auto* layout = doc.documentLayout();
    const QTextTableFormat tf = table->format();
    const QRectF frame = layout->frameBoundingRect(table);
    const int rows = table->rows(), cols = table->columns();
    if (rows == 0 || cols == 0)
        return;
    const double outer = tf.border();
    std::vector<double> colLeft(size_t(cols) + 1, 1e18), rowTop(size_t(rows) + 1, 1e18);
    colLeft[size_t(cols)] = frame.right() - outer;
    rowTop[size_t(rows)] = frame.bottom() - outer;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextBlock first = cell.firstCursorPosition().block();
            const QRectF br = layout->blockBoundingRect(first);
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const double padLeft = cf.hasProperty(QTextFormat::TableCellLeftPadding) ? cf.leftPadding() : tf.cellPadding();
            const double padTop = cf.hasProperty(QTextFormat::TableCellTopPadding) ? cf.topPadding() : tf.cellPadding();
            const QTextBlockFormat bf = first.blockFormat();
            colLeft[size_t(c)] = std::min(colLeft[size_t(c)], br.left() - bf.leftMargin() - bf.textIndent() - padLeft);
            rowTop[size_t(r)] = std::min(rowTop[size_t(r)], br.top() - bf.topMargin() - padTop);
        }
    }
    // Columns or rows that only spanned cells cover take their neighbour's edge.
    for (int c = cols - 1; c >= 0; --c)
        if (colLeft[size_t(c)] > 1e17)
            colLeft[size_t(c)] = colLeft[size_t(c) + 1];
    for (int r = rows - 1; r >= 0; --r)
        if (rowTop[size_t(r)] > 1e17)
            rowTop[size_t(r)] = rowTop[size_t(r) + 1];
    // The tables inside the cells: their cuts hold within the cell, and what
    // they take out of a cell each row adds up.
    std::vector<double> shrink(size_t(rows) * size_t(cols), 0.0);
    for (QTextFrame* child : table->childFrames()) {
        auto* inner = qobject_cast<QTextTable*>(child);
        if (!inner) {
            AddFrames(doc, child, objectName, items, cuts, depth + 1);
            continue;
        }
        std::vector<Cut> own;
        AddTable(doc, inner, objectName, items, own, depth + 1);
        const QTextTableCell cell = table->cellAt(child->firstPosition());
        if (!cell.isValid())
            continue;
        const int r = cell.row(), c = cell.column();
        for (Cut cut : own) {
            if (!cut.Bounded()) {
                cut.left = colLeft[size_t(c)];
                cut.right = colLeft[size_t(std::min(cols, c + cell.columnSpan()))];
                cut.end = rowTop[size_t(std::min(rows, r + cell.rowSpan()))];
                if (cell.rowSpan() == 1)
                    shrink[size_t(r) * size_t(cols) + size_t(c)] += cut.to - cut.from;
            }
            cuts.push_back(cut);
        }
    }
    // Borders included, as a word processor counts the height.
    for (int r = 0; r < rows; ++r) {
        const double top = rowTop[size_t(r)], bottom = rowTop[size_t(r) + 1];
        double needed = bottom;
        bool shrunk = false;
        for (int c = 0; c < cols; ++c)
            shrunk = shrunk || shrink[size_t(r) * size_t(cols) + size_t(c)] > 0;
        if (shrunk) {
            // The row as tall as its tallest cell once the cells are cut, and
            // never shorter than its height asks.
            needed = top + WantedHeightOf(table, r);
            for (int c = 0; c < cols; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                if (cell.rowSpan() != 1) {
                    needed = bottom;
                    break;
                }
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const double padBottom =
                    cf.hasProperty(QTextFormat::TableCellBottomPadding) ? cf.bottomPadding() : tf.cellPadding();
                const double content = layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom() + padBottom;
                needed = std::max(needed, content - shrink[size_t(r) * size_t(cols) + size_t(c)]);
            }
            needed = std::min(needed, bottom);
        }
        const double exact = ExactHeightOf(table, r);
        Cut cut{0, bottom};
        cut.depth = depth;
        if (exact > 0 && needed - top > exact + 0.01)
            cut.from = top + exact;
        else if (needed < bottom - 0.01)
            cut.from = needed, cut.clips = false;
        else
            continue;
        cuts.push_back(cut);
    }

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            int sides = 0;
            double width = 0;
            QColor color = tf.borderBrush().style() != Qt::NoBrush ? tf.borderBrush().color() : QColor(Qt::black);
            auto side = [&](QTextFormat::Property prop, double w, Qt::Edge edge) {
                if (cf.hasProperty(prop) ? w > 0 : outer > 0) {
                    sides |= edge;
                    width = std::max(width, cf.hasProperty(prop) ? w : outer);
                }
            };
            side(QTextFormat::TableCellLeftBorder, cf.leftBorder(), Qt::LeftEdge);
            side(QTextFormat::TableCellTopBorder, cf.topBorder(), Qt::TopEdge);
            side(QTextFormat::TableCellRightBorder, cf.rightBorder(), Qt::RightEdge);
            side(QTextFormat::TableCellBottomBorder, cf.bottomBorder(), Qt::BottomEdge);
            if (cf.hasProperty(QTextFormat::TableCellLeftBorderBrush) && cf.leftBorderBrush().style() != Qt::NoBrush)
                color = cf.leftBorderBrush().color();
            const QColor fill = cf.background().style() != Qt::NoBrush ? cf.background().color() : QColor();
            if (!sides && !fill.isValid())
                continue;
            const double x1 = colLeft[size_t(c)];
            const double x2 = colLeft[size_t(std::min(cols, c + cell.columnSpan()))];
            const double y1 = rowTop[size_t(r)];
            const double y2 = rowTop[size_t(std::min(rows, r + cell.rowSpan()))];
            PageItem box;
            box.kind = ItemKind::Box;
            box.objectName = objectName;
            box.rect = QRectF(x1 * kMmPerUnit, y1 * kMmPerUnit, (x2 - x1) * kMmPerUnit, (y2 - y1) * kMmPerUnit);
            box.sides = sides;
            box.penWidth = std::max(0.1, width * kMmPerUnit);
            box.penColor = color;
            box.fill = fill;
            items.push_back(std::move(box));
        }
    }
}

void AddFrames(QTextDocument& doc, QTextFrame* frame, const QString& objectName, std::vector<PageItem>& items,
               std::vector<Cut>& cuts, int depth)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            AddTable(doc, table, objectName, items, cuts, depth);
        else
            AddFrames(doc, child, objectName, items, cuts, depth);
    }
}

// The text without what one cut leaves out. A text line whose top lies in the
// cut is dropped; one the cut's top goes through keeps its upper part, clipped
// there; a picture reaching into the cut keeps the part above it, boxes end at
// the cut, and what lies below moves up.
void ApplyCut(const Cut& cut, LaidOutText& out)
{
    const double removed = cut.to - cut.from;
    auto shift = [&](double y) {
        if (y <= cut.from)
            return y;
        if (y < cut.to)
            return cut.from;
        if (y >= cut.end - 0.01)
            return y;
        return y - removed;
    };
    auto within = [&](double y) { return y > cut.from + 0.01 && y < cut.to; };
    auto inside = [&](const PageItem& it) {
        if (!cut.Bounded())
            return true;
        const double x = (it.kind == ItemKind::Line ? std::min(it.line.x1(), it.line.x2()) : it.rect.left()) / kMmPerUnit;
        return x >= cut.left - 0.01 && x < cut.right - 0.01;
    };
    // Whether the item stays, placed anew. Items above the cut stay as they are.
    auto keep = [&](PageItem& it) {
        const double lowest = it.kind == ItemKind::Line ? std::max(it.line.y1(), it.line.y2()) : it.rect.bottom();
        if (lowest / kMmPerUnit <= cut.from || !inside(it))
            return true;
        const double top = it.rect.top() / kMmPerUnit, bottom = it.rect.bottom() / kMmPerUnit;
        if (it.kind == ItemKind::Box) {
            const double y1 = shift(top), y2 = shift(bottom);
            if (y2 - y1 <= 0.01 && bottom - top > 0.01)
                return false;
            it.rect = QRectF(it.rect.left(), y1 * kMmPerUnit, it.rect.width(), (y2 - y1) * kMmPerUnit);
        } else if (it.kind == ItemKind::Picture) {
            const double y1 = shift(top), y2 = shift(bottom);
            if (within(top) || y2 - y1 <= 0.01)
                return false;
            if (y2 - y1 < bottom - top - 0.01) {
                // The part above the cut: the top rows of the image.
                const double shown = (y2 - y1) / (bottom - top);
                const int rows = std::max(1, int(std::lround(it.image.height() * shown)));
                it.image = it.image.copy(0, 0, it.image.width(), std::min(rows, it.image.height()));
                it.imageData.clear();
            }
            it.rect = QRectF(it.rect.left(), y1 * kMmPerUnit, it.rect.width(), (y2 - y1) * kMmPerUnit);
        } else if (it.kind == ItemKind::Line) {
            // A rule keeps what lies outside the cut; one wholly within it goes.
            const double y1 = it.line.y1() / kMmPerUnit, y2 = it.line.y2() / kMmPerUnit;
            const double u1 = shift(y1), u2 = shift(y2);
            if (std::abs(u2 - u1) <= 0.01 && std::abs(y2 - y1) > 0.01)
                return false;
            if (y1 == y2 && within(y1))
                return false;
            it.line = QLineF(it.line.x1(), u1 * kMmPerUnit, it.line.x2(), u2 * kMmPerUnit);
        } else {
            if (top >= cut.from - 0.01 && top < cut.to && bottom <= cut.to + 0.01)
                return false;
            if (cut.clips && top < cut.from && bottom > cut.from + 0.01 && bottom <= cut.to + 0.01) {
                // The upper part of the line, to the cut; wide enough around
                // the run for what its glyphs overhang.
                const double h = it.rect.height();
                QRectF clip(it.rect.left() - h, it.rect.top() - h, it.rect.width() + 2 * h,
                            cut.from * kMmPerUnit - (it.rect.top() - h));
                it.clip = it.clip.isEmpty() ? clip : it.clip.intersected(clip);
                if (it.clip.isEmpty())
                    return false;
            } else {
                const double dy = (shift(top) - top) * kMmPerUnit;
                it.rect.translate(0, dy);
                if (!it.clip.isEmpty())
                    it.clip.translate(0, dy);
            }
        }
        return true;
    };
    size_t kept = 0;
    for (size_t i = 0; i < out.items.size(); ++i) {
        if (!keep(out.items[i]))
            continue;
        if (kept != i)
            out.items[kept] = std::move(out.items[i]);
        ++kept;
    }
    out.items.erase(out.items.begin() + std::ptrdiff_t(kept), out.items.end());
    if (cut.Bounded())
        return;
    for (double& b : out.breaks)
        b = shift(b / kMmPerUnit) * kMmPerUnit;
    out.height = shift(out.height / kMmPerUnit) * kMmPerUnit;
}

// The cuts one after the other: the deepest first, and at each depth from the
// bottom up, so that each cut's place still holds when its turn comes.
void ApplyCuts(std::vector<Cut> cuts, LaidOutText& out)
{
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.from > b.from;
    });
    for (const Cut& c : cuts)
        ApplyCut(c, out);
}

#ifdef ZREPORT_HAVE_RTF
// ---- sections in columns ------------------------------------------------------

// Where a paragraph starts: the top of its space before over its first line
// (which may lie above its bounding rectangle's top).
double StartOf(const QTextBlock& block, const QRectF& br)
{
    const QTextLayout* tl = block.layout();
    if (!tl || tl->lineCount() == 0)
        return br.top();
    return std::min(br.top(), BoxOf(block, 0, br.top()).top - SpacingOf(block).first);
}

// A laid-out line of a paragraph in a section set in columns: where its slot
// starts (layout units), the items it made, and whether a column break comes
// before it.
struct ColumnLine {
    double start;
    size_t first, end;
    bool breakBefore;
};

// Consecutive paragraphs of the text whose section has columns, laid out at
// a column's width one under the other: top and bottom of their slots.
struct ColumnSection {
    rtf::Columns columns;
    double top = 0, bottom = 0;
    std::vector<ColumnLine> lines;
    bool ends = true; // nothing of the text follows it
};

// Columns of at most height each, the lines filling one before the next and
// a column break starting a new one: the first line of each column. The last
// column takes what the others leave.
std::vector<size_t> FillColumns(const ColumnSection& s, double height)
{
    std::vector<size_t> starts{0};
    auto slotEnd = [&](size_t i) { return i + 1 < s.lines.size() ? s.lines[i + 1].start : s.bottom; };
    for (size_t i = 1; i < s.lines.size() && int(starts.size()) < s.columns.count; ++i) {
        const double from = starts.size() == 1 ? s.top : s.lines[starts.back()].start - (s.lines[0].start - s.top);
        if (s.lines[i].breakBefore || slotEnd(i) - from > height + 0.01)
            starts.push_back(i);
    }
    return starts;
}

double ColumnHeight(const ColumnSection& s, const std::vector<size_t>& starts, size_t k)
{
    // Every column's first line prints where the first column's does.
    const double from = k == 0 ? s.top : s.lines[starts[k]].start - (s.lines[0].start - s.top);
    const double to = k + 1 < starts.size() ? s.lines[starts[k + 1]].start : s.bottom;
    return to - from;
}

// Sets the section's lines side by side in its columns, balanced as a word
// processor balances a section that the text goes on after: the lowest height
// at which the columns hold every line (the columns after a column break
// balance what follows it). What follows the section moves up to the bottom
// of its longest column: the items of the later paragraphs, those of the items
// added after the text's (from textEnd on: frames, rules) that start below
// it, and the cuts and breaks below it; the section's own breaks stay.
void PlaceColumns(const ColumnSection& s, size_t textEnd, LaidOutText& out, std::vector<Cut>& cuts,
                  const QString& objectName, const QColor& color)
{
    if (s.lines.empty())
        return;
    auto fits = [&](double h) {
        const std::vector<size_t> starts = FillColumns(s, h);
        return ColumnHeight(s, starts, starts.size() - 1) <= h + 0.01;
    };
    // A section that ends the text is not balanced: its lines go down the
    // first column (the page's foot is not known here), a column break
    // starting the next.
    double low = 0, high = s.bottom - s.top;
    for (int i = 0; i < 40 && high - low > 0.01 && !s.ends; ++i) {
        const double mid = (low + high) / 2;
        (fits(mid) ? high : low) = mid;
    }
    const std::vector<size_t> starts = FillColumns(s, high);
    double tallest = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
        tallest = std::max(tallest, ColumnHeight(s, starts, k));
        const size_t last = k + 1 < starts.size() ? starts[k + 1] : s.lines.size();
        const double dx = k * (s.columns.width + s.columns.gap) * kMmPerUnit;
        // A column's first line where the first column's is: a paragraph's
        // space before stays at the foot of the column before.
        const double dy = (s.lines.front().start - s.lines[starts[k]].start) * kMmPerUnit;
        for (size_t i = starts[k]; i < last; ++i)
            for (size_t j = s.lines[i].first; j < s.lines[i].end; ++j) {
                out.items[j].rect.translate(dx, dy);
                out.items[j].line.translate(dx, dy);
            }
    }
    // The lines of the paragraphs after the section move up; of the items
    // added after the text's lines (frames of tables, rules of columns), those
    // that start below the section (a text's run may reach a little above its
    // line, a frame's border above its table).
    const double up = (s.bottom - s.top - tallest) * kMmPerUnit;
    const double below = s.bottom * kMmPerUnit - 0.5;
    for (size_t j = s.lines.back().end; j < out.items.size(); ++j) {
        PageItem& it = out.items[j];
        const double top = it.kind == ItemKind::Line ? std::min(it.line.y1(), it.line.y2()) : it.rect.top();
        if (j < textEnd || top >= below) {
            it.rect.translate(0, -up);
            it.line.translate(0, -up);
        }
    }
    for (Cut& c : cuts)
        if (c.from * kMmPerUnit >= below)
            c.from -= up / kMmPerUnit, c.to -= up / kMmPerUnit;
    for (double& b : out.breaks)
        if (b >= below)
            b -= up;
    out.height -= up;
    if (s.columns.rule)
        for (size_t k = 1; k < size_t(s.columns.count); ++k) {
            const double x = (k * (s.columns.width + s.columns.gap) - s.columns.gap / 2) * kMmPerUnit;
            PageItem rule;
            rule.kind = ItemKind::Line;
            rule.objectName = objectName;
            rule.line = QLineF(x, s.top * kMmPerUnit, x, (s.top + tallest) * kMmPerUnit);
            rule.penWidth = 0.1;
            rule.penColor = color.isValid() ? color : QColor(Qt::black);
            out.items.push_back(std::move(rule));
        }
}
#endif

} // namespace

TextStyle StyleOf(const QFont& font, const QColor& color)
{
    TextStyle s;
    s.family = font.family();
    s.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    s.bold = font.bold();
    s.italic = font.italic();
    s.underline = font.underline();
    s.strikeOut = font.strikeOut();
    s.color = color.isValid() ? color : QColor(Qt::black);
    return s;
}

void SetUpDocument(QTextDocument& doc, const FontSpec& font, HAlign align, bool wordWrap, double widthMm)
{
    doc.documentLayout()->setPaintDevice(LayoutDevice());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font.ToQFont());
    doc.setDefaultTextOption(OptionOf(align, wordWrap));
    doc.setTextWidth(wordWrap ? std::max(1.0, widthMm / kMmPerUnit) : -1);
}

LaidOutText Flatten(QTextDocument& doc, const QString& objectName, const QColor& defaultColor)
{
    LaidOutText out;
    auto* layout = doc.documentLayout();
    std::map<QString, std::pair<QImage, QByteArray>> images;
#ifdef ZREPORT_HAVE_RTF
    std::vector<ColumnSection> sections;
    bool inSection = false;
#endif

    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF br = layout->blockBoundingRect(block);
        const QTextBlockFormat bf = block.blockFormat();
#ifdef ZREPORT_HAVE_RTF
        // Paragraphs of a section in columns (only those of the text itself
        // carry them): one section while the columns stay the same.
        rtf::Columns columns;
        const bool columned = bf.hasProperty(rtf::kColumnsProperty) && rtf::ColumnsOf(bf, doc.textWidth(), &columns);
        const bool same = columned && inSection && sections.back().columns.count == columns.count
                          && std::abs(sections.back().columns.gap - columns.gap) < 0.01
                          && sections.back().columns.rule == columns.rule;
        if (inSection && !same) {
            // The section ends where what follows it starts: its lines may
            // reach into the paragraph below (a word processor's pitch is
            // shorter than Qt's), and a table starts at its frame.
            QTextFrame* frame = QTextCursor(block).currentFrame();
            while (frame && frame->parentFrame() && frame->parentFrame() != doc.rootFrame())
                frame = frame->parentFrame();
            sections.back().bottom =
                frame && frame != doc.rootFrame() ? layout->frameBoundingRect(frame).top() : StartOf(block, br);
            sections.back().ends = false;
        }
        if (columned && !same)
            sections.push_back(ColumnSection{columns, StartOf(block, br), br.bottom(), {}});
        inSection = columned;
#endif
        QTextLayout* tl = block.layout();
        // A page break asked for before a paragraph of the text itself (not
        // one inside a table cell) breaks the band there, above its first line.
        if ((bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            && QTextCursor(block).currentFrame() == doc.rootFrame()) {
            // The paragraph's space before goes with it to the new page.
            double at = br.top();
            if (tl && tl->lineCount() > 0)
                at = std::min(at, BoxOf(block, 0, br.top()).top - SpacingOf(block).first);
            if (at > 0.5)
                out.breaks.push_back(at * kMmPerUnit);
        }
        if (!tl)
            continue;
        const bool justify = (tl->textOption().alignment() & Qt::AlignJustify) != 0;
        const QString text = block.text();
        const int blockPos = block.position();
        // The fragments once, then walked along with the lines: a paragraph of
        // many runs costs no more than its length.
        struct Frag { int start, end; QTextCharFormat format; };
        std::vector<Frag> frags;
        for (auto fit = block.begin(); !fit.atEnd(); ++fit) {
            const QTextFragment frag = fit.fragment();
            if (frag.isValid())
                frags.push_back({frag.position() - blockPos, frag.position() - blockPos + frag.length(), frag.charFormat()});
        }
        // The stops of the later lines, where the block holds the first line's.
        QList<QTextOption::Tab> later;
        QList<int> laterLeaders;
#ifdef ZREPORT_HAVE_RTF
        const QVariantList alternate = bf.property(rtf::kAlternateTabsProperty).toList();
        if (alternate.size() == 2 && tl->lineCount() > 1) {
            QTextBlockFormat stops;
            stops.setProperty(QTextFormat::TabPositions, alternate[0]);
            later = stops.tabPositions();
            if (alternate[1].isValid())
                laterLeaders = alternate[1].value<QList<int>>();
        }
#endif
        size_t firstFrag = 0;
        for (int li = 0; li < tl->lineCount(); ++li) {
            const QTextLine line = tl->lineAt(li);
            LineBox box = BoxOf(block, li, br.top());
#ifdef ZREPORT_HAVE_RTF
            if (li > 0 && !later.isEmpty())
                ShiftLaterTabs(box, text, line, later);
#endif
            if (!box.shifts.empty())
                box.stops = later, box.leaders = laterLeaders;
            const bool lastLine = li == tl->lineCount() - 1;
#ifdef ZREPORT_HAVE_RTF
            if (inSection) {
                ColumnSection& section = sections.back();
                if (!section.lines.empty())
                    section.lines.back().end = out.items.size();
                section.lines.push_back({box.top, out.items.size(), out.items.size(), li == 0 && columns.breakBefore});
            }
#endif
            const int lineStart = line.textStart(), lineEnd = lineStart + line.textLength();
            while (firstFrag < frags.size() && frags[firstFrag].end <= lineStart)
                ++firstFrag;
            for (size_t k = firstFrag; k < frags.size() && frags[k].start < lineEnd; ++k) {
                const int a = std::max(frags[k].start, lineStart), b = std::min(frags[k].end, lineEnd);
                if (a >= b)
                    continue;
                const QTextCharFormat& cf = frags[k].format;
                if (cf.isImageFormat()) {
                    const QTextImageFormat imf = cf.toImageFormat();
                    auto found = images.find(imf.name());
                    if (found == images.end()) {
                        QByteArray bytes;
                        QImage img = ImageOf(doc, imf.name(), &bytes);
                        found = images.emplace(imf.name(), std::make_pair(img, bytes)).first;
                    }
                    const QImage& img = found->second.first;
                    double w = imf.width() > 0 ? imf.width() : img.width();
                    double h = imf.height() > 0 ? imf.height() : img.height();
                    if (img.isNull() || w <= 0 || h <= 0)
                        continue;
                    const double x = br.left() + line.cursorToX(a) + ShiftAt(box, a);
                    PageItem pic;
                    pic.kind = ItemKind::Picture;
                    pic.objectName = objectName;
                    pic.image = img;
                    pic.imageData = found->second.second;
                    pic.rect = QRectF(x * kMmPerUnit, (box.top + box.ascent - h) * kMmPerUnit, w * kMmPerUnit,
                                      h * kMmPerUnit);
                    out.items.push_back(std::move(pic));
                    continue;
                }
                const QColor color =
                    cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : defaultColor;
                // The format's font already holds the document's defaults and HTML's relative sizes.
                AddFragmentRuns(out.items, objectName, text, a, b, cf, StyleOf(cf.font(), color), line, br.left(), box,
                                justify && !lastLine);
                AddLeaders(out.items, objectName, text, a, b, block, line, cf, color, br.left(), box);
            }
        }
        AddBarTabs(out.items, objectName, block, br.left(), br.top(), defaultColor);
#ifdef ZREPORT_HAVE_RTF
        if (inSection) {
            ColumnSection& section = sections.back();
            section.bottom = br.bottom(); // where nothing follows
            if (!section.lines.empty())
                section.lines.back().end = out.items.size();
        }
#endif
    }
    [[maybe_unused]] const size_t textEnd = out.items.size();
    std::vector<Cut> cuts;
    AddFrames(doc, doc.rootFrame(), objectName, out.items, cuts, 0);
    out.height = doc.size().height() * kMmPerUnit;
#ifdef ZREPORT_HAVE_RTF
    // From the last section up, so that each moves what lies below it once.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        PlaceColumns(*it, textEnd, out, cuts, objectName, defaultColor);
#endif
    ApplyCuts(std::move(cuts), out);
    return out;
}

LaidOutText LayoutPlainText(const QString& text, const FontSpec& spec, HAlign align, bool wordWrap, double widthMm,
                            const QString& objectName)
{
    LaidOutText out;
    const QFont font(spec.ToQFont(), LayoutDevice());
    const TextStyle style = StyleOf(font, spec.color);
    const QTextOption option = OptionOf(align, wordWrap);
    const double width = std::max(1.0, widthMm / kMmPerUnit);
    QString all = text;
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    double y = 0;
    for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, LayoutDevice());
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        std::vector<QTextLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            lines.push_back(line);
        }
        layout.endLayout();
        for (size_t i = 0; i < lines.size(); ++i) {
            const QTextLine& line = lines[i];
            AddLineRuns(out.items, objectName, paragraph, line.textStart(), line.textStart() + line.textLength(),
                        style, line, 0, LineBox{line.y(), line.height(), line.ascent(), line.height()},
                        align == HAlign::Justify && i + 1 < lines.size());
        }
    }
    out.height = y * kMmPerUnit;
    return out;
}

size_t qHash(const PlainTextMemo::Key& key, size_t seed)
{
    return qHashMulti(seed, key.text, key.objectName, key.font.family, key.font.size, key.font.bold, key.font.italic,
                      key.font.underline, key.font.strikeOut, key.font.color.rgba(), int(key.align), key.wordWrap,
                      key.widthMm);
}

const LaidOutText& PlainTextMemo::Layout(const QString& text, const FontSpec& font, HAlign align, bool wordWrap,
                                         double widthMm, const QString& objectName)
{
    // Texts that never repeat would only grow the memory: start afresh past a bound.
    constexpr qsizetype kMost = 4096;
    Key key{text, objectName, font, align, wordWrap, widthMm};
    auto it = m_layouts.constFind(key);
    if (it != m_layouts.constEnd())
        return *it;
    if (m_layouts.size() >= kMost)
        m_layouts.clear();
    LaidOutText laid = LayoutPlainText(text, font, align, wordWrap, widthMm, objectName);
    return *m_layouts.insert(std::move(key), std::move(laid));
}

} // namespace report::detail
