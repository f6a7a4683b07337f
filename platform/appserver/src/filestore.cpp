#include "filestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

} // namespace

FileStore::FileStore(const QString& root) : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
    QDir().mkpath(m_root);
    m_canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    if (m_canonicalRoot.isEmpty())
        m_canonicalRoot = m_root;
}

bool FileStore::Inside(const QString& canonicalPath) const
{
    return !canonicalPath.isEmpty()
           && (canonicalPath == m_canonicalRoot || canonicalPath.startsWith(m_canonicalRoot + QLatin1Char('/')));
}

QString FileStore::Resolve(const QString& folder, const QString& name, QString& error) const
{
    QString f = folder.trimmed();
    QString n = name.trimmed();
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString shown = folder.isEmpty() ? name : folder + QLatin1Char('\\') + name;
    if (n.isEmpty() || n.endsWith(QLatin1Char('/')) || IsAbsolute(f) || (f.isEmpty() && IsAbsolute(n))
        || (!f.isEmpty() && n.startsWith(QLatin1Char('/')))) {
        error = Refused(shown);
        return {};
    }
    const QString relative = f.isEmpty() ? n : f + QLatin1Char('/') + n;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) {
        error = Refused(shown);
        return {};
    }
    const QString path = QDir::cleanPath(m_root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    if (!path.startsWith(m_root + QLatin1Char('/'))) {
        error = Refused(shown);
        return {};
    }
    return path;
}

bool FileStore::Put(const QString& folder, const QString& name, const QByteArray& content, QString& error) const
{
    const QString path = Resolve(folder, name, error);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A folder on the way may be a link that leads elsewhere: the nearest one that
    // exists must lie in the store before any folder is made below it.
    QString existing = info.absolutePath();
    while (!QFileInfo::exists(existing) && existing.size() > m_root.size())
        existing = QFileInfo(existing).absolutePath();
    if (!Inside(QFileInfo(existing).canonicalFilePath())) {
        error = Refused(name);
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("No se pudo crear la carpeta \"%1\" en el servidor").arg(folder);
        return false;
    }
    // The file itself may be a link too, even one whose target does not exist yet.
    if (!Inside(QFileInfo(info.absolutePath()).canonicalFilePath())
        || (info.exists() && !Inside(info.canonicalFilePath()))
        || (info.isSymLink() && !Inside(QDir::cleanPath(info.symLinkTarget())))) {
        error = Refused(name);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        error = QStringLiteral("No se pudo guardar el archivo \"%1\" en el servidor: %2").arg(name, file.errorString());
        return false;
    }
    return true;
}

bool FileStore::Get(const QString& name, QByteArray& content, QString& error) const
{
    const QString path = Resolve(QString(), name, error);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        error = QStringLiteral("El archivo \"%1\" no existe en el servidor").arg(name);
        return false;
    }
    if (!Inside(info.canonicalFilePath())) {
        error = Refused(name);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo leer el archivo \"%1\" del servidor: %2").arg(name, file.errorString());
        return false;
    }
    content = file.readAll();
    return true;
}

} // namespace appsrv
