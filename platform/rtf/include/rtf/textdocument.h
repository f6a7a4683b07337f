#pragma once
// Bridges between the document model and QTextDocument, which the report engine's
// rich-text objects lay out and the annex editor edits.
//
// QTextDocument lengths are layout units at 96 per inch (15 twips each), the
// resolution its default layout works in. Pictures become image resources named
// "rtfpict:<n>" that hold the picture's own bytes.
#include "rtf/document.h"
#include "rtf/reader.h"

#include <QByteArray>

class QTextDocument;

namespace rtf {

// Replaces the content of target by the document.
void ToTextDocument(const Document& document, QTextDocument* target);

// ParseRtf followed by ToTextDocument; RtfError as ParseRtf.
void LoadIntoTextDocument(const QByteArray& rtf, QTextDocument* target, const ParseOptions& options = {});

// The model of a QTextDocument's content: blocks, tables (column widths, cell
// borders), images (from the document's resources or the file they name) and lists.
Document FromTextDocument(const QTextDocument& source);

} // namespace rtf
