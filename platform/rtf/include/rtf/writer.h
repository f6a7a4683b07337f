#pragma once
// Writing the document model (or a QTextDocument) as RTF.
//
// The output is code page 1252 RTF: characters of the code page above 0x7F as
// \'hh, all others as \uN with a '?' fallback. A template tag ("<<" followed by
// seven or eight letters or digits and ">>") is always written as one unbroken run,
// in the format of its first character, so the tag filler still finds it in the
// RTF text even when an editor gave part of it another format.
#include "rtf/document.h"

#include <QByteArray>

class QTextDocument;

namespace rtf {

QByteArray WriteRtf(const Document& document);
QByteArray WriteRtf(const QTextDocument& document);

} // namespace rtf
