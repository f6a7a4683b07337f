#include "os/files.h"
#include "os/paths.h"
#include "rtl/exceptions.h"

#include <QFileInfo>
#include <sys/file.h>

namespace os {

namespace {
// A path that cannot be mapped names no file the suite may touch.
bool TryMap(const QString& path, QString& mapped)
{
    try {
        mapped = MapPath(path);
        return true;
    } catch (const rtl::EInOutError&) {
        return false;
    }
}
} // namespace

bool FileExists(const QString& path)
{
    QString p;
    return TryMap(path, p) && QFileInfo(p).isFile();
}

bool DirectoryExists(const QString& path)
{
    QString p;
    return TryMap(path, p) && QFileInfo(p).isDir();
}

bool CopyFile(const QString& source, const QString& target, bool failIfExists)
{
    QString s, t;
    if (!TryMap(source, s) || !TryMap(target, t) || !QFileInfo(s).isFile())
        return false;
    const QFileInfo ti(t);
    if (ti.exists() || ti.isSymLink()) {
        if (failIfExists || ti.isDir() || ti.canonicalFilePath() == QFileInfo(s).canonicalFilePath())
            return false;
        if (!QFile::remove(t))
            return false;
    }
    return QFile::copy(s, t);
}

bool DeleteFile(const QString& path)
{
    QString p;
    if (!TryMap(path, p))
        return false;
    const QFileInfo fi(p);
    return (fi.isFile() || fi.isSymLink()) && QFile::remove(p);
}

std::unique_ptr<QFile> OpenExclusive(const QString& path, OpenMode mode)
{
    const QString verb = mode == OpenMode::Create ? QStringLiteral("create") : QStringLiteral("open");
    auto fail = [&](const QString& reason) {
        return rtl::EInOutError(QStringLiteral("Cannot %1 file \"%2\". %3").arg(verb, path, reason));
    };
    auto file = std::make_unique<QFile>(MapPath(path));
    QIODevice::OpenMode how;
    switch (mode) {
    case OpenMode::Read: how = QIODevice::ReadOnly; break;
    // Not truncated yet: another holder's file must stay whole until the lock is ours.
    case OpenMode::Create: how = QIODevice::ReadWrite; break;
    case OpenMode::ReadWrite: how = QIODevice::ReadWrite | QIODevice::ExistingOnly; break;
    }
    if (!file->open(how))
        throw fail(file->errorString());
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
        throw fail(QStringLiteral("The file is in use by another process."));
    if (mode == OpenMode::Create && !file->resize(0))
        throw fail(file->errorString());
    return file;
}

} // namespace os
