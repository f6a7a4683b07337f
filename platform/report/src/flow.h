#pragma once
// What the bands of the last preparation printed, object by object, in print
// order: the flow a word processor lays out again (tables, paragraphs, headers)
// where the page model only has positioned runs. Lengths are millimetres.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <vector>
#include "report/Template.h"

namespace report::detail {

// Where a memo of a page band printed the page number or the page count.
inline constexpr QChar kPageMark = QChar(0xE000);
inline constexpr QChar kPagesMark = QChar(0xE001);

struct FlowObject {
    // The object as designed: its fonts, alignment, borders and padding. The
    // flow lives no longer than the template it was made from.
    const ReportObject* design = nullptr;
    ObjectKind kind = ObjectKind::Memo;
    // In the band, after the growth of the object and the shift of those above it.
    QRectF rect;
    // Memo and rich text: the height their lines took, without the padding.
    double contentHeight = 0;
    // Memo: the text as printed; rich text: its RTF (or plain) source.
    QString text;
    // Memo that printed the page number or count: the text with kPageMark / kPagesMark in their places.
    QString fieldText;
    // Picture: as drawn, with its encoded bytes when it came with any.
    QImage image;
    QByteArray imageData;
    // Line: in the band.
    QLineF line;
};

struct FlowBand {
    const Band* design = nullptr;
    BandKind kind = BandKind::MasterData;
    int page = 0;          // index of the page it started on
    double top = 0;        // on that page
    double height = 0;
    // Printed at the top of a page as part of it: title, page header, a header reprinted.
    bool pageBand = false;
    std::vector<FlowObject> objects;
};

struct Flow {
    double paperWidth = 0, paperHeight = 0;
    double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    int pages = 0;
    // The line around the printable area (the margins), on the first page, on
    // the others; width in millimetres.
    struct Frame {
        bool onFirstPage = false, onOtherPages = false;
        double width = 0;
        QColor color;
    } frame;
    std::vector<FlowBand> bands;
};

} // namespace report::detail
