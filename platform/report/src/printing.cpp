/*
 * Draws laid-out pages, whose items are placed in millimetres, on whatever device a QPainter
 * stands for. PaintPage does the drawing; PrintPages runs it over the wanted pages of a QPrinter,
 * and PrintWithDialog first lets the user set that printer up. Lengths are multiplied by k, the
 * device units per millimetre, so the caller decides the scale. Each page carries its own size,
 * which PageLayoutOf turns into a sheet for the printer.
 */
#include "report/Printing.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include "report/PreparedPages.h"

namespace report {

namespace {

// Widths come in millimetres and leave in device units. The floor of 0.5 keeps hairlines visible:
// 0.1 mm at 3.78 units per mm would be 0.378 and becomes 0.5.
QPen PenOf(double widthMm, const QColor& color, Qt::PenStyle style, double unitsPerMm)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(std::max(widthMm * unitsPerMm, 0.5));
    pen.setStyle(style);
    // Square caps run half a width past each end, so the separately drawn sides of a box meet in
    // filled corners.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace

QPageLayout PageLayoutOf(const QSizeF& sizeMm)
{
    // Page sizes are kept upright; a wide page is an upright one turned.
    const bool wide = sizeMm.width() > sizeMm.height();
    // 297 x 210 becomes 210 x 297 with Landscape; QPageLayout swaps the sides back for the full
    // rectangle.
    const QSizeF upright = wide ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter), wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PaintPage(QPainter& painter, const PreparedPage& page, double k, QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    auto pt = [&](double x, double y) { return QPointF(origin.x() + x * k, origin.y() + y * k); };
    auto rect = [&](const QRectF& r) { return QRectF(pt(r.left(), r.top()), QSizeF(r.width() * k, r.height() * k)); };

    TextStyle lastFont;
    QColor lastColor;
    bool fontSet = false, textPen = false;
    for (const PageItem& it : page.items) {
        // Boxes and lines put their own pen in the painter, so the next text must set its colour
        // again; the font survives them.
        if (it.kind != ItemKind::Text)
            textPen = false;
        switch (it.kind) {
        case ItemKind::Box: {
            const QRectF r = rect(it.rect);
            if (it.fill.isValid())
                painter.fillRect(r, it.fill);
            if (!it.sides)
                break;
            painter.setPen(PenOf(it.penWidth, it.penColor, it.penStyle, k));
            if (it.sides & Qt::LeftEdge) painter.drawLine(r.topLeft(), r.bottomLeft());
            if (it.sides & Qt::TopEdge) painter.drawLine(r.topLeft(), r.topRight());
            if (it.sides & Qt::RightEdge) painter.drawLine(r.topRight(), r.bottomRight());
            if (it.sides & Qt::BottomEdge) painter.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        }
        case ItemKind::Line:
            painter.setPen(PenOf(it.penWidth, it.penColor, it.penStyle, k));
            painter.drawLine(pt(it.line.x1(), it.line.y1()), pt(it.line.x2(), it.line.y2()));
            break;
        case ItemKind::Picture:
            if (!it.image.isNull())
                painter.drawImage(rect(it.rect), it.image);
            break;
        case ItemKind::Text: {
            // Runs in a row mostly share their font and colour: set only when they change.
            TextStyle fontOnly = it.style;
            // Colour is taken out of the comparison because it lives in the pen: a run that
            // differs only in colour keeps its font.
            fontOnly.color = QColor();
            if (!fontSet || fontOnly != lastFont) {
                // The size is scaled by 25.4 * k / dpi, the zoom against true size: at 96 dpi and
                // k = 7.56 it is 2, so 10 pt is set as 20 pt.
                QFont font(it.style.family);
                // Point sizes are physical; the device turns them into its own units.
                font.setPointSizeF(std::max(0.1, it.style.pointSize * 25.4 * k / dpi));
                font.setBold(it.style.bold);
                font.setItalic(it.style.italic);
                font.setUnderline(it.style.underline);
                font.setStrikeOut(it.style.strikeOut);
                // No hinting and no kerning, as in FontSpec::ToQFont, so that glyph widths agree
                // with that font's.
                font.setHintingPreference(QFont::PreferNoHinting);
                font.setKerning(false);
                painter.setFont(font);
                lastFont = fontOnly;
                fontSet = true;
            }
            if (!textPen || it.style.color != lastColor) {
                painter.setPen(it.style.color);
                lastColor = it.style.color;
                textPen = true;
            }
            if (it.clip.isEmpty()) {
                painter.drawText(pt(it.rect.left(), it.rect.top() + it.baseline), it.text);
            } else {
                // Font and pen are set before this save, so the restore brings back the same ones
                // and lastFont and lastColor still hold.
                painter.save();
                painter.setClipRect(rect(it.clip), Qt::IntersectClip);
                painter.drawText(pt(it.rect.left(), it.rect.top() + it.baseline), it.text);
                painter.restore();
            }
            break;
        }
        }
    }
    painter.restore();
}

void PrintPages(const PreparedPages& pages, QPrinter& printer)
{
    if (pages.IsEmpty())
        return;
    int from = 1, to = pages.Count();
    // Page numbers count from 1, and a toPage of 0 means up to the end. With five pages, 2 to 9
    // prints 2 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pages.Count(), printer.toPage() > 0 ? printer.toPage() : pages.Count());
    }
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(pages.title);
    // The layout has to be in place before begin; for later pages it is set just before newPage,
    // which starts a sheet of that size.
    printer.setPageLayout(PageLayoutOf(pages.pages[size_t(from - 1)].size));
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    for (int i = from; i <= to; ++i) {
        const PreparedPage& page = pages.pages[size_t(i - 1)];
        if (i > from) {
            printer.setPageLayout(PageLayoutOf(page.size));
            printer.newPage();
        }
        PaintPage(painter, page, printer.resolution() / 25.4);
    }
    painter.end();
}

// False means the dialog was not accepted. The first page's layout only seeds the dialog, since
// PrintPages sets size and orientation again for the pages it prints.
bool PrintWithDialog(const PreparedPages& pages, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages.title);
    if (!pages.IsEmpty())
        printer.setPageLayout(PageLayoutOf(pages.pages.front().size));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages.Count()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintPages(pages, printer);
    return true;
}

} // namespace report
