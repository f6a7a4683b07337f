// "&Actualizar": the resolution number written into the rows a run covered,
// once (a second write-back finds them numbered), a refusal that keeps what
// was written and lets the user try again, the statement with every value bound,
// and two connections writing the same rows.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include "appserver/recordingserver.h"
#include "engine_session.h"
#include "horex_fixture.h"
#include "rtl/sysutils.h"
#include "ui/scripteddialogs.h"

namespace {

// Exercises the write-back button twice over: against real databases holding the fixture rows, and
// against a server that only records what it is sent. For the databases, Base builds the data,
// Correr runs one process so that its result buffers are filled, Actualizar clicks with a scripted
// answer, and Filas reads the rows back. The recording tests skip the run, fill a buffer by hand
// and inspect the statement text with its bound values. Both fixtures reach the engine through
// DtmNmVexla, so a session has to be made before a test touches it.
QString U(const char* text) { return QString::fromUtf8(text); }

const char* const kPreguntaComp = "Se actualizara(n) 3 registro(s) de Compensatorios.\r¿Desea Continuar?";
const char* const kActualizado = "Se Actualizó Correctamente";

// A server in front of another whose n-th statement is refused.
class RefusingServer : public zntest::WatchingServer {
public:
    using WatchingServer::WatchingServer;
    // Counted from 1. At 0 nothing is refused, because the counter is already 1 at the first
    // comparison.
    int refuseAt = 0;
    // Runs on over the life of the server and counts refused statements too, so exactly one is
    // refused: with refuseAt at 2, a retry starts at statement 3 and goes through.
    int statements = 0;
    int EjecutarSQL(const rtl::VariantArray& statement, const rtl::VariantArray& extra, QString& error) override {
        if (++statements == refuseAt) {
            // The refusal is a non-zero result plus a text, and the statement is not passed on, so
            // its row stays as it was.
            error = QStringLiteral("database is locked");
            return 1;
        }
        return WatchingServer::EjecutarSQL(statement, extra, error);
    }
};

// The fixture database of the resolution processes on one backend.
class Base {
public:
    explicit Base(bool postgres) {
        const QString fixture = zntest::FixtureText("tests/engine/resoluciones/resoluciones.sql");
        if (!postgres) {
            m_profile = db::ConnectionProfile::SQLite(m_dir.filePath("fixture.sqlite"));
            conn = std::make_unique<db::Connection>(m_profile);
        } else {
            m_profile = db::ConnectionProfile::FromKeywords("postgres", qEnvironmentVariable("ZN_TEST_PG"));
            conn = std::make_unique<db::Connection>(m_profile);
            // A random 64-bit number padded to 16 hex digits, so 255 would give
            // t_00000000000000ff. Runs that share one PostgreSQL database thus keep their tables
            // apart.
            m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
            // The search path has to point at the new schema before the tables are created below,
            // since the fixture does not know the generated name.
            conn->ExecuteScript(QStringLiteral("SET client_min_messages TO WARNING; CREATE SCHEMA %1; SET search_path TO %1")
                                    .arg(m_schema));
        }
        QSqlDatabase d = conn->database();
        zdemo::ApplySchema(d, postgres ? zdemo::Dialect::Postgres : zdemo::Dialect::Sqlite);
        zdemo::ExecScript(d, fixture);
        // The server works on the connection made above, which therefore has to outlive it.
        server = appsrv::CreateLocalServer(*conn, m_dir.filePath("store"));
    }
    // The body runs before any member is destroyed, so the connection is still open to drop the
    // schema and, through CASCADE, its tables. An empty name means SQLite, where there is no
    // schema to drop.
    ~Base() {
        if (!m_schema.isEmpty())
            conn->ExecuteScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    }
    // Another connection to the same rows, with its own server.
    std::unique_ptr<appsrv::IAppServer> OtraConexion() {
        // Base keeps this connection because the returned server works on it. A second call would
        // replace it, so an earlier returned server must be gone by then.
        m_otra = std::make_unique<db::Connection>(m_profile);
        // A search path belongs to one connection, so the second one has to set it again to see
        // the same tables.
        if (!m_schema.isEmpty())
            m_otra->ExecuteScript(QStringLiteral("SET search_path TO %1").arg(m_schema));
        return appsrv::CreateLocalServer(*m_otra, m_dir.filePath("store2"));
    }
    // Each row of the statement's result as its values joined by blanks.
    QStringList Filas(const QString& sql) {
        // A null is written as a dash, which keeps the columns in place: "2001 4 - -" is employee
        // 2001, sequence 4, with neither number nor change mark.
        QStringList out;
        for (const auto& fila : conn->FetchPositional(sql, {}).rows) {
            QStringList valores;
            for (const auto& v : fila)
                valores << (rtl::VarIsNull(v) ? QStringLiteral("-") : rtl::VarToStr(v));
            out << valores.join(' ');
        }
        return out;
    }

    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<appsrv::IAppServer> server;

private:
    QTemporaryDir m_dir;
    // Kept so that OtraConexion can open the same database again.
    db::ConnectionProfile m_profile;
    std::unique_ptr<db::Connection> m_otra;
    // Stays empty on SQLite, and that is how the other methods tell the backends apart.
    QString m_schema;
};

class Actualiza : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        const bool postgres = QString::fromLatin1(GetParam()) == QLatin1String("postgres");
        // Skipping here leaves the base unmade. TearDown still runs, and resetting the empty
        // pointers does nothing.
        if (postgres && qEnvironmentVariable("ZN_TEST_PG").isEmpty())
            GTEST_SKIP() << "ZN_TEST_PG is not set";
        // The user expected in ACT_USUA of each written row.
        gStCodiUsua = QStringLiteral("ADMIN");
        base = std::make_unique<Base>(postgres);
    }
    // Undone in reverse order: the session uses the server that lives in the base, so the base
    // goes last.
    void TearDown() override {
        m_dialogs.reset();
        m_session.reset();
        base.reset();
    }

    // A run of `opcion` over the contracts of `codigos`, as the run command
    // leaves it for the write-back: number 1701 of 2026-12-28, "&Actualizar" on.
    QString Correr(int opcion, const QString& codigos, const char* documento, appsrv::IAppServer* server = nullptr) {
        // The old session is dropped first. Assigning the new one directly would build it while
        // the old one was still alive.
        m_dialogs.reset();
        m_session.reset();
        m_session = std::make_unique<zntest::EngineSession>(server ? *server : *base->server, 1);
        m_dialogs = std::make_unique<ui::ScopedDialogs>(dialogs);
        TDtmNmVexla& e = m_session->engine();
        e.gDtFecPago = rtl::EncodeDate(2026, 12, 31);
        e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        e.gInSecEmpl = 1;
        e.gInNroReso = 1701;
        e.gDtFecProc = rtl::EncodeDate(2026, 12, 28);
        w().CmbOpcRepo->setCurrentIndex(opcion);
        w().EdtCodDocu->setText(QString::fromLatin1(documento));
        e.QryNmVexla->SetCommandText(
            QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IN (%1) ORDER BY COD_EMPL").arg(codigos));
        e.QryNmVexla->Open();
        const QString mensaje = zntest::MensajeDeFalla([&] {
            if (opcion == 1 || opcion == 2)
                e.ProcCompe();
            else if (opcion == 4)
                e.ProcVacac();
            else
                e.ProcAplva(opcion < 7 ? "A" : opcion < 9 ? "I" : "D");
        });
        // No preview is made here, so the button is enabled by hand.
        w().BitBtnActualiza->setEnabled(true);
        // Whatever the run itself showed is forgotten, so the tests see just the dialogs of the
        // write-back.
        dialogs.clear();
        return mensaje;
    }
    TFrmNmVexla& w() { return m_session->workspace(); }
    QString Actualizar(bool si = true) {
        // The answer has to be queued before the click, which asks for it at once. The handler is
        // called directly, so it runs even when the button is disabled.
        dialogs.QueueConfirm(si);
        return zntest::MensajeDeFalla([&] { w().BitBtnActualizaClick(w().BitBtnActualiza); });
    }

    std::unique_ptr<Base> base;
    ui::ScriptedDialogs dialogs;

private:
    std::unique_ptr<zntest::EngineSession> m_session;
    std::unique_ptr<ui::ScopedDialogs> m_dialogs;
};

