/*
 * Translates the suite's drive paths into paths below one root and finds the per-user folders.
 * MapPath resolves the text first, then walks down from Root, asking FindEntry at each level for
 * the spelling on disk. The root is worked out at each call, so a change made through SetRoot
 * applies from the next path on.
 */
#include "os/paths.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace os {

namespace {

QString& ConfiguredRoot()
{
    static QString root;
    return root;
}

// A relative value counts as unset; callers take the empty answer as the sign to use their
// default.
QString EnvDir(const char* name)
{
    const QString v = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(v) ? QDir::cleanPath(v) : QString();
}

bool IsDrivePath(const QString& p)
{
    // No separator is needed after the colon, so "C:Zorvan\X" is mapped like "C:\Zorvan\X".
    return p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].unicode() < 0x80 && p[0].isLetter();
}

// The entry of `dir` named `name` in any letter case, the exact spelling first.
QString FindEntry(const QString& dir, const QString& name)
{
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return name;
    // Sorting makes the choice repeatable when several entries differ only in case.
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

} // namespace

void SetRoot(const QString& path) { ConfiguredRoot() = path; }

QString Root()
{
    if (!ConfiguredRoot().isEmpty())
        return QDir::cleanPath(ConfiguredRoot());
    const QString env = qEnvironmentVariable("ZORVAN_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return LocalAppDataDir() + QStringLiteral("/zorvan");
}

QString MapPath(const QString& windowsPath)
{
    if (!IsDrivePath(windowsPath))
        return windowsPath;
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList given = windowsPath.mid(2).split(separators, Qt::SkipEmptyParts);
    QStringList parts;
    for (const QString& p : given) {
        if (p == QLatin1String("."))
            continue;
        // A ".." with nothing left to remove is dropped. "C:\Zorvan\..\Other" leaves only Other,
        // which the check after the loop refuses.
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    if (parts.isEmpty() || parts.front().compare(QLatin1String("Zorvan"), Qt::CaseInsensitive) != 0)
        throw rtl::EInOutError(QStringLiteral("The path \"%1\" lies outside the suite's folder").arg(windowsPath));

    QString path = Root();
    bool onDisk = true;
    // Starts at 1 because the root stands for the Zorvan folder. Below a missing component nothing
    // can exist, so lookups stop there: if /r holds only Version, "C:\ZORVAN\version\new\a.ini"
    // becomes /r/Version/new/a.ini.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString name = parts[i];
        if (onDisk) {
            const QString found = FindEntry(path, name);
            if (found.isEmpty())
                onDisk = false;
            else
                name = found;
        }
        path += QLatin1Char('/') + name;
    }
    if (windowsPath.endsWith(QLatin1Char('\\')) || windowsPath.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// A drive path outside the suite's folder throws here instead of answering false.
bool EnsureDir(const QString& path)
{
    const QString p = MapPath(path);
    return QDir().mkpath(p) && QFileInfo(p).isDir();
}

QString LocalAppDataDir()
{
    const QString xdg = EnvDir("XDG_DATA_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg;
}

QString TempDir() { return QDir::cleanPath(QDir::tempPath()); }

QString SpecialFolder(int csidl, bool create)
{
    // The high byte carries flags; 0x8000 asks for creation.
    if (csidl & 0x8000)
        create = true;
    QString dir;
    // The low byte alone picks the folder, so 0x801C means 28 with creation.
    switch (csidl & 0xFF) {
    case 5: dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case 16: dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case 26: {
        const QString xdg = EnvDir("XDG_CONFIG_HOME");
        dir = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
        break;
    }
    case 28: dir = LocalAppDataDir(); break;
    default: return QString();
    }
    if (create)
        QDir().mkpath(dir);
    return dir;
}

} // namespace os
