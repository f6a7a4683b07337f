/*
 * Carries out the suite's file operations, with POSIX calls where locking, flushing or replacing
 * in one step matter and with Qt elsewhere. Suite paths go through MapPath first: the functions
 * that answer bool turn a refused path into false, the others let the exception through.
 * WriteFileWhole opens the folder and leaves the work to WriteFileWholeAt, whose errno it turns
 * into a message. The locks are advisory flock locks, so they hold off only openers that ask for
 * one too.
 */
#include "os/files.h"
#include "os/paths.h"
#include "rtl/exceptions.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
// Zero means no failure is injected, whatever gInjectedAfter holds.
std::atomic<int> gInjectedErrno{0};
std::atomic<qint64> gInjectedAfter{0};

// Every byte or the errno of the first failure; a signal or a short write does not stop it.
int WriteAll(int fd, const QByteArray& bytes)
{
    const int injected = gInjectedErrno.load();
    // Without injection the limit equals the size and the check in the loop never fires. With a
    // limit of 10 and 25 bytes to write, the first request is cut to 10, and once those are
    // written the injected errno is returned; a file of 10 bytes or fewer still succeeds.
    const qint64 limit = injected ? gInjectedAfter.load() : bytes.size();
    qint64 done = 0;
    while (done < bytes.size()) {
        if (done >= limit)
            return injected;
        const qint64 want = std::min<qint64>(bytes.size(), limit) - done;
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(want));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

// Owns one descriptor and closes it on every way out, a throw included. Copying is disabled
// because a second owner would close the same number again, perhaps after it was given to another
// file.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // The close's own failure counts: on some file systems it is where a full disk shows.
    int Close()
    {
        const int fd = m_fd;
        // Cleared before the close, so the destructor leaves the number alone even when the close
        // reports an error.
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

} // namespace

// Common disk failures get fixed Spanish wording; the rest come from strerror, whose language
// follows the process locale.
QString SystemErrorText(int errnum)
{
    switch (errnum) {
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case EDQUOT: return QStringLiteral("se agotó la cuota de disco del usuario");
    case EACCES:
    case EPERM: return QStringLiteral("permiso denegado");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ENOENT: return QStringLiteral("no existe");
    case EIO: return QStringLiteral("error de lectura o escritura en el disco");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case EISDIR: return QStringLiteral("es una carpeta");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case ELOOP: return QStringLiteral("la ruta pasa por un enlace simbólico");
    case EFBIG: return QStringLiteral("el archivo es demasiado grande");
    default: return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

// The target name is touched only by the rename, so the old content stands until the new file is
// complete. The first failure is the one returned: once err is set, the later steps are skipped,
// except the close and the clean-up.
int WriteFileWholeAt(int dirFd, const QString& name, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(name);
    // An existing file keeps its permissions; a new one gets the usual ones.
    mode_t mode = 0666;
    struct stat old {};
    // Links are not followed, so a link under this name is itself replaced by the rename and the
    // file it points to stays as it was.
    const bool replacing = ::fstatat(dirFd, target.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    if (replacing)
        mode = old.st_mode & 07777;
    QByteArray temporary;
    int fd = -1;
    // Only a name already taken leads to another attempt; O_EXCL ensures the file is new. Cutting
    // the target to 200 bytes keeps the whole name within 213, as the number takes at most 7
    // characters in base 36, below the usual limit of 255.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = '.' + target.left(200) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = ::openat(dirFd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    Fd file(fd);
    int err = WriteAll(file.get(), bytes);
    // Flushed before the rename, or a crash could leave the target name on a file whose data never
    // reached the disk.
    if (!err && ::fsync(file.get()) != 0)
        err = errno;
    // The umask reduces the mode given to openat: under 022, an old 0664 would come out as 0644
    // without this step.
    if (!err && replacing && ::fchmod(file.get(), mode) != 0)
        err = errno;
    const int closed = file.Close();
    if (!err)
        err = closed;
    if (!err && ::renameat(dirFd, temporary.constData(), dirFd, target.constData()) != 0)
        err = errno;
    if (err) {
        ::unlinkat(dirFd, temporary.constData(), 0);
        return err;
    }
    // The rename itself reaches the disk with the folder.
    ::fsync(dirFd);
    return 0;
}

void WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    const QString mapped = MapPath(path);
    const QFileInfo info(mapped);
    auto fail = [&](int err) {
        return rtl::EInOutError(QStringLiteral("No se pudo escribir \"%1\": %2").arg(path, SystemErrorText(err)));
    };
    // Holding the folder open makes the new file and the rename act on the same folder even if its
    // path changes meanwhile. A missing folder is an error; it is not created.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        throw fail(errno);
    Fd folder(dir);
    if (const int err = WriteFileWholeAt(folder.get(), info.fileName(), bytes))
        throw fail(err);
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes, bool exclusive)
{
    auto fail = [&](const QString& reason) {
        return rtl::EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    };
    const QString mapped = MapPath(path);
    // Not blocking: opening a pipe with no writer would otherwise wait for ever.
    const int fd = ::open(QFile::encodeName(mapped).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw fail(QString::fromLocal8Bit(std::strerror(errno)));
    Fd file(fd);
    // The checks look at the open descriptor, not the path, so they describe the very file that is
    // read below.
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        throw fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        throw fail(QStringLiteral("The file is not a regular file."));
    const QString tooLarge = QStringLiteral("The file is larger than %1 bytes.").arg(maxBytes);
    if (st.st_size > maxBytes)
        throw fail(tooLarge);
    // LOCK_NB refuses at once instead of waiting for the holder. The lock ends when the descriptor
    // is closed on return.
    if (exclusive && ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        throw fail(QStringLiteral("The file is in use by another process."));
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(st.st_size));
    qint64 done = 0;
    for (;;) {
        // A full buffer must grow before the next read, since a request for 0 bytes would look
        // like the end of the file. A file of 1000 bytes fills its buffer, which grows to 66536,
        // and the next read answers 0; with maxBytes 1000 it grows only to 1001.
        if (done == bytes.size()) {
            // The file may have grown since the size was read; one byte past the cap refuses it.
            if (done > maxBytes)
                throw fail(tooLarge);
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(maxBytes + 1, done + 65536)));
        }
        const ssize_t n = ::read(file.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (n == 0)
            break;
        done += n;
        if (done > maxBytes)
            throw fail(tooLarge);
    }
    bytes.truncate(static_cast<qsizetype>(done));
    return bytes;
}

void InjectWriteFailure(int errnum, qint64 afterBytes)
{
    // The limit is stored first, because WriteAll reads it only after seeing a nonzero errno.
    gInjectedAfter = afterBytes;
    gInjectedErrno = errnum;
}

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
    // exists() follows links and is false for a broken one, hence the second question.
    if (ti.exists() || ti.isSymLink()) {
        // When both names lead to one file, for example when the source is a link to the target,
        // removing the target would take away the data to be copied.
        if (failIfExists || ti.isDir() || ti.canonicalFilePath() == QFileInfo(s).canonicalFilePath())
            return false;
        // QFile::copy does not overwrite, so the old target has to go first.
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
    // A link is removed itself and its target stays; a real folder is refused.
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
    // ReadWrite alone would create a missing file.
    case OpenMode::ReadWrite: how = QIODevice::ReadWrite | QIODevice::ExistingOnly; break;
    }
    if (!file->open(how))
        throw fail(file->errorString());
    // The lock belongs to this opening, so a second one in the same process is refused too. It
    // lasts until the returned QFile is closed or destroyed.
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
        throw fail(QStringLiteral("The file is in use by another process."));
    if (mode == OpenMode::Create && !file->resize(0))
        throw fail(file->errorString());
    return file;
}

} // namespace os