// Rows without a number are left out, so an empty result means that nothing was written to this
// table.
const char* const kNumeradas =
    "SELECT COD_EMPL, SEC_EMPL, NRO_RESO, EST_PRVA, ACT_USUA, ACT_ESTA FROM NM_APLDE WHERE NRO_RESO IS NOT NULL "
    "ORDER BY COD_EMPL, SEC_EMPL";

TEST_P(Actualiza, CompensatoryTimeNumbersTheEmployeeArticlesOnceAndASecondWriteBackChangesNothing) {
    ASSERT_EQ(Correr(1, "2001, 2002", "2"), "");
    ASSERT_EQ(Actualizar(), "");
    EXPECT_EQ(dialogs.texts(ui::ScriptedDialogs::Kind::Confirmation), QStringList{U(kPreguntaComp)});
    EXPECT_EQ(dialogs.messages(), QStringList{U(kActualizado)});
    EXPECT_TRUE(w().gUpdated);
    EXPECT_FALSE(w().BitBtnActualiza->isEnabled());
    // Three rows from two employees, matching the 3 in the question: 2001 has one article and 2002
    // has two.
    const QStringList escritas{"2001 1 1701 A ADMIN M", "2002 1 1701 A ADMIN M", "2002 2 1701 A ADMIN M"};
    EXPECT_EQ(base->Filas(kNumeradas), escritas);
    // The resolution date is the process date set in Correr, not the pay date or the end of the
    // period, which are both the 31st.
    EXPECT_EQ(base->Filas("SELECT FEC_RESO FROM NM_APLDE WHERE NRO_RESO = '1701' AND COD_EMPL = 2001"),
              QStringList{"28/12/2026"});

    // Again, with another number: the guard finds the rows numbered, yet it is a success.
    dialogs.clear();
    ASSERT_EQ(Correr(1, "2001, 2002", "2"), U("No existen empleados que cumplan con la condición!!"));
    Correr(1, "2005", "2");
    // At state P the run accepts the numbered rows again, which gives the second write-back
    // something to try.
    base->conn->ExecutePositional("UPDATE NM_APLDE SET EST_PRVA = 'P' WHERE NRO_RESO = '1701'", {});
    ASSERT_EQ(Correr(1, "2001, 2002", "2"), "");
    // The state goes back to A so that the rows can be compared whole with the first result.
    base->conn->ExecutePositional("UPDATE NM_APLDE SET EST_PRVA = 'A' WHERE NRO_RESO = '1701'", {});
    ASSERT_EQ(Actualizar(), "");
    EXPECT_EQ(dialogs.messages(), QStringList{U(kActualizado)});
    EXPECT_EQ(base->Filas(kNumeradas), escritas);
}

