/*
 * Runs the SMTP client against a real loopback server process and checks both what the client
 * reports and what the server recorded. The fixture prepares the certificates once for the suite,
 * and each test that needs a server starts its own, so mail counts begin at zero. The usual path
 * is to start the server, copy its port into the settings, connect, send a composed message and
 * read the server's JSON record of it. One test needs no server, because the connection it asks
 * for must be refused.
 */
#include <gtest/gtest.h>
#include <QJsonArray>
#include "smtp/smtp.h"
#include "smtp/smtpserver.h"

using namespace smtp;
using zntest::TestCertificates;
using zntest::TestSmtpServer;

namespace {

// Certificates are made once per suite because that means several openssl runs. SetUp checks
// before each test that the server can run.
class SmtpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zntest::PrepareSuiteCertificates(); }
    static void TearDownTestSuite() { zntest::ReleaseSuiteCertificates(); }
    void SetUp() override
    {
        ZN_REQUIRE_SMTP_SERVER();
    }

    // One mail with a recipient, a blind copy, accented text and an attachment, so a single
    // delivery covers the envelope, header encoding and both kinds of part.
    static Message Mail()
    {
        Message m;
        m.from = {QString::fromUtf8("Gestión Humana"), "gh@inst.gov.co"};
        m.to = {{"Ana", "ana@inst.gov.co"}};
        m.bcc = {{"", "archivo@inst.gov.co"}};
        m.subject = QString::fromUtf8("Notificación de nombramiento");
        m.body = QString::fromUtf8("Señora Ana:\nAdjuntamos su acta de posesión.");
        m.attachments = {{"Actaposesion_79100001.pdf", "application/pdf", "Actaposesion_79100001.pdf@inst.gov.co",
                          QByteArray("%PDF-1.4\n") + QByteArray(5000, 'x')}};
        return m;
    }

};


} // namespace

TEST_F(SmtpClientTest, EachSecurityModeWithGoodBadAndNoCredentials)
{
    // A wrong password already fails in Connect, so logging in is part of connecting. Without AUTH
    // the connection succeeds and the server's refusal appears only in Send.
    enum class Outcome { Delivered, ConnectFails, SendRefused };
    struct Case {
        const char* mode;
        Security security;
        const char* password; // nullptr: no AUTH
        Outcome outcome;
    } cases[] = {
        {"implicit", Security::Implicit, "clave", Outcome::Delivered},
        {"implicit", Security::Implicit, "mala", Outcome::ConnectFails},
        {"implicit", Security::Implicit, nullptr, Outcome::SendRefused},
        {"starttls", Security::StartTls, "clave", Outcome::Delivered},
        {"starttls", Security::StartTls, "mala", Outcome::ConnectFails},
        {"starttls", Security::StartTls, nullptr, Outcome::SendRefused},
        {"plain", Security::None, "clave", Outcome::Delivered},
        {"plain", Security::None, "mala", Outcome::ConnectFails},
        {"plain", Security::None, nullptr, Outcome::SendRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.password ? c.password : "sin AUTH"));
        // A server per case keeps the counts independent; it is stopped at the end of each pass,
        // also when the pass ends with continue.
        TestSmtpServer server;
        ASSERT_TRUE(server.Start({c.mode, "localhost", "gh@inst.gov.co", "clave", 0}, zntest::SuiteCertificates()));
        Settings s;
        s.host = "localhost";
        s.port = server.Port();
        s.security = c.security;
        s.authenticate = c.password != nullptr;
        s.user = "gh@inst.gov.co";
        s.password = c.password ? c.password : "";
        // The test authority is unknown to the system, so the client must be given its certificate
        // to accept the server's.
        s.caFile = zntest::SuiteCertificates()->Path("ca.pem");
        s.timeoutSeconds = 10;
        Client client(s);
        const Message m = Mail();
        const QByteArray data = Compose(m, QDateTime::currentDateTime(), "inst.gov.co");
        if (c.outcome == Outcome::ConnectFails) {
            EXPECT_THROW(client.Connect(), EConnectError);
            EXPECT_EQ(server.MailCount(), 0);
            continue;
        }
        ASSERT_NO_THROW(client.Connect());
        if (c.outcome == Outcome::SendRefused) {
            EXPECT_THROW(client.Send(m, data), ESendError);
            EXPECT_EQ(server.MailCount(), 0);
            continue;
        }
        ASSERT_NO_THROW(client.Send(m, data));
        // The session is closed before the server's records are read.
        client.Disconnect();
        ASSERT_EQ(server.MailCount(), 1);
        const QJsonObject got = server.Mail(1);
        EXPECT_EQ(got["auth_user"].toString(), "gh@inst.gov.co");
        EXPECT_EQ(got["tls"].toBool(), c.security != Security::None);
        EXPECT_EQ(got["mail_from"].toString(), "gh@inst.gov.co");
        const QJsonArray rcpts = got["rcpt_tos"].toArray();
        // The envelope holds both the visible recipient and the blind copy, in that order, while
        // the message itself must show no Bcc header.
        ASSERT_EQ(rcpts.size(), 2);
        EXPECT_EQ(rcpts[1].toString(), "archivo@inst.gov.co");
        const QJsonObject msg = got["message"].toObject();
        EXPECT_EQ(msg["content_type"].toString(), "multipart/mixed");
        EXPECT_EQ(msg["subject"].toString(), QString::fromUtf8("Notificación de nombramiento"));
        EXPECT_FALSE(msg["has_bcc"].toBool());
        EXPECT_TRUE(msg["has_date"].toBool());
        EXPECT_TRUE(msg["has_message_id"].toBool());
        const QJsonArray parts = msg["parts"].toArray();
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0]["type"].toString(), "text/plain");
        EXPECT_EQ(parts[0]["charset"].toString(), "utf-8");
        EXPECT_EQ(parts[0]["encoding"].toString(), "quoted-printable");
        // The body was given with a bare LF; it must arrive with CRLF. Comparing as std::string
        // makes a failure print readable text.
        EXPECT_EQ(parts[0]["text"].toString().toStdString(), "Señora Ana:\r\nAdjuntamos su acta de posesión.");
        EXPECT_EQ(parts[1]["type"].toString(), "application/pdf");
        EXPECT_EQ(parts[1]["encoding"].toString(), "base64");
        EXPECT_EQ(parts[1]["filename"].toString(), "Actaposesion_79100001.pdf");
        EXPECT_EQ(parts[1]["content_id"].toString(), "<Actaposesion_79100001.pdf@inst.gov.co>");
        // The 9 bytes of the first line, its LF included, plus 5000 filler bytes: 5009 means the
        // base64 part decoded without loss.
        EXPECT_EQ(parts[1]["size"].toInt(), 5009);
    }
}

