#pragma once
// The pages a report made: each a list of positioned items (text runs, pictures,
// lines, boxes) in millimetres from the paper's top-left corner. Everything that
// shows or writes a report (preview, printer, PDF, DOCX) draws from this model,
// and tests compare it.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace report {

namespace detail {
struct Flow;
}

struct TextStyle {
    QString family;
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    bool operator==(const TextStyle&) const = default;
};

enum class ItemKind { Text, Picture, Line, Box };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    // The template object (or band, for frames) the item came from.
    QString objectName;
    QRectF rect;

    // Text: one run of one style on one line; rect is the line's height and the
    // run's width, the baseline lies `baseline` below rect.top().
    QString text;
    TextStyle style;
    double baseline = 0;
    // Text: the part of the page where the run shows, mm (the upper part of a
    // line that the bottom of a row of exact height cuts through); empty: all of it.
    QRectF clip;

    // Picture: drawn into rect; data keeps the encoded bytes when there were any.
    QImage image;
    QByteArray imageData;

    // Line: from line.p1() to line.p2().
    QLineF line;
    // Line and box: pen; box sides as Qt::Edges bits (LeftEdge, TopEdge...).
    double penWidth = 0.2;
    QColor penColor = Qt::black;
    Qt::PenStyle penStyle = Qt::SolidLine;
    int sides = 0;
    QColor fill;
};

struct PreparedPage {
    QSizeF size;  // paper, mm
    std::vector<PageItem> items;

    // The texts of the page in reading order: runs on one line joined by a blank
    // where they stand apart, lines by '\n'. A clipped run counts whole,
    // as a reader of the PDF finds it.
    QString Text() const;
};

struct OutlineEntry {
    QString text;
    int page = 0;   // index from 0
    double top = 0; // mm
    int level = 0;
};

struct FindHit {
    int page = -1;
    int item = -1;
    bool Valid() const { return page >= 0; }
};

class PreparedPages {
public:
    QString title;
    std::vector<PreparedPage> pages;
    std::vector<OutlineEntry> outline;
    // What the bands printed, for exports that lay the report out again; only
    // right after a preparation, never in the report's own file.
    std::shared_ptr<const detail::Flow> flow;

    int Count() const { return int(pages.size()); }
    bool IsEmpty() const { return pages.empty(); }
    void Clear();
    QString Text() const;

    // The next text item after `after` (or from the start) whose text holds `what`.
    FindHit Find(const QString& what, FindHit after = {}, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    // The prepared report's own file ("*.zrp"): pages, pictures and outline.
    // Failures raise rtl::EInOutError.
    void Save(const QString& path) const;
    static PreparedPages Load(const QString& path);
    QByteArray Serialize() const;
    static PreparedPages Deserialize(const QByteArray& bytes);
};

} // namespace report
