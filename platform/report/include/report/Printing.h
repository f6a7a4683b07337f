#pragma once
// Drawing prepared pages: on any painter (preview, printer, PDF) and on a printer
// chosen in the print dialog.
#include <QPageLayout>
#include <QPointF>
#include <QSizeF>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

class PreparedPages;
struct PreparedPage;

// Draws the page with its top-left corner at `origin` (device units), at
// `unitsPerMm` device units per millimetre.
void PaintPage(QPainter& painter, const PreparedPage& page, double unitsPerMm, QPointF origin = {});

// The printer page of a prepared page: its size, no margins.
QPageLayout PageLayoutOf(const QSizeF& sizeMm);

// Every page (or fromPage..toPage, from 1, as the printer's range says) on the
// printer, each in its own paper size.
void PrintPages(const PreparedPages& pages, QPrinter& printer);

// The print dialog, then the printer; false when the user cancels.
bool PrintWithDialog(const PreparedPages& pages, QWidget* parent);

} // namespace report
