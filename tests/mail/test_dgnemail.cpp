// The fuller mailer against a loopback SMTP server, its queries on the
// suite's schema in SQLite and PostgreSQL.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include "DGnEmail.h"
#include "db/database.h"
#include "demodb/demodb.h"
#include "os/clock.h"
#include "os/paths.h"
#include "smtp/smtpserver.h"
#include "testdb.h"

using zntest::TestCertificates;
using zntest::TestSmtpServer;

namespace {

// The opening of each connection failure. It ends in a bare carriage return, which the comparisons
// need exactly.
const QString kConexion = QStringLiteral("Error Conectando al servidor SMTP :\r");

TEST(ValidarEmail, PatternSearchedInTheLowerCasedText)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"Ana.Gomez@Inst.Gov.CO", true},
        {"sin-arroba", false},
        {"ana@localhost", false},
        {"ana@@inst.gov.co", false},
        {"ana@[192.168.0.1]", true},
        {"", false},
        {"ana@inst.gov.co;palabra", true},
        {"Ana Gomez <ana@inst.gov.co>", true},
        {"\"ana!gomez\"@inst.gov.co", true},
        {"\"ana gomez\"@inst.gov.co", false}, // the pattern has no blank in quotes
        // Unanchored: a header injection passes the pattern; the writer refuses it.
        {"a@b.co\r\nBcc: x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDtmGnEmail::ValidarEmail(QString::fromLatin1(c.text)), c.valid) << c.text;
    // Each repeated address is 14 characters long and the division rounds down, so the list comes
    // as near to kMaxEmail as whole addresses allow without passing it.
    const QString lista = QStringLiteral("x@inst.gov.co;").repeated(TDtmGnEmail::kMaxEmail / 14);
    EXPECT_TRUE(TDtmGnEmail::ValidarEmail(lista));
    // The same valid addresses followed by kMaxEmail more characters: length alone must refuse the
    // text.
    EXPECT_FALSE(TDtmGnEmail::ValidarEmail(lista + QStringLiteral("x").repeated(TDtmGnEmail::kMaxEmail)));
}

TEST(TlsRange, CompanyCodesAllowOnlyOldVersions)
{
    using smtp::TlsVersion;
    // The code moves only the upper limit; the lower one stays at TLS 1.0. Code 1, for instance,
    // gives 1.0 to 1.1.
    EXPECT_EQ(smtp::TlsRangeForCode(0), (smtp::TlsRange{TlsVersion::V1_0, TlsVersion::V1_0}));
    EXPECT_EQ(smtp::TlsRangeForCode(1), (smtp::TlsRange{TlsVersion::V1_0, TlsVersion::V1_1}));
    EXPECT_EQ(smtp::TlsRangeForCode(2), (smtp::TlsRange{TlsVersion::V1_0, TlsVersion::V1_2}));
    // Codes outside 0 to 2 and a missing code behave like code 0.
    for (std::optional<int> other : {std::optional<int>(3), std::optional<int>(-1), std::optional<int>()})
        EXPECT_EQ(smtp::TlsRangeForCode(other), (smtp::TlsRange{TlsVersion::V1_0, TlsVersion::V1_0}));
    // Without the legacy setting a connection asks TLS 1.2 or later.
    EXPECT_EQ(smtp::Settings().tls, (smtp::TlsRange{TlsVersion::V1_2, TlsVersion::Default}));
    // The options keep the order in which the mechanisms were given.
    EXPECT_EQ(smtp::LoginOptionsFor({"CRAM-MD5", "PLAIN", "LOGIN"}), "AUTH=CRAM-MD5;AUTH=PLAIN;AUTH=LOGIN");
}

