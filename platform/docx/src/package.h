#pragma once
// The zip container of a WordprocessingML package.
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace docx {

struct Part {
    QString name;      // path inside the package, without a leading '/'
    QByteArray data;
    bool compress = true;
};

// Writes the parts into a temporary file beside path, then renames it over path,
// so a failed write never leaves half a document under the final name.
void WritePackage(const QString& path, const std::vector<Part>& parts);

// Every entry of a package; rtl::EInOutError naming the path when it is no zip.
std::vector<Part> ReadPackage(const QString& path);

} // namespace docx
