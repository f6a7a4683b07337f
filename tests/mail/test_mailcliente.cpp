// The simple sender against a loopback SMTP server, with the accounts read
// through the in-process server on SQLite and PostgreSQL.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include "DGnMailCliente.h"
#include "appserver/localserver.h"
#include "os/paths.h"
#include "smtp/smtpserver.h"
#include "testdb.h"

using zntest::TestCertificates;
using zntest::TestSmtpServer;

namespace {

// Two folders serve each test: files is the server's store and also holds the attachment, while
// root stands in for the program's root, where the sender finds Version/Textos.ini.
class MailClienteTest : public zntest::BackendTest {
protected:
    // The certificates are prepared once for the suite and shared by the TLS tests, not made again
    // for each test.
    static void SetUpTestSuite() { zntest::PrepareSuiteCertificates(); }
    static void TearDownTestSuite() { zntest::ReleaseSuiteCertificates(); }

    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        ZN_REQUIRE_SMTP_SERVER();
        zntest::LoadFixture(*conn, zntest::FixturePath(QStringLiteral("mail/fixtures/usuarios.sql")));
        server = appsrv::CreateLocalServer(*conn, files.path());
        ASSERT_TRUE(root.isValid());
        os::SetRoot(root.path());
        QDir().mkpath(root.path() + "/Version");
    }
    void TearDown() override
    {
        // The root is shared by the whole process and this folder vanishes with the fixture, so it
        // is reset. TearDown also runs after a skipped SetUp.
        os::SetRoot(QString());
        BackendTest::TearDown();
    }

    // The CORREO section as given, lines "KEY=value".
    void Settings(const QStringList& lines)
    {
        // Truncate replaces the earlier settings, so one test can call this several times. The
        // section placed before CORREO makes the sender pick its keys from the right one.
        QFile f(root.path() + "/Version/Textos.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[MONTO0]\r\nunidades=PESOS\r\n[CORREO]\r\n");
        for (const QString& l : lines)
            f.write((l + "\r\n").toLatin1());
    }

    QString Pdf()
    {
        const QString path = files.path() + "/Actaposesion_79100001.pdf";
        QFile f(path);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n% acta\n");
        return path;
    }

    // The error text of a send that must fail, "" when it went through.
    QString Send(const QString& user, const QString& attachment = QString(), const QString& to = "ana@inst.gov.co",
                 const QString& cc = QString(), const QString& bcc = QString())
    {
        // A new sender for each call, so no settings or connection carry over from one send to the
        // next.
        TDtmGnMailCliente mail;
        try {
            mail.EnvCorreo(server.get(), user, QString::fromUtf8("Acta de posesión"),
                           QString::fromUtf8("Señora Ana: adjuntamos su acta."), attachment, to, cc, bcc);
            return QString();
        } catch (const rtl::Exception& e) {
            // Only rtl::Exception is turned into text; another exception type would escape and
            // fail the test.
            return e.message();
        }
    }

    QTemporaryDir files;
    QTemporaryDir root;
    std::unique_ptr<appsrv::IAppServer> server;
};


TEST_P(MailClienteTest, SettingsAndAccountsThatCannotSendSayWhy)
{
    // The prefix ends in a bare carriage return, which is part of the text compared.
    const QString prefix = QStringLiteral("Error Conectando al SMTP :\r");
    const QString noServer = prefix + QString::fromUtf8("No se encontró el Servidor de Correos, Verificar Textos.ini");
    // A blank SERVIDOR counts as a missing one. The account cases point at port 1, where nothing
    // answers, and still expect the account message, so the account is checked before connecting.
    // The user appears in the message in the letter case given, as "sinclave" shows.
    struct Case {
        QStringList settings;
        const char* user;
        QString expected;
    } cases[] = {
        {{}, "GHUMANA", noServer},
        {{"SERVIDOR=   "}, "GHUMANA", noServer},
        {{"SERVIDOR=127.0.0.1", "PORT=1"}, "sinclave", prefix + "El Usuario sinclave no tiene asignados los datos de Mail Box."},
        {{"SERVIDOR=127.0.0.1", "PORT=1", "USEAEXCHANGE=S"}, "SINBUZON",
         prefix + "El Usuario SINBUZON no tiene asignados los datos de Mail Box."},
        {{"SERVIDOR=127.0.0.1", "PORT=1"}, "NADIE", prefix + "El Usuario NADIE no tiene asignados los datos de Mail Box."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.join(" ").toStdString() + " " + c.user);
        Settings(c.settings);
        EXPECT_EQ(Send(QString::fromLatin1(c.user)), c.expected);
    }
    // No settings file at all.
    QFile::remove(root.path() + "/Version/Textos.ini");
    // A missing file must read the same as a missing SERVIDOR key.
    EXPECT_EQ(Send("GHUMANA"), noServer);
    // A server that does not answer: the library's own words after the prefix.
    Settings({"SERVIDOR=127.0.0.1", "PORT=1"});
    const QString refused = Send("GHUMANA");
    EXPECT_TRUE(refused.startsWith(prefix)) << refused.toStdString();
    // Being longer than the prefix shows that the library's reason was really appended.
    EXPECT_GT(refused.size(), prefix.size());
    // The password of the account must not leak into the error text.
    EXPECT_FALSE(refused.contains("clave"));
}

