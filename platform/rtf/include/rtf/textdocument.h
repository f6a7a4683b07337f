#pragma once
// Bridges between the document model and QTextDocument, which the report engine's
// rich-text objects lay out and the annex editor edits.
//
// QTextDocument lengths are layout units at 96 per inch (15 twips each), the
// resolution its default layout works in. Pictures become image resources named
// "rtfpict:<n>" that hold the picture's own bytes.
#include "rtf/document.h"
#include "rtf/reader.h"

#include <QByteArray>
#include <QTextFormat>
#include <QTextOption>

class QTextBlock;
class QTextBlockFormat;
class QTextDocument;

namespace rtf {

// What QTextDocument has no format of its own for travels in user properties,
// for the layout that draws it (and for writers that carry it on):
// - on a block: the leader of each tab stop (QList<int> of TabLeader, in the
//   order of the tab positions);
inline constexpr int kTabLeadersProperty = QTextFormat::UserProperty + 0x5201;
// - on a block with bar tabs: where their rules run, layout units from the
//   edge the block's tab stops count from (QVariantList of double);
inline constexpr int kBarTabsProperty = QTextFormat::UserProperty + 0x5207;
// - on a block whose line pitch came from its text: the paragraph's \sl and
//   \slmult (QVariantList of int and bool), for FitLinePitches;
inline constexpr int kLineSpacingProperty = QTextFormat::UserProperty + 0x5205;
// - on a block whose lines FitLinePitches placed: the space before and after
//   and the line height it had before (layout units), for writers;
inline constexpr int kFirstLineProperty = QTextFormat::UserProperty + 0x5206;
// - on such a block (or in its user data, where its format needed no change):
//   each line's top (from the block's top), height, baseline (below its top)
//   and overhang, layout units (QVariantList of double, four a line), for
//   LineBoxOf;
inline constexpr int kLineBoxesProperty = QTextFormat::UserProperty + 0x5208;
// - on a block whose first line starts elsewhere than the others: the stops
//   (and leaders) as the later lines count them, for PlaceTabStops;
inline constexpr int kAlternateTabsProperty = QTextFormat::UserProperty + 0x5204;
// - on a table cell: the row's height in layout units (negative: exact) and the
//   cell's vertical alignment (CellAlign as an int), for ApplyRowHeights and
//   for the layout that draws the text, which leaves out what lies below an
//   exact height and moves up what follows.
inline constexpr int kRowHeightProperty = QTextFormat::UserProperty + 0x5202;
inline constexpr int kCellAlignProperty = QTextFormat::UserProperty + 0x5203;

// - on a paragraph of a section set in columns: their count, the gap between
//   them (layout units), whether a rule runs down the gap, whether a column
//   break comes before the paragraph, and the block's own right margin
//   (QVariantList of int, double, bool, bool, double), for ApplyColumnWidths
//   and the layout that places the columns (ColumnsOf).
inline constexpr int kColumnsProperty = QTextFormat::UserProperty + 0x5209;

// The columns of a paragraph's section at a text width, layout units; false
// where the paragraph's section has one column.
struct Columns {
    int count = 1;
    double gap = 0, width = 0;
    bool rule = false, breakBefore = false;
    double rightMargin = 0; // the block's own, before ApplyColumnWidths
};
bool ColumnsOf(const QTextBlockFormat& format, double textWidth, Columns* out);

// Paragraphs of sections in columns are laid out at their column's width
// (the layout that draws the text then moves their lines into the columns).
// Call it once the document has its text width, before PlaceTabStops.
void ApplyColumnWidths(QTextDocument* document);

// Replaces the content of target by the document, in one edit (the layout runs
// once, after the whole text is in, and nothing goes on the undo stack).
// Paragraphs get the line pitch a word processor gives them (LinePitch), tab
// stops, the document's default tab distance; table cells their merges,
// shading, padding and vertical alignment.
void ToTextDocument(const Document& document, QTextDocument* target);

// A block has one list of tab stops, counted by Qt from where each line
// starts; under a first-line indent the block holds the first line's. Blocks
// whose tabs are all on later lines (wrapped, or after a line break) take the
// later lines' stops instead, and blocks with tabs on both the stops of both
// where each tab still finds its own line's stop; otherwise a block keeps the
// first line's and kAlternateTabsProperty, and the layout that draws the text
// moves the later lines' text to their own stops. Call it once the document
// has its text width, before ApplyRowHeights.
void PlaceTabStops(QTextDocument* document);

// The stop a tab starting at x (from its line's start) goes to: the first one
// past it, or nullptr.
const QTextOption::Tab* StopAfter(const QList<QTextOption::Tab>& tabs, double x);

// A word processor gives each line the pitch of the largest font on that line
// and sets \sl and \slmult line by line; it adds a paragraph's space before to
// the space after of the one above it, and keeps the space before of the first
// paragraph of the text, of a table cell and after a table, and the space after
// of a cell's last paragraph and of the one before a table. Qt gives every
// line of a block the one fixed height ToTextDocument set, takes the larger of
// the two spaces and drops the others. FitLinePitches gives each block the
// height of its lines together and the spaces the word processor gives it,
// and records where each line lies within it (LineBoxOf). Call it once the
// document has its text width, after PlaceTabStops and before ApplyRowHeights;
// fitting again moves nothing.
void FitLinePitches(QTextDocument* document);

// Where a laid-out line of a block prints, layout units: its top from the top
// of the block's bounding rectangle, its height (to the next line's top), its
// baseline below its top, and the overhang: the part of the height below the
// text that may hang past the end of a page (the extra of a multiple spacing,
// which a word processor does not ask a page to hold).
struct LineBox {
    double top = 0, height = 0, ascent = 0, overhang = 0;
};
LineBox LineBoxOf(const QTextBlock& block, int line);

// A block's own space before, layout units, whatever FitLinePitches made of it.
double SpaceBeforeOf(const QTextBlock& block);

// Rows shorter than their \trrh height grow to it, the room going above or
// below each cell's text by its vertical alignment. A row of exact height
// (negative \trrh) whose content is taller keeps all of it here (Qt has no
// clipping; the report's layout cuts the row at its height), its shorter
// cells placed within the exact height. Call it once
// the document has its text width.
void ApplyRowHeights(QTextDocument* document);

// ParseRtf followed by ToTextDocument; RtfError as ParseRtf.
void LoadIntoTextDocument(const QByteArray& rtf, QTextDocument* target, const ParseOptions& options = {});

// The model of a QTextDocument's content: blocks, tables (column widths, cell
// borders), images (from the document's resources or the file they name) and lists.
Document FromTextDocument(const QTextDocument& source);

} // namespace rtf