// Gives each test a database with the suite's schema, a few users and companies, and a mailer
// connected to it. A test then starts an SMTP server and points company 1 at it with Servidor
// before it calls Send.
class EmailTest : public zntest::BackendTest {
protected:
    static void SetUpTestSuite() { zntest::PrepareSuiteCertificates(); }
    static void TearDownTestSuite() { zntest::ReleaseSuiteCertificates(); }

    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so without this check the
        // rest would go on with a connection that may not exist.
        if (IsSkipped())
            return;
        ZN_REQUIRE_SMTP_SERVER();
        QSqlDatabase qdb = conn->database();
        zdemo::ApplySchema(qdb, IsPostgres() ? zdemo::Dialect::Postgres : zdemo::Dialect::Sqlite, false);
        base = std::make_unique<db::Database>(*conn);
        ASSERT_TRUE(root.isValid() && home.isValid());
        os::SetRoot(root.path());
        // Traces are written below this folder, so they land in the temporary home and not in that
        // of the user running the tests.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        QDir().mkpath(root.path() + "/Version");
        // Each user stands for one case: GHUMANA has blanks to be trimmed and no sender of its
        // own, NOMINA has its own sender name and address, SINCLAVE has no password, and MARCADA's
        // password begins with the marker after a blank.
        Exec("INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, USU_MBOX, PAS_MBOX, RTE_DESC, RTE_MAIL) VALUES "
             "('GHUMANA', ' Gestion Humana ', ' gh@inst.gov.co ', 'clave', NULL, NULL), "
             "('NOMINA', 'Nomina', 'nom@inst.gov.co', 'clave', 'Oficina de Nomina', 'nomina@inst.gov.co'), "
             "('SINCLAVE', 'Sin Clave', 'sc@inst.gov.co', NULL, NULL, NULL), "
             "('MARCADA', 'Marcada', 'mc@inst.gov.co', ' `abc', NULL, NULL)");
        // Two ways of having no server: null for company 1 until Servidor fills it in, and blanks
        // for company 3.
        Exec("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, SER_CORR) VALUES (1, 'INSTITUTO', NULL), (3, 'VACIA', '   ')");
        mail = std::make_unique<TDtmGnEmail>();
        mail->SetConnection(base.get());
    }
    void TearDown() override
    {
        // The mailer holds a pointer to base, and base was built on the connection that the parent
        // class closes, so they are released in that order.
        mail.reset();
        base.reset();
        os::SetRoot(QString());
        qunsetenv("XDG_DATA_HOME");
        BackendTest::TearDown();
    }
    void Exec(const QString& sql) { conn->Execute(sql, {}); }
    // Rewrites the whole settings file, so a key that is left out is gone: a caller that still
    // needs CAFILE must pass it again.
    void Ini(const QStringList& lines)
    {
        QFile f(root.path() + "/Version/Textos.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[CORREO]\r\n");
        for (const QString& l : lines)
            f.write((l + "\r\n").toLatin1());
    }
    // Company 1 served by the server, STARTTLS with authentication.
    void Servidor(const TestSmtpServer& s, bool tls = true)
    {
        // With TLS the server is addressed as localhost, the name the tests also pass when they
        // start it; without TLS the numeric address is enough.
        Exec(QString("UPDATE GN_EMPRE SET SER_CORR = '%1', PUE_RTOC = %2, USA_ETLS = '%3' WHERE COD_EMPR = 1")
                 .arg(tls ? "localhost" : "127.0.0.1")
                 .arg(s.Port())
                 .arg(tls ? "S" : "N"));
        Ini({"CAFILE=" + zntest::SuiteCertificates()->Path("ca.pem")});
    }
    // Sends one mail and turns the outcome into text: empty on success, the exception's message on
    // failure. Exceptions outside rtl::Exception are not caught and fail the test.
    QString Send(const QString& user = "GHUMANA", const QString& to = "ana@inst.gov.co", bool trace = false,
                 const QString& cc = QString(), int16_t company = 1, const QString& adj = QString())
    {
        try {
            mail->EnvMailSrv(user, QString::fromUtf8("Resolución"), QString::fromUtf8("Señora Ana: su resolución."),
                             to, cc, QString(), adj, company, trace);
            return QString();
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    }

    QTemporaryDir root, home, files;
    std::unique_ptr<db::Database> base;
    std::unique_ptr<TDtmGnEmail> mail;
};


