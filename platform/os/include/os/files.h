#pragma once
// File operations with the outcomes the suite expects. Paths may be the suite's
// Windows paths (mapped through MapPath) or native ones.
#include <QFile>
#include <QString>
#include <memory>

namespace os {

bool FileExists(const QString& path);        // a file, not a folder
bool DirectoryExists(const QString& path);
// False when the source is missing, the target exists and failIfExists is set,
// or the copy fails; an existing target is replaced otherwise.
bool CopyFile(const QString& source, const QString& target, bool failIfExists);
// False when the file is missing or cannot be removed.
bool DeleteFile(const QString& path);

enum class OpenMode {
    Read,       // an existing file
    Create,     // created, or emptied when it exists
    ReadWrite,  // an existing file
};

// Opens the file so that no other exclusive opener (in this or another process)
// gets it until it is closed. Failures: rtl::EInOutError
// "Cannot open file "<path>". <reason>" ("Cannot create file ..." for Create).
std::unique_ptr<QFile> OpenExclusive(const QString& path, OpenMode mode);

} // namespace os