TEST_F(SmtpClientTest, CertificatesOfAnUnknownAuthorityOrAnotherNameAreRefused)
{
    // Each certificate fails for one reason only: rogue names localhost but is signed by another
    // authority, while other is signed by the accepted authority but names other.example.
    for (const char* cert : {"rogue", "other"}) {
        SCOPED_TRACE(cert);
        TestSmtpServer server;
        // Null user and password start the server without credentials, so a failure in Connect
        // cannot come from the login.
        ASSERT_TRUE(server.Start({"implicit", cert, QString(), QString(), 0}, zntest::SuiteCertificates()));
        Settings s;
        s.host = "localhost";
        s.port = server.Port();
        s.security = Security::Implicit;
        s.authenticate = false;
        s.caFile = zntest::SuiteCertificates()->Path("ca.pem");
        s.timeoutSeconds = 10;
        Client client(s);
        EXPECT_THROW(client.Connect(), EConnectError);
    }
}

TEST_F(SmtpClientTest, CredentialsNeverTravelInClearToAnotherHost)
{
    Settings s;
    s.host = "correo.inst.gov.co";
    s.port = 25;
    s.security = Security::None;
    s.user = "gh@inst.gov.co";
    s.password = "clave";
    Client client(s);
    // The error must come from the client's own rule, so its text is checked for the words about
    // an unencrypted connection. It must not repeat the password, since errors may be shown or
    // logged.
    try {
        client.Connect();
        FAIL() << "connected";
    } catch (const EConnectError& e) {
        EXPECT_TRUE(e.message().contains("sin cifrar")) << e.what();
        EXPECT_FALSE(e.message().contains("clave"));
    }
    EXPECT_TRUE(IsLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(IsLoopbackHost("LOCALHOST"));
    EXPECT_TRUE(IsLoopbackHost("::1"));
    EXPECT_FALSE(IsLoopbackHost("128.0.0.1"));
    EXPECT_FALSE(IsLoopbackHost("localhost.example.com"));
}

TEST_F(SmtpClientTest, OneSessionCarriesSeveralMailsAndAnswersNoop)
{
    TestSmtpServer server;
    ASSERT_TRUE(server.Start({"starttls", "localhost", "gh@inst.gov.co", "clave", 0}, zntest::SuiteCertificates()));
    Settings s;
    // The server certificate also lists this address among its names, so connecting by number
    // passes the name check.
    s.host = "127.0.0.1";
    s.port = server.Port();
    s.security = Security::StartTls;
    s.user = "gh@inst.gov.co";
    s.password = "clave";
    s.caFile = zntest::SuiteCertificates()->Path("ca.pem");
    Client client(s);
    client.Connect();
    const Message m = Mail();
    for (int i = 0; i < 3; ++i)
        client.Send(m, Compose(m, QDateTime::currentDateTime(), "inst.gov.co"));
    EXPECT_TRUE(client.Noop());
    client.Disconnect();
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(server.MailCount(), 3);
    // Three mails but one connection shows that Send reuses the open session instead of
    // reconnecting for each mail.
    EXPECT_EQ(server.Connections(), 1);
}