TEST_P(EmailTest, SettingsAndAccountFailuresSayWhy)
{
    // The failure is built up in layers: the connection prefix, the general advice, then the
    // precise cause that each case appends.
    const QString sinServidor =
        kConexion + QString::fromUtf8("No se encontró el Servidor de Correos, Verificar parametrización de envío de "
                                      "correos en el Maestro Empresas. ");
    const QString verificar = QString::fromUtf8("No se encontró el Servidor de Correos, Verificar Maestro Empresas");
    // Company 4 has a server, so the cases that use it get past that step and fail on the user's
    // account instead.
    Exec("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, SER_CORR) VALUES (4, 'CON SERVIDOR', '127.0.0.1')");
    struct Case {
        const char* user;
        int16_t company;
        QString expected;
    } cases[] = {
        {"GHUMANA", 1, sinServidor + verificar},   // null server
        {"GHUMANA", 3, sinServidor + verificar},   // blanks only
        {"GHUMANA", 9, sinServidor + verificar},   // no row
        {"SINCLAVE", 4, kConexion + "El Usuario SINCLAVE no tiene correo asignado en Mail Box, En el Maestro de Usuarios"},
        {"NADIE", 4, kConexion + "El Usuario NADIE no tiene correo asignado en Mail Box, En el Maestro de Usuarios"},
        {"MARCADA", 4,
         kConexion + QString::fromUtf8("No fue posible validar la información de correo del usuario: No fue posible "
                                       "encontrar la librería de funciones generales de Zorvan HCM.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.company));
        EXPECT_EQ(Send(c.user, "ana@inst.gov.co", false, QString(), c.company), c.expected);
    }
    // A missing table is a missing object, said so.
    Exec("DROP TABLE GN_EMPRE");
    // The general advice stays in front, but the cause that follows is now the absent object and
    // not an unset server.
    const QString sinTabla = Send();
    EXPECT_TRUE(sinTabla.startsWith(sinServidor + QString::fromUtf8("Uno o más objetos no fueron encontrados: ")))
        << sinTabla.toStdString();
    // Addresses are checked before anything connects; a blank copy is no copy.
    EXPECT_EQ(Send("GHUMANA", "sin-arroba"), QString::fromUtf8("El correo del destinatario no cumple con un formato de "
                                                               "correo válido."));
    // GN_EMPRE has been dropped by now. Getting the message about the address, and not one about
    // the table, shows that the check comes before the company is looked up.
    EXPECT_EQ(Send("GHUMANA", "ana@inst.gov.co", false, "x@"),
              QString::fromUtf8("El correo de copia x@ no cumple con un formato de correo válido."));
}

TEST_P(EmailTest, ReusesTheConnectionAndRetriesRefusalsWithoutTracingAuth)
{
    TestSmtpServer smtp;
    // The last option is the number of refusals, here 2, before the server accepts a mail.
    ASSERT_TRUE(smtp.Start({"starttls", "localhost", "gh@inst.gov.co", "clave", 2}, zntest::SuiteCertificates()));
    Servidor(smtp);
    // Keeps the requested waits in a list, so the test can compare their number and length. It
    // must be in place before Send.
    os::RecordingSleeper sleeper;
    os::ScopedSleeper scoped(sleeper);
    // Refused twice, accepted the third time: two waits, two new connections.
    EXPECT_EQ(Send("GHUMANA", "ana@inst.gov.co", true), QString());
    EXPECT_EQ(sleeper.Waits(), (std::vector<int>{5000, 5000}));
    EXPECT_EQ(smtp.Connections(), 3);
    ASSERT_EQ(smtp.MailCount(), 1);
    const QJsonObject got = smtp.Mail(1);
    EXPECT_TRUE(got["tls"].toBool());
    EXPECT_EQ(got["auth_user"].toString(), "gh@inst.gov.co");
    // GHUMANA has neither RTE_DESC nor RTE_MAIL, so the sender is made from the user name and the
    // mailbox, both without their surrounding blanks.
    EXPECT_EQ(got["message"]["from"].toString(), "Gestion Humana <gh@inst.gov.co>");
    EXPECT_EQ(got["message"]["content_type"].toString(), "text/plain");

    // The trace: the conversation of all three connections, never the login.
    QFile trace(mail->UltimaTraza());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly)) << mail->UltimaTraza().toStdString();
    const QByteArray t = trace.readAll();
    EXPECT_TRUE(QFileInfo(trace).fileName().startsWith("CORREO_" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + "_GHUMANA_"));
    EXPECT_TRUE(QFileInfo(trace).fileName().endsWith(".TXT"));
    // The trace holds mail traffic, so neither the group nor others may read or write it.
    EXPECT_EQ(trace.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_TRUE(trace.fileName().startsWith(home.path()));
    EXPECT_EQ(t.count("> AUTH (omitido)"), 2) << t.toStdString();
    EXPECT_TRUE(t.contains("451")) << t.toStdString();
    EXPECT_FALSE(t.contains("clave"));
    // This is the form in which AUTH PLAIN sends a login: a zero byte, the user, a zero byte, the
    // password. The length is given because the text contains zeros: 1 + 14 + 1 + 5 = 21.
    EXPECT_FALSE(t.contains(QByteArray("\0gh@inst.gov.co\0clave", 21).toBase64()));
    // AUTH LOGIN sends the password by itself in Base64, so that form is searched for too.
    EXPECT_FALSE(t.contains(QByteArray("clave").toBase64()));
    // 334 is the reply code with which an SMTP server asks for the next part of a login; its
    // absence shows that the server's side of the exchange is left out as well.
    EXPECT_FALSE(t.contains("334"));

    // The next mail reuses the open session: no new connection, no trace.
    const QString primera = mail->UltimaTraza();
    EXPECT_EQ(Send(), QString());
    // Still the three connections of the first mail, two refused and one accepted.
    EXPECT_EQ(smtp.Connections(), 3);
    EXPECT_EQ(smtp.MailCount(), 2);
    // UltimaTraza goes on naming the last trace written; a mail sent without tracing does not
    // clear it.
    EXPECT_EQ(mail->UltimaTraza(), primera);
    // Another user code with the same login keeps the session; another
    // company on the same server does not.
    Exec("UPDATE GN_USUAR SET USU_MBOX = 'gh@inst.gov.co' WHERE COD_USUA = 'NOMINA'");
    // NOMINA has the same password as GHUMANA and now the same mailbox, so the login is equal and
    // only the sender changes.
    EXPECT_EQ(Send("NOMINA"), QString());
    EXPECT_EQ(smtp.Connections(), 3);
    // The sender follows the user even on a shared session: NOMINA's own RTE_DESC and RTE_MAIL
    // take precedence over the login address.
    EXPECT_EQ(smtp.Mail(3)["message"].toObject()["from"].toString(), "Oficina de Nomina <nomina@inst.gov.co>");
    // Server, port and TLS flag equal those of company 1, so the company code is the one thing
    // that can force the new connection.
    Exec(QString("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, SER_CORR, PUE_RTOC, USA_ETLS) VALUES (5, 'OTRA', "
                 "'localhost', %1, 'S')").arg(smtp.Port()));
    EXPECT_EQ(Send("GHUMANA", "ana@inst.gov.co", false, QString(), 5), QString());
    EXPECT_EQ(smtp.Connections(), 4);
}

TEST_P(EmailTest, SessionDroppedByTheServerIsOpenedAgainBeforeTheNextMail)
{
    TestSmtpServer smtp;
    TestSmtpServer::Options o{"starttls", "localhost", "gh@inst.gov.co", "clave", 0};
    // The server closes the session after two mails, while its count of refusals stays at 0.
    o.dropAfter = 2;
    ASSERT_TRUE(smtp.Start(o, zntest::SuiteCertificates()));
    Servidor(smtp);
    os::RecordingSleeper sleeper;
    os::ScopedSleeper scoped(sleeper);
    // Two mails on the first session, which the server then closes: the
    // check before the third finds it gone and connects anew, no refusal
    // waited for.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Send(), QString());
        EXPECT_EQ(smtp.MailCount(), n);
        // The count goes 1, 1, 2: the third mail finds the session closed and opens the second
        // connection.
        EXPECT_EQ(smtp.Connections(), n <= 2 ? 1 : 2);
    }
    EXPECT_TRUE(sleeper.Waits().empty());
    // The reopened session must go through STARTTLS and the login again, not just reach the
    // server.
    EXPECT_TRUE(smtp.Mail(3)["tls"].toBool());
    EXPECT_EQ(smtp.Mail(3)["auth_user"].toString(), "gh@inst.gov.co");
}

