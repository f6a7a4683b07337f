// The server's "EnvioCorreo": names confined to the upload store, the
// employee's mailbox and the company's template, and both delivery roads.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include "EnvioCorreo.h"
#include "OutboundMail.h"
#include "appserver/localserver.h"
#include "os/paths.h"
#include "smtp/smtpserver.h"
#include "testdb.h"

namespace {

// Every test starts with one document in the store, one PDF outside it and the database rows of
// envio.sql, all made anew by SetUp.
class EnvioCorreoTest : public zntest::BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked here
        // before conn is used.
        if (IsSkipped())
            return;
        zntest::LoadFixture(*conn, zntest::FixturePath(QStringLiteral("mail/fixtures/envio.sql")));
        server = appsrv::CreateLocalServer(*conn, store.path());
        // The document enters through the server's own PutFile, so the tests assume nothing about
        // how the store keeps it on disk.
        rtl::VariantArray put{QStringLiteral("PutFile"), QStringLiteral("79100001_120.pdf"), QString(),
                              QByteArray("%PDF-1.4\n% liquidación\n")};
        rtl::Variant reply;
        ASSERT_EQ(server->Generic(put, reply), 0);
        // A real file outside the store, so the refusal of its absolute path cannot be explained
        // by the file being absent.
        QFile outside(QDir(outside_.path()).filePath("secreto.pdf"));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("%PDF secreto");
    }

    // Hands back the code of EnvioCorreo, 0 for sent and 1 for refused, with the reason in error;
    // the result value is dropped.
    int Call(IOutboundMail& mail, const rtl::VariantArray& params, QString& error)
    {
        rtl::Variant result;
        return EnvioCorreo(*server, mail, params, result, error);
    }

    // The employee travels as a double, yet the messages must print it as plain digits, such as
    // 79100002.
    rtl::VariantArray Params(int company, double employee, const QString& file)
    {
        return {company, QStringLiteral("ADMIN"), employee, QStringLiteral("20110001"), file};
    }

    // Members are destroyed in reverse order, so the server goes before the folder it works on is
    // removed.
    QTemporaryDir store;
    QTemporaryDir outside_;
    QTemporaryDir drop;
    std::unique_ptr<appsrv::IAppServer> server;
};

