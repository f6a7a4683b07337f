#pragma once
// The fixed parts of a package and the XML names they share.
#include <QByteArray>
#include <QString>

#include <vector>

namespace docx::parts {

inline constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char* kNsWps = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";

// Written by hand: the stream writer leaves the encoding out when it writes to a string.
QByteArray Declaration();
// headers: one entry per header (true) or footer (false) part, in their order.
QByteArray ContentTypes(const std::vector<bool>& headers = {});
QByteArray PackageRelationships();
// rId1 is the style part; picture n (from 1) is "rId" + (n + 1) and media/image<n>.jpeg;
// header or footer part n is "rIdS" + n.
QByteArray DocumentRelationships(int pictures, const std::vector<bool>& headers = {}, bool styles = true);
QByteArray Styles(const QString& font, double pointSize);

inline QString PictureRelationship(int n) { return QStringLiteral("rId%1").arg(n + 1); }
inline QString PictureFile(int n) { return QStringLiteral("media/image%1.jpeg").arg(n); }
inline QString SideRelationship(int n) { return QStringLiteral("rIdS%1").arg(n); }
inline QString SideFile(int n, bool header)
{
    return (header ? QStringLiteral("header%1.xml") : QStringLiteral("footer%1.xml")).arg(n);
}

} // namespace docx::parts
