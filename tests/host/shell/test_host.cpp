/*
 * Runs the host as a separate process and judges it by exit code, output and the files it leaves.
 * Each test gets a temporary home that also holds the configuration and the suite's root, so runs
 * share nothing on disk. Exit code 2 stands for an unusable profile or argument, 1 for a failure
 * at run time and 0 for success. Most runs ask for a screenshot, with which the host ends by
 * itself instead of staying in its event loop.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

#include "demodb/demodb.h"

namespace {

// A code of -1 means that the program did not exit normally, for example because it crashed.
struct Outcome {
    int code = -1;
    QString err;
    QString out;
};

// The host in a private home and root, as a user starts it.
class HostProgram : public ::testing::Test {
protected:
    Outcome Start(const QStringList& args, const QMap<QString, QString>& extraEnv = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        env.insert("ZORVAN_ROOT", home.path() + "/root");
        // A password set in the shell that runs the tests must not reach the host; a test that
        // wants one passes it in extraEnv, which is applied afterwards and so wins.
        env.remove("ZORVAN_DB_PASSWORD");
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(ZN_HOST_PATH, args);
        // Closes the host's standard input, so a read from it meets the end of file instead of
        // waiting.
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError()),
                QString::fromLocal8Bit(p.readAllStandardOutput())};
    }
    // Creates the file inside the temporary home and returns its full path. The QFile closes on
    // return, so the content is on disk before the host starts.
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = home.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(HostProgram, UnusableProfileOrArgumentsExitWithTwoAndSayWhy) {
    const QString bad = Write("bad.ini", "driver=oracle\ndatabase=x\n");
    const QString nodb = Write("nodb.ini", "driver=sqlite\n");
    const QString port = Write("port.ini", "driver=postgres\ndatabase=x\nport=cinco\n");
    // A directory with a profile's name: it exists, so the host must report that it cannot be
    // read, not that it was not found.
    QDir(home.path()).mkdir("dir.ini");
    const QString defaultPath = home.path() + "/.config/zorvan/host.ini";
    struct Case {
        QStringList args;
        QString message;
    };
    // An empty argument list leads to the default profile under XDG_CONFIG_HOME. The last case
    // uses a profile without a database, yet the expected complaint is about the option, so the
    // arguments are judged before the profile.
    const Case cases[] = {
        {{"--profile", home.filePath("missing.ini")}, "profile " + home.filePath("missing.ini") + ": not found"},
        {{}, "profile " + defaultPath + ": not found"},
        {{"--profile", home.filePath("dir.ini")}, "profile " + home.filePath("dir.ini") + ": cannot be read: is a directory"},
        {{"--profile", bad}, "driver must be sqlite, postgres or odbc-mssql, not 'oracle'"},
        {{"--profile", nodb}, "database is missing"},
        {{"--profile", port}, "port must be a whole number, not 'cinco'"},
        // A password is never taken from the command line.
        {{"--profile", nodb, "--password", "s3creta"}, "Unknown option 'password'"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

TEST_F(HostProgram, ProfileWithoutReadPermissionExitsWithTwo) {
    // Permission bits do not stop root from reading, so the case cannot be set up for that user.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = Write("locked.ini", "driver=sqlite\ndatabase=x.sqlite\n");
    // An empty set of flags takes away every permission, the owner's included.
    QFile::setPermissions(path, QFileDevice::Permissions());
    const Outcome r = Start({"--profile", path});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("profile " + path + ": cannot be read: ")) << r.err.toStdString();
}

TEST_F(HostProgram, DemoBuildsItsDatabaseOnceAndShowsTheWorkspace) {
    const QString db = home.path() + "/root/demo/zorvan-demo.sqlite";
    const QString shot = home.filePath("shot.png");
    Outcome r = Start({"--demo", "--screenshot", shot});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    ASSERT_TRUE(QFileInfo::exists(db));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/root/Version/Textos.ini"));
    // Kept to compare with the time after the second run; a rebuilt database would carry a later
    // one.
    const QDateTime built = QFileInfo(db).lastModified();

    // Removed so that the file found after the second run can only come from that run.
    QFile::remove(shot);
    // The inner quotes are part of the argument: QProcess starts the host without a shell that
    // would strip them.
    r = Start({"--demo", "--screenshot", shot, "--filter", "\"AND COD_EMPL > 0\""});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(shot));
    EXPECT_EQ(QFileInfo(db).lastModified(), built);
}

TEST_F(HostProgram, SqliteProfileRunsWithoutAskingForAPassword) {
    const QString db = home.filePath("suite.sqlite");
    // The database is built here in the test process, so the host meets a finished file through an
    // ordinary profile, not through --demo.
    zdemo::BuildSqliteDemo(db);
    const QString profile = Write("host.ini", QStringLiteral("driver=sqlite\ndatabase=%1\ncompany=1\nusercode=NOMINA\n"
                                                             "root=%2\n")
                                                  .arg(db, home.filePath("other-root"))
                                                  .toUtf8());
    const QString shot = home.filePath("shot.png");
    // Start has removed the password variable, so exit code 0 shows that an SQLite profile needs
    // none.
    const Outcome r = Start({"--profile", profile, "--screenshot", shot});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(shot));
    // The profile's root, not the environment's, holds the suite's folders.
    EXPECT_TRUE(QFileInfo::exists(home.filePath("other-root/AppServer")));
}

TEST_F(HostProgram, RuntimeFailuresExitWithOneAndNeverShowThePassword) {
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // at once, with the password already read.
    const QString pg = Write("pg.ini", "driver=postgres\ndatabase=zorvan\nhost=127.0.0.1\nport=1\nuser=nomina\n");
    const Outcome refused = Start({"--profile", pg, "--screenshot", home.filePath("x.png")},
                              {{"ZORVAN_DB_PASSWORD", "Pw-9f3k-secreta"}});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("cannot open the database")) << refused.err.toStdString();
    // Both streams are searched, since a driver's error text could repeat the connection settings.
    EXPECT_FALSE(refused.err.contains("Pw-9f3k-secreta"));
    EXPECT_FALSE(refused.out.contains("Pw-9f3k-secreta"));

    const Outcome noModule = Start({"--demo", "--module", home.filePath("libNada.so"), "--screenshot", home.filePath("x.png")});
    EXPECT_EQ(noModule.code, 1);
    EXPECT_TRUE(noModule.err.contains("cannot open the module")) << noModule.err.toStdString();
}

TEST_F(HostProgram, WithoutDisplayOrPasswordVariableItSaysSoInsteadOfWaiting) {
    const QString pg = Write("pg.ini", "driver=postgres\ndatabase=zorvan\nhost=127.0.0.1\nport=1\nuser=nomina\n");
    // No screenshot: the host would start its event loop and ask on a screen nobody sees.
    const Outcome r = Start({"--profile", pg}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("ZORVAN_DB_PASSWORD")) << r.err.toStdString();
}

// Starts the process itself instead of through Start, which returns only after the end, because
// the environment has to be read while the host is running.
TEST_F(HostProgram, PasswordVariableLeavesTheEnvironmentAtOnce) {
    const QByteArray secret = "Pw-7q2z-entorno";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("ZORVAN_ROOT", home.path() + "/root");
    env.insert("ZORVAN_DB_PASSWORD", QString::fromLatin1(secret));
    p.setProcessEnvironment(env);
    p.start(ZN_HOST_PATH, {"--demo", "--screenshot", home.filePath("shot.png")});
    ASSERT_TRUE(p.waitForStarted());
    // Once the application server's folder exists the host is well past reading
    // the variable; its first environment, as others see it, must not hold it.
    const QString environ = QStringLiteral("/proc/%1/environ").arg(p.processId());
    // Stays empty if the host ends before its environment could be read; the check for ZORVAN_ROOT
    // below then fails instead of letting the two absence checks pass on nothing.
    QByteArray seen;
    // Ends when the folder appears or the host stops, whichever comes first; the environment is
    // read at most once.
    while (p.state() == QProcess::Running) {
        if (QFileInfo::exists(home.path() + "/root/AppServer")) {
            QFile f(environ);
            if (f.open(QIODevice::ReadOnly))
                seen = f.readAll();
            break;
        }
        // Serves as the pause between looks and also lets QProcess notice the end of the host, as
        // no event loop runs here to update its state.
        p.waitForFinished(20);
    }
    // Returns false as well when the host has already finished; kill then has nothing to do.
    if (!p.waitForFinished(120000))
        p.kill();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_TRUE(seen.contains("ZORVAN_ROOT=")) << "the host's environment could not be read while it ran";
    EXPECT_FALSE(seen.contains(secret));
    EXPECT_FALSE(seen.contains("ZORVAN_DB_PASSWORD="));
}
