/*
 * Builds the supporting XML parts of a WordprocessingML package: content types, relationships and
 * default styles. Each builder writes its elements into a string, and Finish puts the XML
 * declaration in front and encodes the whole as UTF-8. Headers and footers are passed as a list of
 * flags, true for a header and false for a footer, whose positions give the file numbers and
 * relationship ids. The content types and the document relationships therefore have to be built
 * from the same list, or the names in them stop matching.
 */
#include "parts.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace docx::parts {

QByteArray Declaration()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
}

namespace {

// Expects finished text, after writeEndDocument. The stream writers work on a QString and never
// write a declaration themselves, so the one added here is the only one, and toUtf8 matches the
// encoding it states.
QByteArray Finish(QString& text)
{
    return Declaration() + text.toUtf8();
}

// Ids have to be unique within one relationships part only, which is why rId1 can appear in both
// the package's and the document's. The target is resolved from the folder of the part that owns
// the relationships.
void Relationship(QXmlStreamWriter& x, const QString& id, const char* type, const QString& target)
{
    x.writeEmptyElement(QStringLiteral("Relationship"));
    x.writeAttribute(QStringLiteral("Id"), id);
    x.writeAttribute(QStringLiteral("Type"), QString::fromLatin1(type));
    x.writeAttribute(QStringLiteral("Target"), target);
}

} // namespace

// A Default entry gives the type for an extension, an Override the type for one part, and the
// Override wins. The main document, styles, headers and footers need Overrides because plain "xml"
// would otherwise apply; JPEG pictures are covered by their extension, so they are not listed one
// by one. Part names here start with '/', unlike Part::name.
QByteArray ContentTypes(const std::vector<bool>& headers)
{
    QString text;
    QXmlStreamWriter x(&text);
    x.writeStartElement(QStringLiteral("Types"));
    x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    const struct { const char* element; const char* key; const char* value; const char* type; } entries[] = {
        {"Default", "Extension", "rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"Default", "Extension", "xml", "application/xml"},
        {"Default", "Extension", "jpeg", "image/jpeg"},
        {"Override", "PartName", "/word/document.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"Override", "PartName", "/word/styles.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
    };
    for (const auto& e : entries) {
        x.writeEmptyElement(QString::fromLatin1(e.element));
        x.writeAttribute(QString::fromLatin1(e.key), QString::fromLatin1(e.value));
        x.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(e.type));
    }
    // Headers and footers share one count starting at 1: {true, false} gives header number 1 and
    // footer number 2, not footer number 1.
    for (size_t i = 0; i < headers.size(); ++i) {
        x.writeEmptyElement(QStringLiteral("Override"));
        x.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/word/") + SideFile(int(i) + 1, headers[i]));
        x.writeAttribute(QStringLiteral("ContentType"),
                         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml")
                             .arg(QString::fromLatin1(headers[i] ? "header" : "footer")));
    }
    // Also closes the root element left open above; the other builders rely on this too.
    x.writeEndDocument();
    return Finish(text);
}

// The entry point of the package: a reader follows this relationship to find the main document.
// The target is relative to the package root, hence the "word/" that the document's own targets
// lack.
QByteArray PackageRelationships()
{
    QString text;
    QXmlStreamWriter x(&text);
    x.writeStartElement(QStringLiteral("Relationships"));
    x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
    Relationship(x, QStringLiteral("rId1"),
                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                 QStringLiteral("word/document.xml"));
    x.writeEndDocument();
    return Finish(text);
}

// Targets are relative to the word folder, where the document lies. The ids come from the same
// numbering helpers for sides and pictures, counted from 1, and must equal the ones the body
// refers to. With pictures at 0 and an empty list, only the styles entry can remain.
QByteArray DocumentRelationships(int pictures, const std::vector<bool>& headers, bool styles)
{
    QString text;
    QXmlStreamWriter x(&text);
    x.writeStartElement(QStringLiteral("Relationships"));
    x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
    // Without styles, rId1 is left out and the other ids do not shift.
    if (styles)
        Relationship(x, QStringLiteral("rId1"), "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                     QStringLiteral("styles.xml"));
    for (size_t i = 0; i < headers.size(); ++i)
        Relationship(x, SideRelationship(int(i) + 1),
                     headers[i] ? "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header"
                                : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer",
                     SideFile(int(i) + 1, headers[i]));
    for (int n = 1; n <= pictures; ++n)
        Relationship(x, PictureRelationship(n), "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
                     PictureFile(n));
    x.writeEndDocument();
    return Finish(text);
}

// Sets the document-wide defaults that runs and paragraphs fall back on when they give no format
// of their own. The schema fixes the order of the elements: docDefaults before the styles, and run
// defaults before paragraph defaults.
QByteArray Styles(const QString& font, double pointSize)
{
    QString text;
    QXmlStreamWriter x(&text);
    // Called before the first element so that the prefix is declared on the root; the names below
    // then carry "w:" literally.
    x.writeNamespace(QString::fromLatin1(kNsW), QStringLiteral("w"));
    x.writeStartElement(QStringLiteral("w:styles"));
    // WordprocessingML font sizes are whole half-points: 10.5 becomes 21, and 11.25 is rounded
    // from 22.5 to 23.
    const QString halfPoints = QString::number(std::lround(pointSize * 2));
    x.writeStartElement(QStringLiteral("w:docDefaults"));
    x.writeStartElement(QStringLiteral("w:rPrDefault"));
    x.writeStartElement(QStringLiteral("w:rPr"));
    x.writeEmptyElement(QStringLiteral("w:rFonts"));
    // Word picks the font by character class, so all four are set to keep one font across scripts.
    for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"})
        x.writeAttribute(QString::fromLatin1(a), font);
    x.writeEmptyElement(QStringLiteral("w:sz"));
    x.writeAttribute(QStringLiteral("w:val"), halfPoints);
    // The size for complex scripts, which w:sz does not cover.
    x.writeEmptyElement(QStringLiteral("w:szCs"));
    x.writeAttribute(QStringLiteral("w:val"), halfPoints);
    x.writeEmptyElement(QStringLiteral("w:lang"));
    x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("es-CO"));
    x.writeEndElement(); // rPr
    x.writeEndElement(); // rPrDefault
    x.writeStartElement(QStringLiteral("w:pPrDefault"));
    x.writeStartElement(QStringLiteral("w:pPr"));
    x.writeEmptyElement(QStringLiteral("w:spacing"));
    x.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
    // With the "auto" rule the unit is 1/240 of a line, so 240 means single spacing.
    x.writeAttribute(QStringLiteral("w:line"), QStringLiteral("240"));
    x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    x.writeEndElement(); // pPr
    x.writeEndElement(); // pPrDefault
    x.writeEndElement(); // docDefaults

    // The default styles the body relies on without naming them.
    const struct { const char* type; const char* id; const char* name; } styles[] = {
        {"paragraph", "Normal", "Normal"},
        {"table", "TableNormal", "Normal Table"},
    };
    for (const auto& st : styles) {
        x.writeStartElement(QStringLiteral("w:style"));
        x.writeAttribute(QStringLiteral("w:type"), QString::fromLatin1(st.type));
        // Makes the style the default of its type, applied to paragraphs or tables that name none.
        x.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
        x.writeAttribute(QStringLiteral("w:styleId"), QString::fromLatin1(st.id));
        x.writeEmptyElement(QStringLiteral("w:name"));
        x.writeAttribute(QStringLiteral("w:val"), QString::fromLatin1(st.name));
        x.writeEndElement();
    }
    x.writeEndDocument();
    return Finish(text);
}

} // namespace docx::parts
