#pragma once
// WordprocessingML (.docx) writer: the report export and the Word export build a
// document with it paragraph by paragraph and save it as one package.
//
// Lengths are points unless a name says otherwise; the page is in millimetres.
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace docx {

struct PageSetup {
    double widthMm = 215.9;   // letter
    double heightMm = 279.4;
    double leftMm = 25.4;
    double rightMm = 25.4;
    double topMm = 25.4;
    double bottomMm = 25.4;
};

enum class Align { Left, Center, Right, Justify };

// Single: one line; Multiple: value lines (1.5, 2 ...); AtLeast / Exact: value points.
enum class LineRule { Single, Multiple, AtLeast, Exact };

struct ParagraphFormat {
    Align align = Align::Left;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstLineIndent = 0;  // negative: hanging
    double spaceBefore = 0;
    double spaceAfter = 0;
    LineRule lineRule = LineRule::Single;
    double lineValue = 0;
    bool pageBreakBefore = false;
};

struct RunFormat {
    QString font;                // empty: the document default
    double pointSize = 0;        // 0: the document default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;                // invalid: automatic
    QColor background;           // invalid: none
};

enum class BorderStyle { None, Single, Double, Dotted, Dashed };

struct Border {
    BorderStyle style = BorderStyle::None;
    double width = 0.5;
    QColor color;                // invalid: automatic
};

struct TableFormat {
    std::vector<double> columnWidths; // one per grid column
    double indent = 0;
    double cellPadding = 5.4;         // left and right, as word processors default to
    Border top, left, bottom, right, insideHorizontal, insideVertical;
};

enum class VerticalMerge { None, Restart, Continue };

struct CellFormat {
    int columnSpan = 1;
    VerticalMerge verticalMerge = VerticalMerge::None;
    // A side given here overrides the table's border for this cell.
    std::optional<Border> top, left, bottom, right;
    QColor shading;
};

class Writer {
public:
    explicit Writer(const PageSetup& page = {});
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void SetDefaultFont(const QString& family, double pointSize);
    const PageSetup& Page() const;

    // Text added outside a paragraph opens one with the default format.
    void BeginParagraph(const ParagraphFormat& format = {});
    void EndParagraph();

    // '\t' becomes a tab; '\n', '\r\n', '\r' and U+2028 line breaks.
    void AddText(const QString& text, const RunFormat& format = {});
    void AddLineBreak();
    void AddPageBreak();
    // Embedded as JPEG whatever the image was (transparency over white). An empty
    // size shows the image's pixels at 96 per inch; one side zero keeps proportions.
    void AddPicture(const QImage& image, const QSizeF& size = {}, int jpegQuality = -1);

    void BeginBookmark(const QString& name);
    void EndBookmark(const QString& name);

    // Tables nest inside cells. A cell left without a paragraph gets an empty one.
    void BeginTable(const TableFormat& format);
    void BeginRow();
    void BeginCell(const CellFormat& format = {});
    void EndCell();
    void EndRow();
    void EndTable();

    // The main part with everything still open closed, for inspection.
    QByteArray DocumentXml();

    // Closes what is open, writes the package to a temporary file beside path and
    // renames it over path;
    // rtl::EInOutError naming the path when that fails.
    void Save(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace docx
