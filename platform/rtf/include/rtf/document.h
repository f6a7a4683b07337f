#pragma once
// The document model that RTF texts are read into and written from. It holds what
// the templates, the rich-text objects of the reports and the annex editor use:
// paragraphs of formatted runs, simple tables and embedded pictures.
//
// Lengths are twips (1/1440 inch) throughout, as in RTF itself; font sizes are points.
#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace rtf {

enum class Align { Left, Right, Center, Justify };

// The most columns a section is given, whatever \cols asks for.
inline constexpr int kMaxColumns = 20;

enum class ListKind { None, Bullet, Decimal };

enum class VerticalPosition { Normal, Superscript, Subscript };

struct CharFormat {
    QString fontFamily;      // empty: the document's default font
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;            // invalid: automatic (black)
    QColor background;       // invalid: none (\highlight, \cb, \chcbpat)
    VerticalPosition position = VerticalPosition::Normal; // \super, \sub
    bool allCaps = false;    // \caps
    bool smallCaps = false;  // \scaps

    bool operator==(const CharFormat&) const = default;
};

enum class TabKind { Left, Right, Center, Decimal };
enum class TabLeader { None, Dots, Hyphens, Underline };

struct TabStop {
    int position = 0;        // twips from the paragraph's left edge (before any indent)
    TabKind kind = TabKind::Left;
    TabLeader leader = TabLeader::None;
    bool operator==(const TabStop&) const = default;
};

struct ParaFormat {
    Align align = Align::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;     // relative to leftIndent, negative for a hanging indent
    int spaceBefore = 0;
    int spaceAfter = 0;
    // Line spacing as RTF keeps it: 0 single; with lineMultiple, lineSpacing/240 lines;
    // otherwise at least lineSpacing twips, or exactly -lineSpacing when negative.
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool pageBreakBefore = false;
    ListKind list = ListKind::None;
    std::vector<TabStop> tabs; // \tx, ascending; a hanging indent adds its own stop on layout
    std::vector<int> bars;     // \tb: where a rule runs down the paragraph, ascending, as tabs count
    // The columns of the paragraph's section: how many (\cols), the space
    // between them (\colsx, twips), a rule down the middle of that space
    // (\linebetcol); and whether a column break (\column) comes before it.
    int columns = 1;
    int columnGap = 720;
    bool columnRule = false;
    bool columnBreakBefore = false;

    bool operator==(const ParaFormat&) const = default;
};

struct Picture {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    QByteArray data;         // the file's bytes as embedded
    int picw = 0;            // the values written with \picw and \pich (0: not given)
    int pich = 0;
    int goalWidth = 0;       // display size from \picwgoal / \pichgoal (0: not given)
    int goalHeight = 0;
    int scaleX = 100;        // percent
    int scaleY = 100;

    // The size the picture is shown at: the goal size when given, otherwise the
    // picture's own pixel size at 96 per inch (read from the data; \picw/\pich taken
    // as pixels when the data cannot be read), each scaled by \picscalex/\picscaley.
    QSize displaySize() const;
    // The pixel size read from the data, or an invalid size.
    QSize pixelSize() const;
};

// A run is either text in one format or one picture (text then stays empty).
// Line breaks inside a paragraph are U+2028, tabs '\t', non-breaking spaces U+00A0.
struct Run {
    QString text;
    CharFormat format;
    std::optional<Picture> picture;
};

struct Paragraph {
    ParaFormat format;
    std::vector<Run> runs;
    // The format of the paragraph mark: what an empty paragraph's line is measured with.
    CharFormat markFormat;

    QString text() const; // the runs' text, pictures left out
};

enum class BorderStyle { None, Single, Double, Dotted, Dashed };

struct Border {
    BorderStyle style = BorderStyle::None;
    int width = 0;           // twips; 0 with a style: the thinnest line
    QColor color;            // invalid: automatic
    bool present() const { return style != BorderStyle::None; }
    bool operator==(const Border&) const = default;
};

struct Borders {
    Border top, left, bottom, right;
    bool operator==(const Borders&) const = default;
};

enum class Merge { None, First, Continue };
enum class CellAlign { Top, Center, Bottom };

struct Cell {
    int rightEdge = 0;       // from the row's left edge reference, as \cellx
    Borders borders;
    Merge mergeDown = Merge::None;  // \clvmgf / \clvmrg: merged with the cells below it
    Merge mergeRight = Merge::None; // \clmgf / \clmrg: merged with the cells right of it
    QColor shading;          // invalid: none; \clcbpat mixed with \clcfpat by \clshdng
    CellAlign vertical = CellAlign::Top;
    // \clpad*: the space inside this cell, twips; -1 where the row's applies
    int padLeft = -1, padTop = -1, padRight = -1, padBottom = -1;
    std::vector<Paragraph> paragraphs;

    QString text() const;    // paragraphs joined by '\n'
};

struct Row {
    int gap = 0;             // \trgaph: half the space between cells
    int left = 0;            // \trleft
    Borders borders;         // the row's outer borders (\trbrdrt/l/b/r)
    Border insideHorizontal; // \trbrdrh
    Border insideVertical;   // \trbrdrv
    Align alignment = Align::Left; // \trql, \trqc, \trqr
    int height = 0;          // \trrh: at least this many twips, exactly -height when negative
    // \trpadd*: the space inside every cell, twips; -1 where not given (\trgaph then)
    int padLeft = -1, padTop = -1, padRight = -1, padBottom = -1;
    std::vector<Cell> cells;
};

struct Table {
    std::vector<Row> rows;
};

using Block = std::variant<Paragraph, Table>;

struct Document {
    std::vector<Block> blocks;
    QString defaultFont;     // family of \deff, empty when the text names none
    int defaultTab = 720;    // \deftab, twips between the default tab stops
};

} // namespace rtf
