// The overtime fixture on SQLite and on PostgreSQL: the same buffers from both,
// and a PostgreSQL session that the server ends in the middle of the walk.
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "UINFOP50.h"
#include "controls/RadioGroup.h"
#include "engine_session.h"
#include "horex_fixture.h"

namespace {

const char* const kTresContratos =
    "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND NRO_CONT IN ('C1001', 'C1002', 'C1003') ORDER BY COD_EMPL";

QString PostgresKeywords() { return qEnvironmentVariable("ZN_TEST_PG"); }

// A database of its own on the test server, with the schema and the fixture in
// its default schema (so that a session opened again finds them), dropped at the end.
class PostgresFixture {
public:
    explicit PostgresFixture(const QString& script) {
        m_admin = std::make_unique<db::Connection>(
            db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), PostgresKeywords()));
        m_name = QStringLiteral("zn_horex_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        Administrar(QStringLiteral("CREATE DATABASE ") + m_name);
        db::ConnectionProfile p = db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), PostgresKeywords());
        p.database = m_name;
        m_conn = std::make_unique<db::Connection>(p);
        QSqlDatabase d = m_conn->database();
        zdemo::ApplySchema(d, zdemo::Dialect::Postgres);
        zdemo::ExecScript(d, script);
        m_server = appsrv::CreateLocalServer(*m_conn, m_store.path());
    }
    ~PostgresFixture() {
        m_server.reset();
        m_conn.reset();
        Administrar(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
    }
    appsrv::IAppServer& server() { return *m_server; }
    db::Connection& connection() { return *m_conn; }

private:
    // Outside any transaction, as the server wants databases made and dropped.
    void Administrar(const QString& sql) {
        QSqlQuery q(m_admin->database());
        if (!q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    QTemporaryDir m_store;
    std::unique_ptr<db::Connection> m_admin;
    QString m_name;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<appsrv::IAppServer> m_server;
};

// The December run of protocol 10 from template 1 over the three contracts.
void Preparar(zntest::EngineSession& s, int tabla) {
    TDtmNmVexla& e = s.engine();
    e.gDtFecPago = rtl::EncodeDate(2026, 12, 31);
    e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
    e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
    e.gInCodProt = 10;
    s.workspace().EdtCodDocu->setText("1");
    s.workspace().RdGrpTabla->SetItemIndex(tabla);
    e.QryNmVexla->SetCommandText(QString::fromUtf8(kTresContratos));
    e.QryNmVexla->Open();
}

QString Correr(const std::function<void()>& proceso) {
    try {
        proceso();
        return QString();
    } catch (const rtl::Exception& e) {
        return e.message();
    }
}

// Every row of a buffer as text, each value with its type, in the buffer's order.
QStringList Filas(PDataSet& b) {
    QStringList filas;
    for (b.First(); !b.Eof(); b.Next()) {
        QStringList valores;
        for (PField* f : b.Fields())
            valores << f->FieldName() + QLatin1Char('=') + f->Value().toString() + QLatin1Char(':') +
                           QString::fromLatin1(f->Value().typeName());
        filas << valores.join(QLatin1Char('|'));
    }
    return filas;
}

struct Resultado {
    QString mensaje;
    QStringList filas;
    QStringList empleados; // COD_EMPL in the buffer's order: the walk's order
    QStringList etiquetas; // the progress window's at the end
};

// Runs each process on both tables; the results by "process/table".
std::map<QString, Resultado> CorrerTodo(appsrv::IAppServer& server) {
    std::map<QString, Resultado> todo;
    for (int tabla : {0, 1}) {
        for (const char* proceso : {"ProcHorEx", "ProcIndeComp"}) {
            zntest::EngineSession s(server, 1);
            Preparar(s, tabla);
            TDtmNmVexla& e = s.engine();
            const bool horex = qstrcmp(proceso, "ProcHorEx") == 0;
            Resultado r;
            r.mensaje = Correr([&] { horex ? e.ProcHorEx() : e.ProcIndeComp(); });
            PClientDataSet& b = horex ? *e.CdsHorEx : *e.CdsIndeComp;
            r.filas = Filas(b);
            for (b.First(); !b.Eof(); b.Next())
                r.empleados << b.FieldByName("COD_EMPL").AsString();
            for (const QLabel* l : {FrmInfoP50->LItemActual, FrmInfoP50->LNombreItemActual, FrmInfoP50->LMensajeDelProceso})
                r.etiquetas << l->text();
            todo[QString::fromLatin1(proceso) + QLatin1Char('/') + QString::number(tabla)] = r;
        }
    }
    return todo;
}

TEST(HorexOnBothDatabases, TheBuffersAndMessagesAreTheSameOnSqliteAndPostgres) {
    EnsureApp();
    if (PostgresKeywords().isEmpty())
        GTEST_SKIP() << "ZN_TEST_PG is not set (scripts/start-test-postgres.sh starts a server)";
    const QString script = zntest::FixtureText("tests/engine/horex/horex.sql");
    zntest::FixtureDatabase sqlite(script);
    PostgresFixture postgres(script);

    zntest::WatchingServer enSqliteVisto(sqlite.server());
    zntest::WatchingServer enPostgresVisto(postgres.server());
    const auto enSqlite = CorrerTodo(enSqliteVisto);
    const auto enPostgres = CorrerTodo(enPostgresVisto);
    // On the server the next contracts' look-ups and accruals were sent ahead.
    EXPECT_EQ(enSqliteVisto.Announcements(), 0);
    EXPECT_GT(enPostgresVisto.Announcements(), 0);
    ASSERT_EQ(enSqlite.size(), enPostgres.size());
    for (const auto& [caso, a] : enSqlite) {
        SCOPED_TRACE(caso.toStdString());
        const Resultado& b = enPostgres.at(caso);
        EXPECT_EQ(a.mensaje, b.mensaje);
        EXPECT_FALSE(a.filas.isEmpty());
        // The walk follows the selection's order; the accruals of one contract
        // come in no order the query asks for.
        EXPECT_EQ(a.empleados, b.empleados);
        // Every label holds the last item's text, however seldom it was painted.
        EXPECT_EQ(a.etiquetas, b.etiquetas);
        EXPECT_EQ(a.etiquetas.value(0), "3 de 3");
        EXPECT_TRUE(a.etiquetas.value(1).startsWith("1003   PEDRO GOMEZ")) << a.etiquetas.value(1).toStdString();
        EXPECT_EQ(a.etiquetas.value(2), "PROCESO TERMINADO");
        QStringList filasA = a.filas;
        QStringList filasB = b.filas;
        std::sort(filasA.begin(), filasA.end());
        std::sort(filasB.begin(), filasB.end());
        EXPECT_EQ(filasA, filasB);
    }
}

TEST(HorexOnPostgres, ASessionEndedInTheMiddleOfTheWalkFailsWithTheDriversTextAndTheNextRunWorks) {
    EnsureApp();
    if (PostgresKeywords().isEmpty())
        GTEST_SKIP() << "ZN_TEST_PG is not set (scripts/start-test-postgres.sh starts a server)";
    PostgresFixture postgres(zntest::FixtureText("tests/engine/horex/horex.sql"));
    db::Connection otra(db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), PostgresKeywords()));
    const int pid = postgres.connection()
                        .Fetch({}, QStringLiteral("SELECT pg_backend_pid() AS P"), {})
                        .rows.at(0)
                        .at(0)
                        .toInt();
    zntest::WatchingServer server(postgres.server());
    {
        zntest::EngineSession s(server, 1);
        Preparar(s, 1);
        TDtmNmVexla& e = s.engine();
        int abiertas = 0;
        e.QryNmAcumu->AfterOpen = [&](PDataSet&) {
            if (++abiertas == 1)
                otra.Fetch({}, QStringLiteral("SELECT pg_terminate_backend(:P) AS K"),
                           {PParamValue{"P", PFieldType::Unknown, PParamType::Input, pid}});
        };
        const QString mensaje = Correr([&] { e.ProcHorEx(); });
        EXPECT_EQ(abiertas, 1);
        EXPECT_TRUE(mensaje.contains(QStringLiteral("terminating connection")) ||
                    mensaje.contains(QStringLiteral("server closed the connection")))
            << mensaje.toStdString();
        EXPECT_EQ(server.Writes(), 0);
        EXPECT_FALSE(postgres.connection().HoldsReadTransaction());
    }
    // The next run opens a fresh session and gives the whole buffer.
    zntest::EngineSession s(server, 1);
    Preparar(s, 1);
    const int antes = server.Announcements();
    EXPECT_EQ(Correr([&] { s.engine().ProcHorEx(); }), "");
    EXPECT_EQ(s.engine().CdsHorEx->RecordCount(), 7);
    EXPECT_GT(server.Announcements(), antes);
}

} // namespace