TEST_P(EmailTest, FiveRefusalsFailWithTheServersWordsAndTheCountIsShared)
{
    TestSmtpServer smtp;
    // Eight refusals are more than one call gets through, so the first Send ends without
    // delivering.
    ASSERT_TRUE(smtp.Start({"plain", QString(), "gh@inst.gov.co", "clave", 8}));
    Servidor(smtp, false);
    os::RecordingSleeper sleeper;
    os::ScopedSleeper scoped(sleeper);
    const QString error = Send();
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("El servidor de correo generó una excepción con el siguiente "
                                                   "mensaje: ")))
        << error.toStdString();
    // The fixed opening has 69 characters, so a length above 72 leaves at least four for the
    // server's own text.
    EXPECT_GT(error.size(), 72);
    // A wait is recorded for each of the five refusals, the last one included.
    EXPECT_EQ(sleeper.Waits().size(), 5u);
    EXPECT_EQ(smtp.MailCount(), 0);
    // A header line break passes the pattern, but the writer refuses it: nothing goes out.
    EXPECT_FALSE(Send("GHUMANA", "a@b.co\r\nBcc: x@inst.gov.co").isEmpty());
    EXPECT_EQ(smtp.MailCount(), 0);
}

// Walks a process through its steps and notes at which of them a mail goes out. Small totals mail
// at each step, since one step is already more than a tenth; with 200 steps there is a mail at
// every twentieth.
TEST_P(EmailTest, ProgressMailsOnePerTenth)
{
    TestSmtpServer smtp;
    ASSERT_TRUE(smtp.Start({"plain", QString(), "gh@inst.gov.co", "clave", 0}));
    Servidor(smtp, false);
    mail->gSmCodigoEmpresa = 1;
    // This address must arrive as the copy of each progress mail, while the mail itself goes to
    // the user's own mailbox.
    Exec("INSERT INTO GN_CORNO (COD_EMPR, COD_PROG, DIR_MAIL, TIP_MAIL) VALUES (1, 'NMPROC', 'jefe@inst.gov.co', 'PR')");
    // The percentage is cut, not rounded: step 2 of 3 gives 66, and step 6 of 7 gives 85 although
    // 600 / 7 is 85.7.
    struct Case {
        int total;
        std::vector<int> mailAt;
        std::vector<int> percent;
    } cases[] = {
        {3, {1, 2, 3}, {33, 66, 100}},
        {7, {1, 2, 3, 4, 5, 6, 7}, {14, 28, 42, 57, 71, 85, 100}},
        {200, {20, 40, 60, 80, 100, 120, 140, 160, 180, 200}, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    };
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        std::vector<int> at;
        // Goes one step beyond the total, where no further mail may go out: with a total of 3,
        // step 4 must stay silent.
        for (int i = 1; i <= c.total + 1; ++i) {
            // Filled beforehand, so the check below shows that the call really empties it on
            // success.
            QString result = "x";
            mail->ActualizaEstadoProceso(c.total, i, QString("registro %1").arg(i), QString(), "GHUMANA", "Proceso",
                                         result, false, "NMPROC", "PR");
            EXPECT_EQ(result, QString());
            // before counts the mails of earlier cases and at.size() those already noted in this
            // one; a higher total means that this step sent a mail.
            if (smtp.MailCount() > before + static_cast<int>(at.size()))
                at.push_back(i);
        }
        EXPECT_EQ(at, c.mailAt);
        // Also bounded by the steps noted, because a failed comparison above does not stop the
        // test.
        for (size_t k = 0; k < c.percent.size() && k < at.size(); ++k) {
            // Mails are numbered from 1 over the server's whole life, so k = 0 in the second case,
            // with before = 3, is mail 4.
            const QJsonObject m = smtp.Mail(before + static_cast<int>(k) + 1)["message"].toObject();
            EXPECT_EQ(m["subject"].toString(), "Estado Proceso");
            // Line ends are brought to a single carriage return, whatever the transport made of
            // them. The pair must be replaced first; otherwise CR LF would turn into two.
            EXPECT_TRUE(m["parts"][0]["text"].toString().replace("\r\n", "\r").replace("\n", "\r").startsWith(
                QString("Proceso se Encuentra en el %1 %.\rRegistro Actual en Proceso: registro %2\r\r")
                    .arg(c.percent[k])
                    .arg(at[k])));
            EXPECT_EQ(m["to"].toString(), "gh@inst.gov.co");
            EXPECT_EQ(m["cc"].toString(), "jefe@inst.gov.co");
        }
        before = smtp.MailCount();
    }
    // Twenty mails, 3 + 7 + 10, over one session.
    EXPECT_EQ(smtp.Connections(), 1);
    QString result;
    // A total of zero is not guarded: the percentage cannot be worked out, so the exception
    // reaches the caller and no mail is sent.
    EXPECT_THROW(mail->ActualizaEstadoProceso(0, 1, QString(), QString(), "GHUMANA", "Proceso", result, false,
                                              "NMPROC", "PR"),
                 rtl::EZeroDivide);
    EXPECT_EQ(smtp.MailCount(), before);
}

