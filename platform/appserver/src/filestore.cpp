#include "filestore.h"

#include "os/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appsrv {

namespace {

QString Refused(const QString& name)
{
    return QStringLiteral("Nombre de archivo no permitido en el servidor: \"%1\"").arg(name);
}

bool IsAbsolute(const QString& path)
{
    // "/x", "\x", "\\server\x" and drive paths like "C:..." are all outside the store.
    return path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':'));
}

bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The name as it can be shown in a message: a control character would cut it
// short (NUL) or garble the line, so each one reads as '?'.
QString Shown(QString text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return text;
}

// An open folder of the store; closed when it goes.
class Folder {
public:
    explicit Folder(int fd = -1) : m_fd(fd) {}
    ~Folder() { Reset(-1); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int get() const { return m_fd; }
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Walks from the store's root down the given folders without following any link,
// making the missing ones when create is set. The parts come from a path whose
// links were already resolved, so a link met here was put there meanwhile and
// the walk refuses it (ELOOP or ENOTDIR) rather than leave the store.
int OpenFolder(const QString& root, const QStringList& folders, bool create, Folder& folder)
{
    folder.Reset(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return errno;
    for (const QString& part : folders) {
        const QByteArray name = QFile::encodeName(part);
        int fd = ::openat(folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            if (::mkdirat(folder.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                return errno;
            fd = ::openat(folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            return errno;
        folder.Reset(fd);
    }
    return 0;
}

} // namespace

FileStore::FileStore(const QString& root) : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
    QDir().mkpath(m_root);
    m_canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    if (m_canonicalRoot.isEmpty())
        m_canonicalRoot = m_root;
}

QStringList FileStore::Resolve(const QString& folder, const QString& name, QString& error) const
{
    QString f = folder.trimmed();
    QString n = name.trimmed();
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString shown = Shown(folder.isEmpty() ? name : folder + QLatin1Char('\\') + name);
    // A NUL would end the name the file system sees ("nul\0.txt" would be stored
    // as "nul"), and the other control characters have no place in a file name.
    if (HasControlCharacter(folder) || HasControlCharacter(name)) {
        error = QStringLiteral("Nombre de archivo no permitido en el servidor, tiene caracteres de control: \"%1\"")
                    .arg(shown);
        return {};
    }
    if (n.isEmpty() || n.endsWith(QLatin1Char('/')) || IsAbsolute(f) || (f.isEmpty() && IsAbsolute(n))
        || (!f.isEmpty() && n.startsWith(QLatin1Char('/')))) {
        error = Refused(shown);
        return {};
    }
    const QString relative = f.isEmpty() ? n : f + QLatin1Char('/') + n;
    QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) {
        error = Refused(shown);
        return {};
    }
    return parts;
}

bool FileStore::CanonicalParts(const QString& path, QStringList& parts) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical == m_canonicalRoot) {
        parts.clear();
        return true;
    }
    if (canonical.isEmpty() || !canonical.startsWith(m_canonicalRoot + QLatin1Char('/')))
        return false;
    parts = canonical.mid(m_canonicalRoot.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return true;
}

bool FileStore::Put(const QString& folder, const QString& name, const QByteArray& content, QString& error) const
{
    const QStringList parts = Resolve(folder, name, error);
    if (parts.isEmpty())
        return false;
    const QString shown = Shown(name);
    // The deepest entry of the path that exists, with every link on its way
    // followed to the end of its chain, must lie in the store; below it the
    // folders are made and the file written without following any link.
    qsizetype existing = parts.size();
    while (existing > 0 && !QFileInfo::exists(m_root + QLatin1Char('/') + parts.mid(0, existing).join(QLatin1Char('/'))))
        --existing;
    QStringList target;
    if (!CanonicalParts(m_root + QLatin1Char('/') + parts.mid(0, existing).join(QLatin1Char('/')), target)) {
        error = Refused(shown);
        return false;
    }
    target += parts.mid(existing);
    if (target.isEmpty()) {
        error = Refused(shown);
        return false;
    }
    Folder dir;
    if (const int err = OpenFolder(m_canonicalRoot, target.mid(0, target.size() - 1), true, dir)) {
        error = err == ELOOP || err == ENOTDIR
                    ? Refused(shown)
                    : QStringLiteral("No se pudo crear la carpeta \"%1\" en el servidor: %2")
                          .arg(Shown(folder), os::SystemErrorText(err));
        return false;
    }
    // A link left at the file's own place leads nowhere (its target is missing):
    // writing through it would create a file wherever it points.
    struct stat st {};
    const QByteArray file = QFile::encodeName(target.last());
    if (::fstatat(dir.get(), file.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        error = S_ISLNK(st.st_mode) ? Refused(shown)
                                    : QStringLiteral("No se pudo guardar el archivo \"%1\" en el servidor: %2")
                                          .arg(shown, os::SystemErrorText(EISDIR));
        return false;
    }
    if (const int err = os::WriteFileWholeAt(dir.get(), target.last(), content)) {
        error = QStringLiteral("No se pudo guardar el archivo \"%1\" en el servidor: %2")
                    .arg(shown, os::SystemErrorText(err));
        return false;
    }
    return true;
}

bool FileStore::Get(const QString& name, QByteArray& content, QString& error) const
{
    const QStringList parts = Resolve(QString(), name, error);
    if (parts.isEmpty())
        return false;
    const QString shown = Shown(name);
    const QString path = m_root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        error = QStringLiteral("El archivo \"%1\" no existe en el servidor").arg(shown);
        return false;
    }
    QStringList target;
    if (!CanonicalParts(path, target) || target.isEmpty()) {
        error = Refused(shown);
        return false;
    }
    Folder dir;
    int err = OpenFolder(m_canonicalRoot, target.mid(0, target.size() - 1), false, dir);
    int fd = -1;
    if (!err) {
        fd = ::openat(dir.get(), QFile::encodeName(target.last()).constData(),
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            err = errno;
    }
    if (err) {
        error = err == ELOOP || err == ENOTDIR
                    ? Refused(shown)
                    : QStringLiteral("No se pudo leer el archivo \"%1\" del servidor: %2")
                          .arg(shown, os::SystemErrorText(err));
        return false;
    }
    QFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("El archivo \"%1\" no existe en el servidor").arg(shown);
        return false;
    }
    content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("No se pudo leer el archivo \"%1\" del servidor: %2").arg(shown, file.errorString());
        return false;
    }
    return true;
}

} // namespace appsrv
