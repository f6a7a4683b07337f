/*
 * Edits the XML parts of an existing Word package as plain text, with patterns and string
 * positions instead of an XML parser, so markup that is not touched keeps its form. The functions
 * share no state: they take a part's bytes and return new bytes, or the bytes they were given when
 * the place to edit is not there. Writer::SaveIntoTemplate puts the body in first, then adds the
 * picture relationships and content types, and replaces bookmarks last. The picture names made
 * here must agree between the body text, the relationships and the files in the package.
 */
#include "templatepackage.h"

#include "parts.h"
#include "rtl/exceptions.h"

#include <QRegularExpression>
#include <QStringList>

namespace docx::tmpl {

namespace {

const char* const kMsgNoBody = "La plantilla no tiene el cuerpo de un documento de Word";

// Serves element text and double-quoted attribute values alike, since quotes are escaped too.
// ReplaceBookmark relies on both uses: for the new lines and for the name it looks up.
QString Escape(const QString& text)
{
    QString out = text.toHtmlEscaped();
    // Characters XML cannot carry are left out.
    out.remove(QRegularExpression(QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]")));
    // Tab, line feed and carriage return are outside the removed ranges and stay.
    return out;
}

// Where the start tag of the paragraph holding `at` begins, or -1.
qsizetype ParagraphStart(const QString& xml, qsizetype at)
{
    // The character after the name keeps longer names such as w:pPr or w:pict from matching.
    static const QRegularExpression p(QStringLiteral("<w:p[ >/]"));
    qsizetype found = -1;
    for (auto it = p.globalMatch(QStringView(xml).left(at)); it.hasNext();)
        found = it.next().capturedStart();
    // The last match before the position wins. That paragraph may already have ended by then,
    // which the caller has to check.
    return found;
}

} // namespace

// The z prefix keeps these names apart from ids such as rId1 in the template. Picture 1 is zrId1
// here, while parts::PictureRelationship calls it rId2.
QString PictureRelationship(int n) { return QStringLiteral("zrId%1").arg(n); }
QString PictureFile(int n) { return QStringLiteral("media/zimage%1.jpeg").arg(n); }

QByteArray InsertAtBodyStart(const QByteArray& documentXml, const QString& bodyXml)
{
    QString xml = QString::fromUtf8(documentXml);
    // The second form is an empty body element, which has no inside to insert into and is replaced
    // by a start and end tag below.
    static const QRegularExpression body(QStringLiteral("<w:body\\s*>|<w:body\\s*/>"));
    const QRegularExpressionMatch m = body.match(xml);
    const qsizetype rootStart = xml.indexOf(QLatin1String("<w:document"));
    if (!m.hasMatch() || rootStart < 0)
        throw rtl::EInOutError(QString::fromUtf8(kMsgNoBody));
    if (m.captured().endsWith(QLatin1String("/>")))
        xml.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<w:body>") + bodyXml + QStringLiteral("</w:body>"));
    else
        xml.insert(m.capturedEnd(), bodyXml);
    // Our runs name these prefixes; the template may not declare them all.
    const qsizetype rootEnd = xml.indexOf(QLatin1Char('>'), rootStart);
    // rootStart is still right after the insertion, because the body comes after the root's start
    // tag.
    const QString root = xml.mid(rootStart, rootEnd - rootStart);
    QString add;
    const struct { const char* prefix; const char* ns; } names[] = {
        {"w", parts::kNsW}, {"r", parts::kNsR}, {"wp", parts::kNsWp}, {"a", parts::kNsA}, {"pic", parts::kNsPic}};
    for (const auto& n : names)
        if (!root.contains(QStringLiteral("xmlns:%1=").arg(QLatin1String(n.prefix))))
            add += QStringLiteral(" xmlns:%1=\"%2\"").arg(QLatin1String(n.prefix), QLatin1String(n.ns));
    // Each added declaration begins with a space, so the list can go straight after the element
    // name.
    xml.insert(rootStart + qsizetype(strlen("<w:document")), add);
    return xml.toUtf8();
}

// Rebuilds everything from the start of the paragraph holding the start mark to the end of the one
// holding the end mark. Both marks are written back, so the same bookmark can be found and filled
// again.
QByteArray ReplaceBookmark(const QByteArray& source, const QString& name, const QString& text, bool* found)
{
    if (found)
        *found = false;
    QString xml = QString::fromUtf8(source);
    // The name is escaped twice: as XML, because that is how the part stores it, and then as a
    // pattern, so that a dot in it matches only a dot.
    const QRegularExpression startTag(QStringLiteral("<w:bookmarkStart\\b[^>]*\\bw:name=\"%1\"[^>]*/>")
                                          .arg(QRegularExpression::escape(Escape(name))));
    const QRegularExpressionMatch s = startTag.match(xml);
    if (!s.hasMatch())
        return source;
    // The end mark carries no name, only the id of its start mark.
    const QString id = QRegularExpression(QStringLiteral("\\bw:id=\"([^\"]*)\"")).match(s.captured()).captured(1);
    const QRegularExpression endTag(
        QStringLiteral("<w:bookmarkEnd\\b[^>]*\\bw:id=\"%1\"[^>]*/>").arg(QRegularExpression::escape(id)));
    const QRegularExpressionMatch e = endTag.match(xml, s.capturedEnd());
    const qsizetype pStart = ParagraphStart(xml, s.capturedStart());
    // The check below also looks for a paragraph end between pStart and the start mark; one there
    // means the mark stands between paragraphs, not in one.
    const qsizetype pEnd = e.hasMatch() ? xml.indexOf(QLatin1String("</w:p>"), e.capturedEnd()) : -1;
    // Only a bookmark inside paragraphs is put back as paragraphs.
    if (!e.hasMatch() || pStart < 0 || pEnd < 0 || xml.lastIndexOf(QLatin1String("</w:p>"), s.capturedStart()) > pStart)
        return source;
    const qsizetype tagEnd = xml.indexOf(QLatin1Char('>'), pStart) + 1;
    const QString pTag = xml.mid(pStart, tagEnd - pStart);
    QString pPr;
    qsizetype prefixFrom = tagEnd;
    if (!pTag.endsWith(QLatin1String("/>")) && xml.mid(tagEnd).startsWith(QLatin1String("<w:pPr"))) {
        // The properties element is empty when the first "/>" ends at the first ">". With
        // "<w:pPr/>" at 100, selfClose is 106 and firstGt 107, so end is 108. With children
        // inside, the first ">" closes the start tag and the end tag is used instead.
        const qsizetype close = xml.indexOf(QLatin1String("</w:pPr>"), tagEnd);
        const qsizetype selfClose = xml.indexOf(QLatin1String("/>"), tagEnd);
        const qsizetype firstGt = xml.indexOf(QLatin1Char('>'), tagEnd);
        const qsizetype end = selfClose >= 0 && selfClose + 1 == firstGt ? firstGt + 1 : close + qsizetype(strlen("</w:pPr>"));
        pPr = xml.mid(tagEnd, end - tagEnd);
        prefixFrom = end;
    }
    // What stands in the paragraphs before and after the bookmark is kept; what stands inside it
    // only lends its run format.
    const QString prefix = xml.mid(prefixFrom, s.capturedStart() - prefixFrom);
    const QString inside = xml.mid(s.capturedEnd(), e.capturedStart() - s.capturedEnd());
    const QString suffix = xml.mid(e.capturedEnd(), pEnd - e.capturedEnd());
    // The first run's format inside the bookmark (or the mark's) carries over.
    QString rPr = QRegularExpression(QStringLiteral("<w:rPr>.*?</w:rPr>"), QRegularExpression::DotMatchesEverythingOption)
                      .match(inside)
                      .captured();
    if (rPr.isEmpty())
        rPr = QRegularExpression(QStringLiteral("<w:rPr>.*?</w:rPr>"), QRegularExpression::DotMatchesEverythingOption)
                  .match(pPr)
                  .captured();
    const QString openP = pTag.endsWith(QLatin1String("/>")) ? pTag.chopped(2) + QLatin1Char('>') : pTag;
    // The two-character break comes first in the pattern so that it counts once. An empty text
    // still gives one empty line, hence one paragraph with both marks.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // For "a" and "b" on two lines, the first paragraph gets prefix, start mark and "a", the
        // second "b", end mark and suffix. Later paragraphs open with a bare tag, so attributes of
        // the original are not repeated.
        out += (i == 0 ? openP : QStringLiteral("<w:p>")) + pPr;
        if (i == 0)
            out += prefix + s.captured();
        if (!lines[i].isEmpty())
            out += QStringLiteral("<w:r>") + rPr + QStringLiteral("<w:t xml:space=\"preserve\">") + Escape(lines[i]) +
                   QStringLiteral("</w:t></w:r>");
        if (i + 1 == lines.size())
            out += e.captured() + suffix;
        out += QStringLiteral("</w:p>");
    }
    xml.replace(pStart, pEnd + qsizetype(strlen("</w:p>")) - pStart, out);
    if (found)
        *found = true;
    return xml.toUtf8();
}

QByteArray AddPictureRelationships(const QByteArray& rels, int pictures)
{
    QString xml = QString::fromUtf8(rels);
    QString add;
    for (int n = 1; n <= pictures; ++n)
        add += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/image\" Target=\"%2\"/>")
                   .arg(PictureRelationship(n), PictureFile(n));
    // The entries go before the last closing tag; a part without one comes back as it was.
    const qsizetype end = xml.lastIndexOf(QLatin1String("</Relationships>"));
    if (end < 0)
        return rels;
    xml.insert(end, add);
    return xml.toUtf8();
}

QByteArray ContentTypesAsDocument(const QByteArray& types)
{
    QString xml = QString::fromUtf8(types);
    // A template's main part becomes a document's.
    xml.replace(QLatin1String("wordprocessingml.template.main+xml"), QLatin1String("wordprocessingml.document.main+xml"));
    xml.replace(QLatin1String("ms-word.template.macroEnabledTemplate.main+xml"),
                QLatin1String("vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));
    // A second Default for the same extension would make the part invalid, so one is added only
    // when none is there, in upper or lower case.
    if (!QRegularExpression(QStringLiteral("Extension=\"jpeg\""), QRegularExpression::CaseInsensitiveOption).match(xml).hasMatch()) {
        const qsizetype end = xml.lastIndexOf(QLatin1String("</Types>"));
        if (end >= 0)
            xml.insert(end, QStringLiteral("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"));
    }
    return xml.toUtf8();
}

} // namespace docx::tmpl
