#pragma once
#include <QString>

class QTextDocument;

namespace report::detail {

// RTF (or plain text) of a field into the document the rich-text object lays out.
void LoadRichText(const QString& text, QTextDocument& doc);

// What the text needs once the document has its width (rows of a set height).
void FinishRichText(QTextDocument& doc);

} // namespace report::detail
