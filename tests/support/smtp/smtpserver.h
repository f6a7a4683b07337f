/*
 * Gives mail tests a local SMTP server with certificates of its own. A suite first calls
 * PrepareSuiteCertificates, which checks that the server can run and then makes the certificates;
 * each test checks the result through the macro and starts a server with the paths it needs. The
 * server runs as a child process, reports its port on standard output and leaves its records as
 * files in a temporary folder, which the accessors read on each call. ReleaseSuiteCertificates
 * frees the certificates at the end.
 */
#pragma once
// Test support: a throw-away certificate authority made with the openssl
// program and the loopback SMTP server of smtp_server.py, run by Debian's
// /usr/bin/python3 (the python3 on PATH may not see Debian's aiosmtpd).
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace zntest {

// Runs a program to its end and reports success only for a normal exit with code 0. A program that
// cannot start or takes over 30 seconds counts as failure. Its output is captured, not printed.
inline bool RunTool(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// ca.pem signs localhost.pem (SAN localhost and 127.0.0.1) and other.pem (SAN
// other.example only); rogue-ca.pem signs rogue.pem for localhost.
class TestCertificates {
public:
    // Builds everything by running openssl in the temporary folder and stops at the first step
    // that fails. Extension files and authorities come first because signing the leaf certificates
    // reads them.
    bool Make()
    {
        if (!m_dir.isValid())
            return false;
        const QString d = m_dir.path();
        auto ext = [&](const QString& name, const QString& san) {
            QFile f(d + "/" + name);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(("subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\n").toLatin1());
            return true;
        };
        // The -nodes option leaves the private keys unencrypted, so nothing has to ask for a
        // passphrase.
        const QStringList key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // With -x509 the request is signed by its own key at once, which gives a self-signed root.
        auto ca = [&](const QString& stem) {
            return RunTool("openssl", QStringList{"req", "-x509"} + key
                                          + QStringList{"-keyout", stem + ".key", "-out", stem + ".pem", "-days", "2",
                                                        "-subj", "/CN=" + stem},
                           d);
        };
        // Two steps: a key with a signing request, then the authority's signature. The alternative
        // names are added at signing, from the extension file.
        auto leaf = [&](const QString& stem, const QString& caStem, const QString& extFile) {
            return RunTool("openssl", QStringList{"req"} + key
                                          + QStringList{"-keyout", stem + ".key", "-out", stem + ".csr", "-subj",
                                                        "/CN=" + stem},
                           d)
                   && RunTool("openssl",
                              {"x509", "-req", "-in", stem + ".csr", "-CA", caStem + ".pem", "-CAkey", caStem + ".key",
                               "-CAcreateserial", "-out", stem + ".pem", "-days", "2", "-extfile", extFile},
                              d);
        };
        return ext("local.ext", "DNS:localhost,IP:127.0.0.1") && ext("other.ext", "DNS:other.example")
               && ca("ca") && ca("rogue-ca") && leaf("localhost", "ca", "local.ext")
               && leaf("other", "ca", "other.ext") && leaf("rogue", "rogue-ca", "local.ext");
    }
    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }

private:
    // Removed with its contents when the object is destroyed, so paths from Path are valid only
    // while it lives.
    QTemporaryDir m_dir;
};

class TestSmtpServer {
public:
    struct Options {
        QString mode = "plain"; // plain, starttls, implicit
        QString cert;           // stem in the certificates' folder ("localhost")
        QString user;
        QString password;
        int refuse = 0;    // the first mails answered 451
        int dropAfter = 0; // a session closed by the server after this many mails
    };

    ~TestSmtpServer() { Stop(); }

    // Importing the module in the same interpreter that Start uses finds a missing package before
    // any test depends on it.
    static bool Available()
    {
        return QFile::exists("/usr/bin/python3")
               && RunTool("/usr/bin/python3", {"-c", "import aiosmtpd"}, QDir::tempPath());
    }

    // Returns true once the server has announced its port, so a client can connect right after.
    // Certificates are passed only when both the object and a stem are given. Call it once per
    // object: records of an earlier run would stay in the folder and be counted.
    bool Start(const Options& o, const TestCertificates* certs = nullptr)
    {
        if (!m_out.isValid())
            return false;
        QStringList args = {QStringLiteral(ZN_SOURCE_DIR "/tests/support/smtp/smtp_server.py"), "--out",
                            m_out.path(), "--mode", o.mode};
        if (certs && !o.cert.isEmpty())
            args << "--cert" << certs->Path(o.cert + ".pem") << "--key" << certs->Path(o.cert + ".key");
        // The test is for null, not empty: QString() leaves credentials out, while an empty
        // non-null user is still passed on.
        if (!o.user.isNull())
            args << "--user" << o.user << "--password" << o.password;
        if (o.refuse > 0)
            args << "--refuse" << QString::number(o.refuse);
        if (o.dropAfter > 0)
            args << "--drop-after" << QString::number(o.dropAfter);
        // The server's error output goes to the test's own, so a Python traceback is visible and
        // standard output holds just the lines parsed below.
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start("/usr/bin/python3", args);
        if (!m_proc.waitForStarted(10000))
            return false;
        // The 10 seconds apply to each wait for more output, not to the whole start. An incomplete
        // line stays buffered until its end arrives, and lines before the port are skipped.
        while (m_proc.waitForReadyRead(10000)) {
            while (m_proc.canReadLine()) {
                const QByteArray line = m_proc.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    m_port = line.mid(5).toInt();
                    return m_port > 0;
                }
            }
        }
        return false;
    }

    // Closes the server's standard input and gives it 5 seconds to end by itself before killing
    // it. Calling it again, or without a start, does nothing.
    void Stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.closeWriteChannel();
            if (!m_proc.waitForFinished(5000)) {
                m_proc.kill();
                m_proc.waitForFinished(2000);
            }
        }
    }

    int Port() const { return m_port; }
    QString OutDir() const { return m_out.path(); }

    // Counts the stored .eml files, so the value is what the folder holds at this moment.
    int MailCount() const
    {
        return QDir(m_out.path()).entryList({"*.eml"}, QDir::Files).size();
    }
    int Connections() const
    {
        // A file that cannot be opened counts as 0.
        QFile f(m_out.path() + "/connections");
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }
    // What the server read of mail n (from 1): envelope, user, and the parsed message.
    QJsonObject Mail(int n) const
    {
        QFile f(m_out.path() + "/" + QString::number(n) + ".json");
        // A mail that was not recorded gives an empty object, whose fields read as empty or false,
        // so the caller's comparisons fail without a crash.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QByteArray Raw(int n) const
    {
        QFile f(m_out.path() + "/" + QString::number(n) + ".eml");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_out;
    QProcess m_proc;
    int m_port = 0;
};

// The certificates a test suite shares, made once in its SetUpTestSuite
// (PrepareSuiteCertificates) and freed in TearDownTestSuite; SuiteSmtpReady
// tells whether the loopback server can run at all.
inline TestCertificates*& SuiteCertificates()
{
    // Returned by reference so that the prepare and release functions can replace the pointer
    // itself. A static in an inline function is one object for the whole program.
    static TestCertificates* certs = nullptr;
    return certs;
}
inline bool& SuiteSmtpReady()
{
    static bool ready = false;
    return ready;
}
inline void PrepareSuiteCertificates()
{
    SuiteCertificates() = new TestCertificates;
    // When the server cannot run, the && skips making certificates. The object exists either way,
    // so readiness must be read from the flag, not from the pointer.
    SuiteSmtpReady() = TestSmtpServer::Available() && SuiteCertificates()->Make();
}
inline void ReleaseSuiteCertificates()
{
    // Deleting null is allowed, so this also works when nothing was prepared; resetting the
    // pointer keeps a second call harmless.
    delete SuiteCertificates();
    SuiteCertificates() = nullptr;
}

// In a test's SetUp: without the server the test fails under CI and is skipped elsewhere.
#define ZN_REQUIRE_SMTP_SERVER()                                              \
    do {                                                                      \
        if (!::zntest::SuiteSmtpReady()) {                                    \
            if (qEnvironmentVariableIsSet("CI"))                              \
                FAIL() << "python3-aiosmtpd or openssl missing";              \
            GTEST_SKIP() << "python3-aiosmtpd or openssl missing";            \
        }                                                                     \
    } while (0)

} // namespace zntest