TEST_P(EmailTest, TemplateMailsToListEmployeeAndSuperior)
{
    TestSmtpServer smtp;
    ASSERT_TRUE(smtp.Start({"plain", QString(), "gh@inst.gov.co", "clave", 0}));
    Servidor(smtp, false);
    // The three flags set to S ask for mails beyond the address list, to the employee and to the
    // superior. The blank at the end of the subject must be gone in the mail.
    Exec("INSERT INTO GN_INFNO (COD_EMPR, COD_PROG, TIP_MAIL, RMT_INFN, ASU_NTOM, CUE_RPOM, COR_EMPL, COR_JEIN, "
         "COR_JEES) VALUES (1, 'NMRESOL', 'RS', 1, 'Resolucion expedida ', 'Cuerpo', 'S', 'S', 'S')");
    // The blank address in the middle must be passed over, which leaves two recipients for the
    // list mail.
    Exec("INSERT INTO GN_CORNO (COD_EMPR, COD_PROG, DIR_MAIL, TIP_MAIL) VALUES "
         "(1, 'NMRESOL', 'a@inst.gov.co', 'RS'), (1, 'NMRESOL', '  ', 'RS'), (1, 'NMRESOL', 'b@inst.gov.co', 'RS')");
    // The superior belongs to company 2 and the employee to company 1; the two halves of the test
    // turn on this difference.
    Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, BOX_MAIL) VALUES "
         "(1, 79100001, 'ANA', 'GOMEZ', ' ana@inst.gov.co '), (2, 80200002, 'JEFE', 'OTRA', 'jefe@otra.gov.co')");
    // COD_FREP ties the contract to the superior's code.
    Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_FREP) VALUES (1, 79100001, '1', 80200002)");
    // Calls EnvCorreo for that contract and gives back the failure text, or an empty text on
    // success. It relies on the template that the latest ConsultarMail loaded.
    auto envCorreo = [&]() {
        try {
            mail->EnvCorreo("GHUMANA", "Cuerpo", QString(), 1, 79100001, "1", QString(), QString());
            return QString();
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    };
    // The superior works for another company: without GRU_EMPR there is no address.
    ASSERT_TRUE(mail->ConsultarMail(1, " nmresol ", "rs"));
    // The template was found although the program code was given in lower case with blanks around
    // it and the type in lower case.
    EXPECT_EQ(mail->gStCueMail, "Cuerpo");
    EXPECT_EQ(envCorreo(), QString::fromUtf8("La Identificacón 79100001 del jefe inmediado no tiene una dirección "
                                             "correo valido"));
    ASSERT_EQ(smtp.MailCount(), 2); // the list and the employee went before
    // The list goes out as one mail with two recipients, not as one mail each.
    EXPECT_EQ(smtp.Mail(1)["rcpt_tos"].toArray().size(), 2);
    EXPECT_EQ(smtp.Mail(1)["message"].toObject()["subject"].toString(), "Resolucion expedida");
    EXPECT_EQ(smtp.Mail(2)["rcpt_tos"].toArray()[0].toString(), "ana@inst.gov.co");
    // With GRU_EMPR the superior is found in any company.
    Exec("UPDATE GN_EMPRE SET GRU_EMPR = 'S' WHERE COD_EMPR = 1");
    // The company row is kept in an open query, so without closing it the next call would still
    // see the old GRU_EMPR.
    mail->QryGnEmpre.Close();
    EXPECT_EQ(envCorreo(), QString());
    // Two mails from the first call and three from this one: list, employee, superior.
    ASSERT_EQ(smtp.MailCount(), 5);
    EXPECT_EQ(smtp.Mail(5)["rcpt_tos"].toArray()[0].toString(), "jefe@otra.gov.co");
    // An invalid list address stops the call before anything is sent.
    Exec("UPDATE GN_CORNO SET DIR_MAIL = 'mala' WHERE DIR_MAIL = 'b@inst.gov.co'");
    EXPECT_EQ(envCorreo(), QString::fromUtf8("Hay direcciones de correos especificos no válidos."));
    // Neither the valid list address nor the employee got a mail, so the whole list is checked
    // before the first one is sent.
    EXPECT_EQ(smtp.MailCount(), 5);
    // No template: the call says so after connecting.
    EXPECT_FALSE(mail->ConsultarMail(1, "OTRO", "RS"));
    EXPECT_EQ(envCorreo(), "No se ha parametrizado Correo en ZGnInfno");
}

