#pragma once
// What putting our text into a template package changes in its XML.
#include <QByteArray>
#include <QString>

namespace docx::tmpl {

// The template's main part with bodyXml at the start of its body and the
// prefixes our text uses declared; rtl::EInOutError when it has no body.
QByteArray InsertAtBodyStart(const QByteArray& documentXml, const QString& bodyXml);

// The bookmark's range holds `text`, one paragraph a line, in the format of
// the paragraph and first run it stood in. Unchanged, found false, without it.
QByteArray ReplaceBookmark(const QByteArray& xml, const QString& name, const QString& text, bool* found = nullptr);

// Relationships and content types with our pictures added.
QByteArray AddPictureRelationships(const QByteArray& rels, int pictures);
QByteArray ContentTypesAsDocument(const QByteArray& types);

// Our picture n in a template package: its relationship id and its file.
QString PictureRelationship(int n);
QString PictureFile(int n);

} // namespace docx::tmpl
