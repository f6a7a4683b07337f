#pragma once
// Prepared pages to a PDF file: fonts embedded as subsets, text extractable,
// JPEG and plain PNG pictures as they were encoded, an outline entry per
// document row, document information (title, subject, author, creator) as set here.
#include <QString>

namespace report {

class PreparedPages;

struct PdfOptions {
    QString title;    // empty: the prepared report's title
    QString subject;
    QString author;
    QString creator;
    int resolution = 1200; // dots per inch of the device the pages were made for: no line is thinner than half a dot
};

// rtl::EInOutError when the file cannot be written.
void ExportPdf(const PreparedPages& pages, const QString& path, const PdfOptions& options = {});

} // namespace report