TEST_P(Actualiza, HolidaysTakeTheNumberInEveryPeriodAndAHolidayChangeOnlyInTheChangeBeingResolved) {
    ASSERT_EQ(Correr(4, "2001, 2002", "5"), "");
    ASSERT_EQ(Actualizar(), "");
    EXPECT_EQ(dialogs.texts(ui::ScriptedDialogs::Kind::Confirmation),
              QStringList{U("Se actualizara(n) 3 registro(s) de Vacaciones.\r¿Desea Continuar?")});
    // Five rows, three written. Sequence 3 of employee 2001 keeps its earlier 310 and sequence 4
    // stays without a number, and the dash in ACT_ESTA shows that neither was touched.
    EXPECT_EQ(base->Filas("SELECT COD_EMPL, SEC_EMPL, NUM_RESO, ACT_ESTA FROM NM_VACAC WHERE COD_EMPL < 3000 "
                          "AND COD_EMPR = 1 ORDER BY COD_EMPL, SEC_EMPL"),
              (QStringList{"2001 1 1701 M", "2001 2 1701 M", "2001 3 310 -", "2001 4 - -", "2002 1 1701 M"}));
    EXPECT_EQ(Correr(4, "2001, 2002", "5"), U("No existen empleados que cumplan con la condición!!"));

    ASSERT_EQ(Correr(5, "3002", "6"), "");
    ASSERT_EQ(Actualizar(), "");
    EXPECT_EQ(dialogs.texts(ui::ScriptedDialogs::Kind::Confirmation),
              QStringList{U("Se actualizara(n) 1 registro(s) de Aplazamiento Vacaciones.\r¿Desea Continuar?")});
    // Only change 5 was being resolved, hence the count of 1 in the question; change 1 of the same
    // employee keeps its 120.
    EXPECT_EQ(base->Filas("SELECT SEC_APLA, NRO_RESO FROM NM_APLVA WHERE COD_EMPL = 3002 ORDER BY SEC_APLA"),
              (QStringList{"1 120", "5 1701"}));
    // A repeated holiday change is refused with the number already given, unlike holidays above,
    // where the run finds nobody.
    EXPECT_EQ(Correr(5, "3002", "6"), U("Ya se generó la Resolución No. 1701!!"));
}

