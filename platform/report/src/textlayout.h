#pragma once
// Text laid out by QTextDocument, turned into page items: one text run per
// fragment of a line (per word on justified lines, so that the spaces keep their
// width on every device), pictures on the baseline, table cells as boxes.
#include <QHash>
#include <QTextDocument>
#include <vector>
#include "report/PreparedPages.h"
#include "report/Template.h"

namespace report::detail {

// QTextDocument works in units of 1/96 inch, the resolution of the fixed device
// it lays out on; RTF lengths read into it use the same units.
constexpr double kMmPerUnit = 25.4 / 96.0;

// The document set up for laying out at widthMm: no margin, design metrics, the
// object's font, alignment and wrapping.
void SetUpDocument(QTextDocument& doc, const FontSpec& font, HAlign align, bool wordWrap, double widthMm);

struct LaidOutText {
    std::vector<PageItem> items;  // mm, from the document's top-left corner
    double height = 0;            // mm
    std::vector<double> breaks;   // mm: where the text asks for a new page, top to bottom
};

// Text without a colour of its own takes defaultColor.
LaidOutText Flatten(QTextDocument& doc, const QString& objectName, const QColor& defaultColor = Qt::black);

// Plain text straight through QTextLayout, as a document with that text would
// lay it out: one paragraph a line.
LaidOutText LayoutPlainText(const QString& text, const FontSpec& font, HAlign align, bool wordWrap, double widthMm,
                            const QString& objectName);

// LayoutPlainText remembered for the texts a preparation lays out again: table
// cells repeat the same values row after row. The runs are relative to the
// text's own corner, so a remembered layout serves wherever the text prints.
class PlainTextMemo {
public:
    const LaidOutText& Layout(const QString& text, const FontSpec& font, HAlign align, bool wordWrap, double widthMm,
                              const QString& objectName);

private:
    struct Key {
        QString text, objectName;
        FontSpec font;
        HAlign align;
        bool wordWrap;
        double widthMm;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed);
    QHash<Key, LaidOutText> m_layouts;
};

TextStyle StyleOf(const QFont& font, const QColor& color);

} // namespace report::detail
