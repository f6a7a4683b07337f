#pragma once
// Prepared pages to a Word document (WordprocessingML): each page's lines become
// paragraphs with their runs, pictures go in as JPEG, a page break between pages.
// Nothing is asked and the file is not opened afterwards.
#include <QString>

namespace report {

class PreparedPages;

struct DocxOptions {
    int jpegQuality = 90;
};

// Whether this build carries the DOCX writer.
bool DocxExportAvailable();
// rtl::EInOutError when the file cannot be written or the writer is missing.
void ExportDocx(const PreparedPages& pages, const QString& path, const DocxOptions& options = {});

} // namespace report
