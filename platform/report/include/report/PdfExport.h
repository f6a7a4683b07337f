#pragma once
// Prepared pages to a PDF file: fonts embedded as subsets, text extractable,
// document information (title, subject, author, creator) as set here.
#include <QString>

namespace report {

class PreparedPages;

struct PdfOptions {
    QString title;    // empty: the prepared report's title
    QString subject;
    QString author;
    QString creator;
    int resolution = 1200;
};

// rtl::EInOutError when the file cannot be written.
void ExportPdf(const PreparedPages& pages, const QString& path, const PdfOptions& options = {});

} // namespace report
