#pragma once
// File operations with the outcomes the suite expects. Paths may be the suite's
// Windows paths (mapped through MapPath) or native ones.
#include <QByteArray>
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

// The cause of a failed system call (an errno value) in the system's words:
// "no queda espacio en el disco", "permiso denegado" ...
QString SystemErrorText(int errnum);

// Writes bytes to path whole or not at all: into a new file beside it, every
// write and the close checked and the data flushed to the disk, then renamed
// over path. A reader sees the old file or the new one, never a part. Fails
// with rtl::EInOutError "No se pudo escribir "<path>": <cause>".
void WriteFileWhole(const QString& path, const QByteArray& bytes);

// The same inside the folder open as dirFd (name without folders), for callers
// that walked to the folder themselves. Answers 0, or the errno of the failure;
// nothing is left under a temporary name.
int WriteFileWholeAt(int dirFd, const QString& name, const QByteArray& bytes);

// Reads a file only when it is a regular file of at most maxBytes: never a
// device, a pipe or a folder, and never more than maxBytes however the file
// grows meanwhile. With exclusive set, the file is read under the lock of
// OpenExclusive. Fails with rtl::EInOutError naming the path and the cause.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes, bool exclusive = false);

// For tests: every write by WriteFileWhole and WriteFileWholeAt past the first
// afterBytes of a file fails with errnum, as on a full disk; 0 turns it off.
void InjectWriteFailure(int errnum, qint64 afterBytes = 0);

} // namespace os
