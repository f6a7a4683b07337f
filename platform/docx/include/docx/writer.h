#pragma once
// WordprocessingML (.docx) writer: the report export and the Word export build a
// document with it paragraph by paragraph and save it as one package.
//
// Lengths are points unless a name says otherwise; the page is in millimetres.
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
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
    // From the paper's top edge to the header, and from its bottom edge to the
    // footer's last line; the body starts below the header however tall it grows.
    double headerMm = 12.5;
    double footerMm = 12.5;
};

enum class Align { Left, Center, Right, Justify };

// Single: one line; Multiple: value lines (1.5, 2 ...); AtLeast / Exact: value points.
enum class LineRule { Single, Multiple, AtLeast, Exact };

enum class TabAlign { Left, Center, Right, Decimal };
enum class TabLeader { None, Dot, Hyphen, Underscore };

struct TabStop {
    double position = 0;         // from the text's left edge (the margin or the cell)
    TabAlign align = TabAlign::Left;
    TabLeader leader = TabLeader::None;
};

enum class BorderStyle { None, Single, Double, Dotted, Dashed };

struct Border {
    BorderStyle style = BorderStyle::None;
    double width = 0.5;
    QColor color;                // invalid: automatic
};

struct RunFormat;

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
    std::vector<TabStop> tabs;
    std::optional<Border> topBorder, bottomBorder;
    // The format of the paragraph mark: what an empty paragraph's line is measured by.
    std::shared_ptr<const RunFormat> mark;
};

enum class VerticalPosition { Baseline, Superscript, Subscript };

struct RunFormat {
    QString font;                // empty: the document default
    double pointSize = 0;        // 0: the document default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;                // invalid: automatic
    QColor background;           // invalid: none
    VerticalPosition position = VerticalPosition::Baseline;
    bool allCaps = false;
    bool smallCaps = false;
};

struct TableFormat {
    std::vector<double> columnWidths; // one per grid column
    double indent = 0;
    double cellPadding = 5.4;         // left and right, as word processors default to
    double cellPaddingTop = 0;
    double cellPaddingBottom = 0;
    Border top, left, bottom, right, insideHorizontal, insideVertical;
};

enum class RowHeight { Auto, AtLeast, Exact };

struct RowFormat {
    RowHeight rule = RowHeight::Auto;
    double height = 0;
    // Repeated at the top of each page the table goes on to (leading rows only).
    bool header = false;
    bool cantSplit = false;
};

enum class VerticalMerge { None, Restart, Continue };
enum class CellAlign { Top, Center, Bottom };

struct CellFormat {
    int columnSpan = 1;
    VerticalMerge verticalMerge = VerticalMerge::None;
    // A side given here overrides the table's border for this cell.
    std::optional<Border> top, left, bottom, right;
    QColor shading;
    CellAlign align = CellAlign::Top;
    // Room between the cell's edges and its text; none: the table's.
    std::optional<QMarginsF> padding;
};

// A picture's encoded bytes when they are JPEG already go into the package as
// they are; anything else is encoded once.
struct Picture {
    QImage image;
    QByteArray encoded;
};

// Which pages of the section a header or footer serves: the first one (when the
// section has one of its own) or all the others.
enum class HeaderFooterPage { Default, First };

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
    void AddPicture(const Picture& picture, const QSizeF& size, int jpegQuality = -1);
    // A picture placed on the page (points from the paper's top-left corner),
    // behind the text or in front of it; it takes no room in the flow.
    void AddAnchoredPicture(const Picture& picture, const QRectF& onPage, bool behindText, int jpegQuality = -1);
    // A line or the outline of a rectangle placed on the page as the pictures
    // above are; width in points, an invalid color black.
    void AddAnchoredLine(const QLineF& onPage, double width, const QColor& color, bool behindText = true);
    void AddAnchoredRectangle(const QRectF& onPage, double width, const QColor& color, bool behindText = true);
    // A field the word processor computes ("PAGE", "NUMPAGES"), showing `shown` until it does.
    void AddField(const QString& instruction, const QString& shown, const RunFormat& format = {});

    // Ends the section here (in the body, outside tables): what follows starts a
    // new page under the same page set-up, headers and footers, its pages
    // counted from 1 again with restartPageNumbers; titlePage says whether its
    // first page takes the first-page header and footer (none: when there are any).
    void BreakSection(bool restartPageNumbers, std::optional<bool> titlePage = std::nullopt);

    // What follows, up to EndHeaderFooter, goes to the header or footer of the
    // open section and the ones after it (until one begun later for the same pages).
    void BeginHeader(HeaderFooterPage pages = HeaderFooterPage::Default);
    void BeginFooter(HeaderFooterPage pages = HeaderFooterPage::Default);
    void EndHeaderFooter();

    void BeginBookmark(const QString& name);
    void EndBookmark(const QString& name);

    // Tables nest inside cells. A cell left without a paragraph gets an empty one.
    void BeginTable(const TableFormat& format);
    void BeginRow(const RowFormat& format = {});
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

    // The text written so far put at the start of a template package's body,
    // under the template's page set-up, styles, headers and footers, and the
    // package saved at path as a document. Each bookmark named in `bookmarks`
    // that the template holds (body, headers, footers) gets that text in place
    // of its own, one paragraph a line; the others are left alone. Headers and
    // footers written here are not used. rtl::EInOutError when the template is
    // no Word package or the file cannot be written.
    void SaveIntoTemplate(const QString& templatePath, const QString& path,
                          const std::vector<std::pair<QString, QString>>& bookmarks = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace docx
