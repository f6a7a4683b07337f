#pragma once
// The connection profile of the host: an INI file of plain keys (driver,
// database, host, port, user, company, usercode, root; optionally usertype,
// protocol and alias). It never holds the password.
#include <QString>
#include <stdexcept>

struct HostProfile {
    QString driver;   // "sqlite" | "postgres" | "odbc-mssql"
    QString database;
    QString host;
    int port = 0;
    QString user;
    int company = 1;
    QString userCode; // the suite user of the session
    QString userType;
    QString root;     // root of the suite's mapped paths; empty: the platform's default
    QString protocol;
    QString alias;
};

// A profile that cannot be used; what() names the file and the reason.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ~/.config/zorvan/host.ini (XDG_CONFIG_HOME honoured).
QString DefaultProfilePath();

// Reads and checks the profile; throws ProfileError.
HostProfile ReadProfile(const QString& path);

// The session of the demo database: company 1, user "ADMIN", SQLite under the root.
HostProfile DemoProfile(const QString& root);