TEST_P(MailClienteTest, StartTlsWithTheAccountOfTheUserInAnyLetterCase)
{
    TestSmtpServer smtp;
    // The settings below use the host name given to this server, and CAFILE names the authority,
    // so the certificate can be verified. An implicit TLS handshake would fail against a STARTTLS
    // server, so a successful send proves which key won.
    ASSERT_TRUE(smtp.Start({"starttls", "localhost", "gh@inst.gov.co", "clave", 0}, zntest::SuiteCertificates()));
    // Lower-case keys are the same keys; USETLS wins over USEASSL.
    Settings({"servidor=localhost", "port=" + QString::number(smtp.Port()), "USEASSL=S", "usetls=S",
              "CAFILE=" + zntest::SuiteCertificates()->Path("ca.pem"), "DOMINIO=resoluciones.inst.gov.co"});
    // The copy address of three blanks counts as none, which leaves two envelope recipients: the
    // addressee and the blind copy.
    EXPECT_EQ(Send("ghumana", Pdf(), "ana@inst.gov.co", "   ", "archivo@inst.gov.co"), QString());
    ASSERT_EQ(smtp.MailCount(), 1);
    const QJsonObject got = smtp.Mail(1);
    EXPECT_TRUE(got["tls"].toBool());
    // The login is the mailbox address of the account, not the user name "ghumana" passed to the
    // call.
    EXPECT_EQ(got["auth_user"].toString(), "gh@inst.gov.co");
    EXPECT_EQ(got["mail_from"].toString(), "gh@inst.gov.co");
    EXPECT_EQ(got["rcpt_tos"].toArray().size(), 2);
    const QJsonObject msg = got["message"].toObject();
    EXPECT_EQ(msg["content_type"].toString(), "multipart/mixed");
    EXPECT_EQ(msg["from"].toString(), QString::fromUtf8("Gestión Humana <gh@inst.gov.co>"));
    EXPECT_EQ(msg["cc"].toString(), QString());
    // The blind copy is in the envelope counted above but must not show in the headers.
    EXPECT_FALSE(msg["has_bcc"].toBool());
    const QJsonArray parts = msg["parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1]["type"].toString(), "application/pdf");
    EXPECT_EQ(parts[1]["filename"].toString(), "Actaposesion_79100001.pdf");
    // The Content-ID is the file name, an @ and the DOMINIO setting.
    EXPECT_EQ(parts[1]["content_id"].toString(), "<Actaposesion_79100001.pdf@resoluciones.inst.gov.co>");
}

TEST_P(MailClienteTest, ExchangeModeSendsWithoutAuthenticationAndMissingFilesGivePlainText)
{
    TestSmtpServer smtp;
    // Here TLS starts with the connection itself, which is what USEASSL without USETLS selects.
    ASSERT_TRUE(smtp.Start({"implicit", "localhost", QString(), QString(), 0}, zntest::SuiteCertificates()));
    Settings({"SERVIDOR=localhost", "PORT=" + QString::number(smtp.Port()), "USEASSL=S", "USEAEXCHANGE=S",
              "CAFILE=" + zntest::SuiteCertificates()->Path("ca.pem")});
    // This user was refused in the settings test; with USEAEXCHANGE=S the same account can send.
    // The absent attachment is no error either: the message goes out without it.
    EXPECT_EQ(Send("SINCLAVE", files.path() + "/no-existe.pdf", "ana@inst.gov.co", "jefe@inst.gov.co"), QString());
    ASSERT_EQ(smtp.MailCount(), 1);
    const QJsonObject got = smtp.Mail(1);
    // Null means the client never logged in.
    EXPECT_TRUE(got["auth_user"].isNull());
    const QJsonObject msg = got["message"].toObject();
    EXPECT_EQ(msg["content_type"].toString(), "text/plain");
    EXPECT_EQ(msg["cc"].toString(), "jefe@inst.gov.co");
    // A message that is not multipart is still reported as one part, its own text.
    ASSERT_EQ(msg["parts"].toArray().size(), 1);
    EXPECT_EQ(msg["parts"].toArray().at(0).toObject()["charset"].toString(), "utf-8");
}

TEST_P(MailClienteTest, RecipientsWithLineBreaksAreRefusedAndNothingIsSent)
{
    TestSmtpServer smtp;
    ASSERT_TRUE(smtp.Start({"plain", QString(), "gh@inst.gov.co", "clave", 0}));
    Settings({"SERVIDOR=127.0.0.1", "PORT=" + QString::number(smtp.Port())});
    // Passed on unchanged, the line break would let the address add a Bcc header of its own. The
    // refusal carries no connection prefix.
    const QString error = Send("GHUMANA", QString(), "ana@inst.gov.co\r\nBcc: otro@x.co");
    EXPECT_EQ(error, QString::fromUtf8("La dirección de correo contiene caracteres de control."));
    EXPECT_EQ(smtp.MailCount(), 0);
    // A refusal while sending passes as the library says it, without the prefix.
    TestSmtpServer refusing;
    // The closing 1 makes this server turn down the first message, after the connection and login
    // have succeeded.
    ASSERT_TRUE(refusing.Start({"plain", QString(), "gh@inst.gov.co", "clave", 1}));
    Settings({"SERVIDOR=127.0.0.1", "PORT=" + QString::number(refusing.Port())});
    const QString refused = Send("GHUMANA");
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_FALSE(refused.startsWith("Error Conectando")) << refused.toStdString();
    // A message that was turned down is not counted as mail.
    EXPECT_EQ(refusing.MailCount(), 0);
}

// TEST_P bodies run only when instantiated; each one runs once per backend, with SetUp repeated
// every time.
ZN_INSTANTIATE_BACKENDS(MailClienteTest);

} // namespace
