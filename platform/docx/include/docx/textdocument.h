#pragma once
// A QTextDocument (a report page's rich text, an RTF piece) as a .docx file:
// blocks, character formats, tables with their widths, borders and spans, images
// (from the document's resources or their files) and anchors as bookmarks.
// List items are written as paragraphs led by their bullet or number.
#include "docx/writer.h"

class QTextDocument;

namespace docx {

// Where the text stands in the writer's flow: indents added to every paragraph
// (and tab stop), and space above the first one.
struct Placement {
    double leftIndent = 0;
    double rightIndent = 0;
    double spaceBefore = 0;
    // The width percentages are shares of; 0: the page's text width.
    double textWidth = 0;
    // The table cell property that holds its row's height in layout units
    // (negative: exact, positive: at least); 0: rows take their content's height.
    int rowHeightProperty = 0;
};

// Appends the document's content to writer.
void AppendTextDocument(Writer& writer, const QTextDocument& document, const Placement& placement = {});

// rtl::EInOutError naming the path when the file cannot be written.
void WriteTextDocument(const QTextDocument& document, const QString& path, const PageSetup& page = {});

} // namespace docx
