#pragma once
// Reading RTF texts (templates, pieces, annexes) into the document model.
//
// The reader takes code page 1252 bytes (raw bytes above 0x7F and \'hh both read
// through that code page, whatever \ansicpg says), \uN with its \ucN fallback
// characters, font and colour tables, character and paragraph formatting, tables
// and PNG/JPEG pictures. Destinations it does not show (document information,
// style sheet, headers and footers, fields' instructions, anything behind \*) are
// skipped. Damaged text never fails and never loops: the reader keeps what it
// could read up to the damage or the end of the text.
#include "rtf/document.h"
#include "rtl/exceptions.h"

#include <QByteArray>
#include <QString>

namespace rtf {

// A text that is not RTF at all.
class RtfError : public rtl::Exception {
    using rtl::Exception::Exception;
};

inline constexpr const char* kMsgNoRtf = "El texto no tiene formato RTF";

struct ParseOptions {
    // Read a text that does not start with "{\rtf" as plain text (one paragraph a
    // line) instead of refusing it, as a rich-text control loads a .txt file.
    bool acceptPlainText = false;
};

// An empty or blank text reads as an empty document. Anything else that does not
// start with "{\rtf" raises RtfError with kMsgNoRtf, unless options accept plain text.
Document ParseRtf(const QByteArray& rtf, const ParseOptions& options = {});

// The same for RTF held as a QString (as the data sets keep long text columns):
// characters above 0xFF are taken as they are, the rest as code page 1252.
Document ParseRtf(const QString& rtf, const ParseOptions& options = {});

// The text of a document without formatting, as a rich-text control yields it:
// paragraphs and line breaks become '\n' (none after the last paragraph), the cells
// of a table row are separated by '\t' and each row ends a line; pictures and soft
// hyphens leave nothing. Plain text input is accepted and comes back with its line
// ends made '\n'.
QString PlainText(const Document& document);
QString PlainText(const QByteArray& rtf);

} // namespace rtf
