#pragma once
#include <QString>

class QTextDocument;

namespace report::detail {

// RTF (or plain text) of a field into the document the rich-text object lays out.
void LoadRichText(const QString& text, QTextDocument& doc);

} // namespace report::detail
