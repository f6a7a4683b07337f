#pragma once
// The design of a report: one page with its paper, margins and frame, the bands
// in print order and the objects on them. A template is data (a JSON file under
// reports/); once loaded, the code that owns the report may change any of it, and
// the before-print hooks change it while the pages are made. Lengths are
// millimetres, font sizes points.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    QFont ToQFont() const;
    bool operator==(const FontSpec&) const = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// Lines drawn on the sides of an object's rectangle, or of the page's printable area.
struct Borders {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;
    QColor color = Qt::black;

    bool Any() const { return left || top || right || bottom; }
    void SetAll(bool on) { left = top = right = bottom = on; }
};

// What bands, objects and the page have in common: a name that the code finds
// them by, visibility, and the hooks run before each print of them.
class Component {
public:
    virtual ~Component() = default;

    QString name;
    bool visible = true;
    // An expression evaluated (its value dropped) before the component prints,
    // e.g. "Encabezado(Page#)" calling a user function.
    QString beforePrint;
    // Runs before each print of this component, after the report-wide hook; it may
    // change anything of the component (text, visibility, picture, position...).
    std::function<void(Component&)> OnBeforePrint;
};

enum class ObjectKind { Memo, RichText, Picture, Line };
enum class PictureMode { Stretch, KeepAspect, Center };

// The largest picture file a report reads; a page frame or a signature is far smaller.
constexpr qint64 kMaxPictureBytes = 50LL * 1024 * 1024;

class ReportObject : public Component {
public:
    ObjectKind kind = ObjectKind::Memo;
    // Position inside the band (page header, data row...).
    double left = 0, top = 0, width = 0, height = 0;

    // Memo: text with [expression] parts; with allowHtml the tags <b> <i> <u> <br>
    // <font size=.. color=..> and <span style="font-size:..pt"> are applied.
    QString text;
    bool allowExpressions = true;
    bool allowHtml = false;
    // Number or date pattern for the values of the expressions (rtl::FormatFloat,
    // rtl::FormatDateTime); empty: the session's standard text.
    QString displayFormat;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    Borders borders;
    QColor fill;           // invalid: transparent
    double padding = 0.5;  // inner gap on the left and right; a quarter of it above and below

    // Memo and rich text: the height follows the content (in a stretching band).
    bool stretch = false;
    // Moves down by what the objects above it grew.
    bool shift = true;
    // Empty text: the object prints nothing and takes no space.
    bool removeIfEmpty = false;

    // Rich text: the expression whose value is the RTF (or plain) text, usually
    // a field, DataSet."FIELD". Picture: the expression naming the file, or the
    // blob field with the picture (dataField wins when both are set).
    QString expression;
    QString dataField;

    // Picture: the image shown when neither expression nor dataField is set, or
    // what a hook loaded.
    QImage picture;
    QByteArray pictureData;  // the encoded bytes of picture when it came from a file
    PictureMode pictureMode = PictureMode::Stretch;
    // Loads a JPEG or PNG file; fails with rtl::EInOutError naming the file.
    // Only a regular file of at most kMaxPictureBytes is read: a path that
    // names a device or a pipe fails like a picture that does not decode.
    void LoadPicture(const QString& path);
    void SetPicture(const QImage& image);

    // Line: from (left, top) to (left + width, top + height).
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;
    Qt::PenStyle lineStyle = Qt::SolidLine;
};

enum class BandKind {
    ReportTitle, ReportSummary, PageHeader, PageFooter,
    MasterData, DetailData, Header, Footer, GroupHeader, GroupFooter
};

class Band;

// A group inside a data band: its header prints before the first row and again
// whenever the condition's value changes; its footer after the group's last row.
struct Group {
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

class Band : public Component {
public:
    BandKind kind = BandKind::MasterData;
    double height = 0;
    // Grows to hold its stretched objects.
    bool stretch = false;
    // A band taller than the room left is cut between lines and goes on the next
    // page; otherwise it moves whole to the next page.
    bool allowSplit = false;
    bool printOnFirstPage = true;
    bool printOnOtherPages = true;
    // For the page footer; for other bands only known in the second pass.
    bool printOnLastPage = true;

    // Data bands: the data set, by its registered name; without one the band
    // prints rowCount times.
    QString dataSet;
    int rowCount = 1;
    bool printIfEmpty = false;
    // Detail bands: "DETAILFIELD=MASTERFIELD;..." keeps the rows that match the
    // master's current row; empty: every row for each master row.
    QString linkFields;
    // Every row after the first starts a new page; with resetPageNumbers the page
    // numbers count from 1 again on it (one page set per row).
    bool startNewPage = false;
    bool resetPageNumbers = false;

    // Group headers: the expression whose change starts a new group.
    QString condition;
    // Headers and group headers: printed again at the top of each new page while
    // their rows go on.
    bool reprintOnNewPage = false;
    // Data bands: an expression whose text becomes an outline entry for each row.
    QString outline;

    std::vector<std::unique_ptr<ReportObject>> objects;

    // Data bands: their header and footer, groups (outermost first) and detail bands.
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
    std::vector<Group> groups;
    std::vector<std::unique_ptr<Band>> details;

    ReportObject& AddObject(ObjectKind kind, const QString& name);
    ReportObject* FindObject(const QString& name) const;
};

struct PageFrame {
    bool enabled = false;
    bool onFirstPage = true;
    bool onOtherPages = true;
    double width = 0.3;
    QColor color = Qt::black;
};

class ReportPage : public Component {
public:
    ReportPage() { name = QStringLiteral("Page1"); }
    double paperWidth = 210.0;
    double paperHeight = 297.0;
    bool landscape = false;
    double marginLeft = 10, marginRight = 10, marginTop = 10, marginBottom = 10;
    // A line on the four sides of the printable area.
    PageFrame frame;
    // The report title prints above the page header on the first page.
    bool titleBeforeHeader = true;

    double Width() const { return landscape ? paperHeight : paperWidth; }
    double Height() const { return landscape ? paperWidth : paperHeight; }
};

class Template {
public:
    Template() = default;
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    Template(Template&&) = default;
    Template& operator=(Template&&) = default;

    QString name;
    QString title;
    // Names answered by the variable handler before any field of the same name.
    QStringList variables;
    // Prepare twice, so that [TotalPages#] knows the count; set on its own when a
    // text names TotalPages#.
    bool doublePass = false;
    ReportPage page;
    // Top level in print order: title, page header and footer, summary and the
    // master data bands (each holding its own header, groups, details, footer).
    std::vector<std::unique_ptr<Band>> bands;

    Band& AddBand(BandKind kind, const QString& name);
    Band* FindBand(const QString& name) const;
    ReportObject* FindObject(const QString& name) const;
    Component* FindComponent(const QString& name) const;
    Band* BandOfKind(BandKind kind) const;
    // Every band, depth first, in print order.
    void ForEachBand(const std::function<void(Band&)>& visit) const;

    // JSON. Failures raise rtl::EInOutError with the file name or the place of
    // the fault.
    static Template FromJson(const QByteArray& json);
    static Template Load(const QString& path);
    QByteArray ToJson() const;
    void Save(const QString& path) const;
};

} // namespace report
