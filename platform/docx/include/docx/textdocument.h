#pragma once
// A QTextDocument (a report page's rich text, an RTF piece) as a .docx file:
// blocks, character formats, tables with their widths, borders and spans, images
// (from the document's resources or their files) and anchors as bookmarks.
// List items are written as paragraphs led by their bullet or number.
#include "docx/writer.h"

class QTextDocument;

namespace docx {

// Appends the document's content to writer.
void AppendTextDocument(Writer& writer, const QTextDocument& document);

// rtl::EInOutError naming the path when the file cannot be written.
void WriteTextDocument(const QTextDocument& document, const QString& path, const PageSetup& page = {});

} // namespace docx