TEST_P(EmailTest, AttachmentsDeclareTheMessage)
{
    // The second name differs in the case of its extension, and the checks below expect that .PDF
    // is not recognised as application/pdf.
    const QString pdf = files.path() + "/acta.pdf", upper = files.path() + "/anexo.PDF";
    for (const QString& p : {pdf, upper}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    mail->ProcesarAdjuntos(pdf + ";" + upper);
    ASSERT_EQ(mail->Mensaje.attachments.size(), 2);
    EXPECT_EQ(mail->Mensaje.attachments[0].contentType, "application/pdf");
    EXPECT_NE(mail->Mensaje.attachments[1].contentType, "application/pdf");
    EXPECT_EQ(mail->ContentType(), "multipart/mixed");
    // Emptied by hand, so that the next check sees only what the following call adds.
    mail->Mensaje.attachments.clear();
    mail->ProcesarAdjuntos(files.path() + "/no-existe.pdf");
    EXPECT_TRUE(mail->Mensaje.attachments.isEmpty());
    // The type follows the list that was asked for, not the files found: an absent file is skipped
    // without an error, yet the message is still declared multipart. A blank list brings back
    // plain text.
    EXPECT_EQ(mail->ContentType(), "multipart/mixed");
    mail->ProcesarAdjuntos("   ");
    EXPECT_EQ(mail->ContentType(), "text/plain; charset=UTF-8");
}

// A notification must not stop the process it reports on: the failure is written to the process
// log and the caller sees no exception.
TEST_P(EmailTest, NotificationFailuresGoToTheProcessLog)
{
    Exec("INSERT INTO GN_PROGR (COD_PROG) VALUES ('NMPROC')");
    // The log must be opened first, as this is where NotificacionMail leaves the error text.
    mail->gDtmGnLibre->InicLog("nmproc", 3, 77, *base, "GHUMANA", rtl::EncodeDate(2026, 12, 30), {}, 1);
    mail->gSmCodigoEmpresa = 3; // blank server
    EXPECT_NO_THROW(mail->NotificacionMail("GHUMANA", "Estado", "cuerpo", QString(), "NMPROC", "PR"));
    const PResultSet r = conn->Fetch(QString(), "SELECT TXT_ERRO FROM GN_DLOGE", {});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_TRUE(rtl::VarToStr(r.rows[0][0]).startsWith("Error Conectando al servidor SMTP :"))
        << rtl::VarToStr(r.rows[0][0]).toStdString();
    // The failed call must not leave copy addresses behind for the next message.
    EXPECT_TRUE(mail->Mensaje.cc.isEmpty());
}

// A mail can leave by three roads, tried in the order OAuth library, web service, SMTP. An OAuth
// answer of 0 ends the search with success, 1 ends it with an error and 4 hands on to the web
// service if the company has a row for it, else to SMTP.
TEST_P(EmailTest, RoadsTriedInOrder)
{
    TestSmtpServer smtp;
    ASSERT_TRUE(smtp.Start({"plain", QString(), "gh@inst.gov.co", "clave", 0}));
    Servidor(smtp, false);
    const QString log = files.path() + "/roads.log";
    qputenv("ZN_STANDIN_LOG", log.toUtf8());
    auto roads = [&]() {
        QFile f(log);
        const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        QFile::remove(log);
        return text;
    };
    const QString web = QString::fromUtf8("Error enviando correo electrónico: \r\n");
    struct Case {
        const char* folder;  // of the stand-ins; "" none configured
        const char* oauth;   // what the OAuth stand-in answers
        bool webRow;         // the company has a GN_WEBSE row of type "E"
        const char* wsError; // what the web service answers
        QString expected;
        const char* road;    // "oauth", "web", "smtp" or "" (none took it)
        bool whole = true;   // expected is the whole message, else how it begins
    } cases[] = {
        {"completas", "0", true, "", QString(), "oauth"},
        {"completas", "1", true, "", "sin token", ""},
        {"completas", "4", true, "", QString(), "web"},
        {"completas", "7", true, "servicio caido", web + "servicio caido", "web"},
        {"completas", "4", false, "", QString(), "smtp"},
        {"sinsendmail", "0", false, "", QString(), "smtp"},
        {"sinsendmail", "0", true, "", web + "No se encuentra el archivo 'ZWSCorreo.dll'", ""},
        {"", "0", false, "", QString(), "smtp"},
        // A web-service library that is there but does not load, or lacks its
        // call, fails the road; without a GN_WEBSE row it is never looked at.
        {"nocargable", "0", true, "", web + QString::fromUtf8("No se pudo cargar la librería 'ZWSCorreo.dll': "), "",
         false},
        {"nocargable", "0", false, "", QString(), "smtp"},
        {"otraversion", "0", true, "",
         web + QString::fromUtf8("No se pudo cargar la librería 'ZWSCorreo.dll': responde la versión 2 de las "
                                 "llamadas, no la 1"),
         ""},
        {"incompletas", "0", true, "",
         web + QString::fromUtf8("La librería 'ZWSCorreo.dll' no tiene la función EnviarCorreoWS."), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.oauth + (c.webRow ? " web" : ""));
        // Written anew for each case, because the library folder is part of the settings. Without
        // a folder the second entry is just an empty line.
        Ini({"CAFILE=" + zntest::SuiteCertificates()->Path("ca.pem"),
             *c.folder ? QString("LIBRERIAS=") + ZN_STANDINS + "/" + c.folder : QString()});
        qputenv("ZN_STANDIN_OAUTH", c.oauth);
        qputenv("ZN_STANDIN_WS_ERROR", c.wsError);
        Exec("DELETE FROM GN_WEBSE");
        // The type is stored as a small e and the address has blanks around it, so the row is
        // found only if case is ignored, and the address must arrive trimmed.
        if (c.webRow)
            Exec("INSERT INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU, WES_SERV, WES_PEUR) VALUES "
                 "(1, 'e', ' https://ws.inst.gov.co/correo ', 'Correo', 'pe')");
        // The SMTP server is shared by all cases, so each one is judged by the difference.
        const int before = smtp.MailCount();
        const QString error = Send();
        if (c.whole)
            EXPECT_EQ(error, c.expected);
        else
            EXPECT_TRUE(error.startsWith(c.expected) && error.size() > c.expected.size()) << error.toStdString();
        const QString got = roads();
        const std::string road = c.road;
        EXPECT_EQ(smtp.MailCount() - before, road == "smtp" ? 1 : 0);
        if (road == "web") {
            EXPECT_TRUE(got.contains("https://ws.inst.gov.co/correo\nCorreo\npe\nGestion Humana\nana@inst.gov.co\n"
                                     "Resoluci?n\nSe?ora Ana: su resoluci?n.\n\n0\n"))
                << got.toStdString();
        } else {
            EXPECT_FALSE(got.contains("https://")) << got.toStdString();
        }
        // Only the folder completas begins with c. Its OAuth library must have been asked first,
        // whichever road took the mail in the end; the 1 is the company.
        if (*c.folder == 'c') {
            EXPECT_TRUE(got.startsWith("oauth 1 ")) << got.toStdString();
        }
    }
    // No GN_WEBSE table at all: SMTP.
    Ini({"CAFILE=" + zntest::SuiteCertificates()->Path("ca.pem"), QString("LIBRERIAS=") + ZN_STANDINS + "/completas"});
    qputenv("ZN_STANDIN_OAUTH", "4");
    Exec("DROP TABLE GN_WEBSE");
    // With an answer of 4 and no table for the web service, the mail must still go out by SMTP.
    const int before = smtp.MailCount();
    EXPECT_EQ(Send(), QString());
    EXPECT_EQ(smtp.MailCount(), before + 1);
    // A relative library folder is never searched.
    Ini({"CAFILE=" + zntest::SuiteCertificates()->Path("ca.pem"), "LIBRERIAS=."});
    EXPECT_THROW(UbicarArchivoSistema("ZGnOauth.dll"), rtl::Exception);

    // A marked password is unpacked, its first character dropped, the rest
    // deciphered; with either function missing the stored value is the
    // password. The library kept loaded is given up for another folder's.
    Exec("UPDATE GN_USUAR SET PAS_MBOX = '`fwbmd' WHERE COD_USUA = 'MARCADA'");
    const QString sinFunciones = QString::fromUtf8("No fue posible validar la información de correo del usuario: No "
                                                   "fue posible encontrar la librería de funciones generales de "
                                                   "Zorvan HCM.");
    // Traced for the folder completas: after the marker, fwbmd is reversed to dmbwf, the marker is
    // dropped, and each letter moved one back gives clave. If a library loads but lacks a
    // function, the stored text stays as it is; if none can be used, the lookup fails.
    struct Clave {
        const char* folder;
        QString expected; // the password, or the failure
    } claves[] = {
        {"completas", "clave"},
        {"incompletas", "`fwbmd"},
        {"sindesempaquetar", "`fwbmd"},
        {"otraversion", sinFunciones},
        {"nocargable", sinFunciones},
    };
    for (const Clave& c : claves) {
        SCOPED_TRACE(c.folder);
        // No certificate setting is needed here, since this loop reads the account and sends
        // nothing.
        Ini({QString("LIBRERIAS=") + ZN_STANDINS + "/" + c.folder});
        TDtmGnEmail::TCuenta cuenta;
        // The expected text serves both outcomes: it is compared with the password when the lookup
        // returns and with the message when it throws, so the wrong outcome fails too.
        try {
            EXPECT_TRUE(mail->ConsultarCuentaCorreo("marcada", cuenta));
            EXPECT_EQ(cuenta.PasMbox, c.expected);
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), c.expected);
        }
    }
    // These variables belong to the whole process and would otherwise reach the tests that run
    // afterwards.
    for (const char* v : {"ZN_STANDIN_LOG", "ZN_STANDIN_OAUTH", "ZN_STANDIN_WS_ERROR"})
        qunsetenv(v);
}

// The TEST_P cases above are only patterns; this line makes them run, once for each database
// backend.
ZN_INSTANTIATE_BACKENDS(EmailTest);

} // namespace