TEST_P(Actualiza, ARefusalStopsTheWriteBackKeepsWhatWasWrittenAndARetryFinishesIt) {
    RefusingServer rechazo(*base->server);
    rechazo.refuseAt = 2;
    ASSERT_EQ(Correr(1, "2001, 2002", "2", &rechazo), "");
    EXPECT_EQ(Actualizar(), "Error Actualizando Resolucion :database is locked");
    // The row written before the refusal stays: the write-back does not undo it.
    EXPECT_EQ(base->Filas(kNumeradas), QStringList{"2001 1 1701 A ADMIN M"});
    // The flag stays down and the button enabled, which is what lets the user try again.
    EXPECT_FALSE(w().gUpdated);
    EXPECT_TRUE(w().BitBtnActualiza->isEnabled());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // Same buffer, no new run. The first row already has its number, and the two rows of employee
    // 2002 are completed.
    ASSERT_EQ(Actualizar(), "");
    EXPECT_EQ(base->Filas(kNumeradas),
              (QStringList{"2001 1 1701 A ADMIN M", "2002 1 1701 A ADMIN M", "2002 2 1701 A ADMIN M"}));
    EXPECT_TRUE(w().gUpdated);
}

TEST_P(Actualiza, TwoConnectionsWritingTheSameRowsLeaveTheFirstNumber) {
    std::unique_ptr<appsrv::IAppServer> otra = base->OtraConexion();
    ASSERT_EQ(Correr(4, "2001, 2002", "5"), "");
    // The other workstation made the same run and writes first.
    w().DCOMCnction.SetAppServer(otra.get());
    // The same buffer is written through the second connection under another number, standing in
    // for the other workstation.
    DtmNmVexla->gInNroReso = 1690;
    ASSERT_EQ(Actualizar(), "");
    // Back to the base's server, both to write from the first connection and because the other
    // server is destroyed when the test body ends.
    w().DCOMCnction.SetAppServer(base->server.get());
    DtmNmVexla->gInNroReso = 1701;
    // Every row already carries 1690, so this changes none of them and still counts as a success.
    ASSERT_EQ(Actualizar(), "");
    EXPECT_EQ(base->Filas("SELECT COD_EMPL, SEC_EMPL, NUM_RESO FROM NM_VACAC WHERE COD_EMPR = 1 AND COD_EMPL < 3000 "
                          "ORDER BY COD_EMPL, SEC_EMPL"),
              (QStringList{"2001 1 1690", "2001 2 1690", "2001 3 310", "2001 4 -", "2002 1 1690"}));
}

TEST_P(Actualiza, NoNumberOrNoAnswerWritesNothing) {
    ASSERT_EQ(Correr(1, "2001, 2002", "2"), "");
    DtmNmVexla->gInNroReso = 0;
    // A number of 0 is refused before the question is asked, so no answer is queued here.
    EXPECT_EQ(zntest::MensajeDeFalla([&] { w().BitBtnActualizaClick(nullptr); }),
              U("Debe Ingresar un Número de Resolución Valido!!"));
    EXPECT_TRUE(dialogs.texts(ui::ScriptedDialogs::Kind::Confirmation).isEmpty());
    DtmNmVexla->gInNroReso = 1701;
    // Answering no is not a failure: the text is empty, no success message appears and the flag
    // stays down.
    EXPECT_EQ(Actualizar(false), "");
    EXPECT_TRUE(base->Filas(kNumeradas).isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(w().gUpdated);
}

// The parameter doubles as the test's suffix, so each backend shows under its own name.
INSTANTIATE_TEST_SUITE_P(Backends, Actualiza, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// ---- the statements, on a server that records them ------------------------------------------

class Sentencias : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        gStCodiUsua = QStringLiteral("ADMIN");
        // Noon of the 29th, since half a day is added. It differs from the process date, the 28th,
        // so a mix-up of the two dates would show in the arguments.
        server.SetFechaServidor(rtl::VarFromDateTime(rtl::EncodeDate(2026, 12, 29) + 0.5));
        m_session = std::make_unique<zntest::EngineSession>(server, 1);
        m_dialogs = std::make_unique<ui::ScopedDialogs>(dialogs);
        // No run is made in these tests, so the number and the date are set by hand.
        DtmNmVexla->gInNroReso = 1701;
        DtmNmVexla->gDtFecProc = rtl::EncodeDate(2026, 12, 28);
    }
    void TearDown() override {
        m_dialogs.reset();
        m_session.reset();
    }
    TFrmNmVexla& w() { return m_session->workspace(); }

    appsrv::RecordingServer server;
    ui::ScriptedDialogs dialogs;

private:
    std::unique_ptr<zntest::EngineSession> m_session;
    std::unique_ptr<ui::ScopedDialogs> m_dialogs;
};

// Each value as its kind and text.
QStringList Valores(const rtl::VariantArray& values) {
    // The kind matters as much as the text: an integer 7 gives "int:7" and a floating one
    // "double:7", which the text alone would not tell apart.
    QStringList out;
    for (const auto& v : values)
        out << QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), rtl::VarToStr(v));
    return out;
}