TEST_P(EnvioCorreoTest, ADocumentOfTheStoreReachesTheEmployeeThroughTheDropFolder)
{
    // Nothing here creates "salida"; the sender has to make it, or the listing below stays empty.
    TDropFolderMail mail(drop.path() + "/salida", {QString::fromUtf8("Gestión Humana"), "gh@inst.gov.co"}, QString());
    QString error;
    ASSERT_EQ(Call(mail, Params(1, 79100001, "79100001_120.pdf"), error), 0) << error.toStdString();
    const QStringList files = QDir(drop.path() + "/salida").entryList({"*.eml"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile f(drop.path() + "/salida/" + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray eml = f.readAll();
    EXPECT_TRUE(eml.contains("\r\nTo: =?UTF-8?B?")) << eml.left(400).constData();
    EXPECT_TRUE(eml.contains("<ana.gomez@inst.gov.co>"));
    EXPECT_TRUE(eml.contains("Content-Type: application/pdf; name=\"79100001_120.pdf\""));
    // The 24 bytes of the document give 32 Base64 characters, so left(40) keeps them all and they
    // fit on one MIME line.
    EXPECT_TRUE(eml.contains(QByteArray("%PDF-1.4\n% liquidación\n").toBase64().left(40)));
    EXPECT_TRUE(eml.contains("Subject: =?UTF-8?B?"));
}

TEST_P(EnvioCorreoTest, NamesOutsideTheStoreMissingMailboxesAndTemplatesAnswerOne)
{
    TDropFolderMail mail(drop.path(), {"", "gh@inst.gov.co"}, QString());
    // Separators of both kinds are refused, even when the last part names a stored file. The
    // absolute path changes with each run, so its expected text is null and only the start of the
    // message is compared. The last case has a good file and employee, which shows that the
    // template is looked up by company.
    struct Case {
        int company;
        double employee;
        QString file;
        const char* expected;
    } cases[] = {
        {1, 79100001, "../secreto.pdf", "Nombre de archivo no válido para el correo: ../secreto.pdf"},
        {1, 79100001, "sub/79100001_120.pdf", "Nombre de archivo no válido para el correo: sub/79100001_120.pdf"},
        {1, 79100001, "sub\\x.pdf", "Nombre de archivo no válido para el correo: sub\\x.pdf"},
        {1, 79100001, outside_.path() + "/secreto.pdf", nullptr},
        {1, 79100001, "..", "Nombre de archivo no válido para el correo: .."},
        {1, 79100001, "", "Nombre de archivo no válido para el correo: "},
        {1, 79100001, "otro.pdf", "No se encontró el archivo otro.pdf en el servidor."},
        {1, 79100002, "79100001_120.pdf", "El empleado 79100002 no tiene correo electrónico (BOX_MAIL) registrado."},
        {1, 79100003, "79100001_120.pdf", "El empleado 79100003 no tiene correo electrónico (BOX_MAIL) registrado."},
        {2, 79100001, "79100001_120.pdf", "No existe la plantilla de correo LQ del programa ZNmVexla para la empresa 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString error;
        EXPECT_EQ(Call(mail, Params(c.company, c.employee, c.file), error), 1);
        if (c.expected)
            EXPECT_EQ(error, QString::fromUtf8(c.expected));
        else
            EXPECT_TRUE(error.startsWith(QString::fromUtf8("Nombre de archivo no válido"))) << error.toStdString();
    }
    // The refusals above must leave no message behind, not even a partial .eml.
    EXPECT_TRUE(QDir(drop.path()).entryList({"*.eml"}, QDir::Files).isEmpty());
    QString error;
    // Two parameters instead of five must be answered with 1 too; the wording is left open.
    EXPECT_EQ(Call(mail, {1, "ADMIN"}, error), 1);
}

TEST_P(EnvioCorreoTest, TheSmtpRoadAndItsRefusal)
{
    if (!zntest::TestSmtpServer::Available())
        GTEST_SKIP() << "python3-aiosmtpd missing";
    zntest::TestSmtpServer smtpServer;
    // The closing 1 is how many messages the server turns down before it accepts, so the first
    // Call returns 1 and the second 0.
    ASSERT_TRUE(smtpServer.Start({"plain", QString(), QString(), QString(), 1}));
    smtp::Settings s;
    s.host = "127.0.0.1";
    s.port = smtpServer.Port();
    s.authenticate = false;
    TSmtpOutboundMail mail(s, {"", "gh@inst.gov.co"}, "inst.gov.co");
    QString error;
    EXPECT_EQ(Call(mail, Params(1, 79100001, "79100001_120.pdf"), error), 1); // the server refuses the first
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // The same mail object sends again, so a refused message must leave it usable.
    ASSERT_EQ(Call(mail, Params(1, 79100001, "79100001_120.pdf"), error), 0) << error.toStdString();
    ASSERT_EQ(smtpServer.MailCount(), 1);
    const QJsonObject got = smtpServer.Mail(1);
    // The call passes no address: the recipient is found from employee 79100001.
    EXPECT_EQ(got["rcpt_tos"].toArray().at(0).toString(), "ana.gomez@inst.gov.co");
    const QJsonObject msg = got["message"].toObject();
    EXPECT_EQ(msg["subject"].toString(), QString::fromUtf8("Liquidación definitiva de prestaciones sociales"));
    // Part 0 is the text and part 1 the attachment, which keeps its name from the store.
    EXPECT_EQ(msg["parts"].toArray().at(1).toObject()["filename"].toString(), "79100001_120.pdf");
}

ZN_INSTANTIATE_BACKENDS(EnvioCorreoTest);

} // namespace
