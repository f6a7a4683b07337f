/*
 * Turns an INI file into a checked profile, or throws ProfileError through Refuse at the first
 * thing that is wrong. The file is tested before QSettings sees it, then the keys are read, then
 * the values are checked and completed.
 */
#include "HostProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& reason) {
    throw ProfileError(QStringLiteral("profile %1: %2").arg(path, reason).toStdString());
}

QString Text(const QSettings& ini, const char* key) { return ini.value(QLatin1String(key)).toString().trimmed(); }

// A missing or blank key gives the default; text such as "14x" is refused and does not become 0.
int Number(const QSettings& ini, const QString& path, const char* key, int defaultValue) {
    const QString text = Text(ini, key);
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        Refuse(path, QStringLiteral("%1 must be a whole number, not '%2'").arg(QLatin1String(key), text));
    return value;
}

} // namespace

QString DefaultProfilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/zorvan/host.ini";
}

HostProfile ReadProfile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        Refuse(path, "not found");
    if (info.isDir())
        Refuse(path, "cannot be read: is a directory");
    {
        // Opening the file here yields the system's own reason for a failure, which QSettings'
        // status does not carry. The inner block closes it again before QSettings reads.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            Refuse(path, "cannot be read: " + probe.errorString());
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        Refuse(path, "cannot be read: not an INI file");

    HostProfile p;
    // Lower-cased so that "SQLite" passes the exact comparison below.
    p.driver = Text(ini, "driver").toLower();
    p.database = Text(ini, "database");
    p.host = Text(ini, "host");
    p.port = Number(ini, path, "port", 0);
    p.user = Text(ini, "user");
    p.company = Number(ini, path, "company", 1);
    p.userCode = Text(ini, "usercode");
    p.userType = Text(ini, "usertype");
    p.root = Text(ini, "root");
    p.protocol = Text(ini, "protocol");
    p.alias = Text(ini, "alias");

    if (p.driver != "sqlite" && p.driver != "postgres" && p.driver != "odbc-mssql")
        Refuse(path, QStringLiteral("driver must be sqlite, postgres or odbc-mssql, not '%1'").arg(p.driver));
    if (p.database.isEmpty())
        Refuse(path, "database is missing");
    // The user "maria" gives the code "MARIA"; with both keys blank the code stays empty.
    if (p.userCode.isEmpty())
        p.userCode = p.user.toUpper();
    // QSettings does not expand the tilde. For "~/suite", mid(1) leaves "/suite", which is joined
    // to the home directory; a lone "~" is kept as written.
    if (p.root.startsWith("~/"))
        p.root = QDir::homePath() + p.root.mid(1);
    return p;
}

// Fills the fields without any check and creates nothing on disk; host, port and user keep their
// defaults.
HostProfile DemoProfile(const QString& root) {
    HostProfile p;
    p.driver = "sqlite";
    p.database = root + "/demo/zorvan-demo.sqlite";
    p.company = 1;
    p.userCode = "ADMIN";
    p.root = root;
    return p;
}