TEST_F(Sentencias, EveryValueTravelsBoundWithItsKindInTheOrderOfItsParameter) {
    PDataSet& b = *DtmNmVexla->CdsVacac;
    b.Insert();
    b.FieldByName("COD_EMPL").SetAsFloat(79100005);
    // The apostrophe would end a quoted literal if the value were pasted into the statement;
    // bound, it arrives unchanged.
    b.FieldByName("NRO_CONT").SetAsString("O'BRIEN-1");
    b.FieldByName("SEC_EMPL").SetAsInteger(2);
    b.Post();
    w().CmbOpcRepo->setCurrentIndex(4);
    dialogs.QueueConfirm(true);
    w().BitBtnActualizaClick(nullptr);

    const auto llamadas = server.CallsTo("EjecutarSQL");
    ASSERT_EQ(llamadas.size(), 1);
    // The closing NUM_RESO IS NULL is the guard that leaves an already numbered row alone.
    EXPECT_EQ(llamadas[0].text,
              "UPDATE NM_VACAC SET NUM_RESO = :P_NUM_RESO, FEC_RESO = :P_FEC_RESO, ACT_USUA = :P_ACT_USUA, "
              "ACT_HORA = :P_ACT_HORA, ACT_ESTA = :P_ACT_ESTA WHERE COD_EMPR = :W_COD_EMPR AND "
              "COD_EMPL = :W_COD_EMPL AND NRO_CONT = :W_NRO_CONT AND SEC_EMPL = :W_SEC_EMPL AND NUM_RESO IS NULL");
    // Five values for SET, then four for WHERE. The int:1 of the company does not come from the
    // buffer row, where this test never sets it.
    EXPECT_EQ(Valores(llamadas[0].args),
              (QStringList{"QString:1701", "QDateTime:28/12/2026", "QString:ADMIN", "QDateTime:29/12/2026 12:00:00",
                           "QString:M", "int:1", "double:79100005", "QString:O'BRIEN-1", "int:2"}));
    EXPECT_EQ(server.CallsTo("BuscarFechaServidor").size(), 1);
}

TEST_F(Sentencias, AuthorisationsKeepTheirOwnCompanyAndARefusalNamesTheServersReason) {
    // The enjoyment authorisation's buffer, as its process leaves it.
    PClientDataSet* desc = DtmNmVexla->CdsCompDesc;
    // Read in key order; equal keys in the order they came.
    desc->EmptyDataSet();
    // Two rows that differ only in the company, so a statement using the session's company for
    // both would be caught.
    for (int empresa : {1, 2}) {
        desc->Insert();
        desc->FieldByName("COD_EMPR").SetAsInteger(empresa);
        desc->FieldByName("COD_EMPL").SetAsFloat(7);
        desc->FieldByName("NRO_CONT").SetAsString("C7");
        desc->FieldByName("SEC_EMPL").SetAsInteger(1);
        desc->FieldByName("SEC_APLA").SetAsInteger(3);
        desc->Post();
    }
    w().CmbOpcRepo->setCurrentIndex(11);
    dialogs.QueueConfirm(true);
    w().BitBtnActualizaClick(nullptr);
    EXPECT_EQ(dialogs.texts(ui::ScriptedDialogs::Kind::Confirmation),
              QStringList{U("Se actualizara(n) 2 registro(s) de Compensatorios.\r¿Desea Continuar?")});
    const auto llamadas = server.CallsTo("EjecutarSQL");
    ASSERT_EQ(llamadas.size(), 2);
    EXPECT_TRUE(llamadas[0].text.startsWith("UPDATE NM_APLDE SET NRO_RESO = :P_NRO_RESO, FEC_RESO = :P_FEC_RESO, "));
    EXPECT_TRUE(llamadas[0].text.endsWith("SEC_APLA = :W_SEC_APLA AND NRO_RESO IS NULL"));
    // Skips the five SET values, leaving company, employee, contract, sequence and SEC_APLA.
    EXPECT_EQ(Valores(llamadas[0].args).mid(5), (QStringList{"int:1", "double:7", "QString:C7", "int:1", "int:3"}));
    EXPECT_EQ(Valores(llamadas[1].args).mid(5, 1), QStringList{"int:2"});

    // Both rows are still in the buffer, so the next click sends statements again and meets the
    // scripted refusal.
    server.ScriptEjecutarSQL(1, U("violación de llave"));
    dialogs.QueueConfirm(true);
    EXPECT_EQ(zntest::MensajeDeFalla([&] { w().BitBtnActualizaClick(nullptr); }),
              U("Error Actualizando Resolucion :violación de llave"));
}

} // namespace
