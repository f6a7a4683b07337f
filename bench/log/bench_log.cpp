// The process log and the table sequences on a file SQLite database and, when
// ZN_TEST_PG names a server, on PostgreSQL:
//   - cached mode: 10,000 messages, written 50 at a time;
//   - direct mode: 1,000 and 2,000 messages of 200 characters into one session's
//     growing text, beside 100,000 rows of other sessions, and their ratio;
//   - GenerarRMT: numbers per second from 1 and from 8 sessions (processes).
// Medians of a few runs, each timed without the start-up around it.
//
//   bench_log [--runs N]
#include "UGnLibre/TDtmGnLibre.h"
#include "demodb/demodb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const rtl::TDateTime kFecha = 46386;

// Sorts a copy, so the caller's list keeps its order. With an even count it gives the upper of the
// two middle values: of 4 times, the third. An empty list gives 0.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One database for the benchmark: a file for SQLite, a schema of its own on PostgreSQL.
struct Base {
    QString driver;  // "SQLite" | "PG"
    QString archivo;
    // Empty on SQLite, which is how CerrarBase knows that there is no schema to drop.
    QString esquema;
    std::unique_ptr<db::Connection> conn;

    // Describes this database to a worker process, which cannot share `conn` and opens its own
    // connection. On PostgreSQL the server is read again from ZN_TEST_PG, which the child
    // inherits.
    void Preparar(db::Database& d) const
    {
        d.SetDriverName(driver);
        if (driver == QLatin1String("SQLite")) {
            d.DatabaseName = archivo;
            return;
        }
        const auto p = db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), qEnvironmentVariable("ZN_TEST_PG"));
        d.Server = p.host;
        d.Port = p.port;
        d.DatabaseName = p.database;
        d.UserName = p.user;
        d.Password = p.password;
        const QString e = esquema;
        // A new connection starts with the default search path and would not find the tables of
        // the benchmark's schema. The name is captured by value because the hook runs later, on
        // connecting.
        d.AfterConnect = [e](db::Database& x) { x.connection().ExecuteScript(QStringLiteral("SET search_path TO %1").arg(e)); };
    }
};

std::unique_ptr<Base> AbrirBase(const QString& driver, const QTemporaryDir& dir)
{
    auto b = std::make_unique<Base>();
    b->driver = driver;
    if (driver == QLatin1String("SQLite")) {
        b->archivo = dir.filePath(QStringLiteral("bench.db"));
        QFile::remove(b->archivo);
        b->conn = std::make_unique<db::Connection>(db::ConnectionProfile::SQLite(b->archivo));
    } else {
        // Eight hexadecimal digits padded with zeros: 255 would give bench_000000ff. The random
        // name keeps runs on the same server apart.
        b->esquema = QStringLiteral("bench_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        b->conn = std::make_unique<db::Connection>(
            db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), qEnvironmentVariable("ZN_TEST_PG")));
        b->conn->ExecuteScript(
            QStringLiteral("SET client_min_messages TO WARNING; CREATE SCHEMA %1; SET search_path TO %1").arg(b->esquema));
    }
    QSqlDatabase q = b->conn->database();
    // On PostgreSQL the search path set above already points at the new schema, so the tables are
    // made there.
    zdemo::ApplySchema(q, driver == QLatin1String("SQLite") ? zdemo::Dialect::Sqlite : zdemo::Dialect::Postgres, false);
    b->conn->Execute(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('NMVEXLA')"));
    return b;
}

void CerrarBase(Base& b)
{
    // The drop needs the connection, which is therefore closed last.
    if (!b.esquema.isEmpty())
        b.conn->ExecuteScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(b.esquema));
    b.conn.reset();
}

// 100,000 rows of other sessions of the same company, user and program.
void LlenarOtrasSesiones(Base& b)
{
    // Both dialects share this column list, so either SELECT must give its eight values in this
    // order. The sessions go from 1001 to 101000, above the 10, 100 and 200 from which main
    // numbers its own.
    const QString relleno = QStringLiteral(
        "INSERT INTO GN_DLOGE (ACT_USUA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, TXT_ERRO) ");
    if (b.driver == QLatin1String("SQLite"))
        b.conn->ExecuteScript(relleno + QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
            " SELECT 'ADMIN', 'A', 1, 1000 + i, 'ADMIN', 'NMVEXLA', 1, 'línea de otra sesión' FROM n"));
    else
        b.conn->ExecuteScript(relleno + QStringLiteral(
            "SELECT 'ADMIN', 'A', 1, 1000 + i, 'ADMIN', 'NMVEXLA', 1, 'línea de otra sesión'"
            " FROM generate_series(1, 100000) AS i; ANALYZE GN_DLOGE"));
}

// Milliseconds for `mensajes` lines of `largo` characters of one session; the
// cached session includes its last flush.
double EscribirMs(Base& b, int sesion, int mensajes, int largo, bool cache)
{
    db::Database d(*b.conn);
    TDtmGnLibre m;
    if (cache)
        m.InicLogCache(QStringLiteral("NMVEXLA"), 1, sesion, d, QStringLiteral("ADMIN"), kFecha, {}, 1);
    else
        m.InicLog(QStringLiteral("NMVEXLA"), 1, sesion, d, QStringLiteral("ADMIN"), kFecha, {}, 1);
    const QString linea(largo, QLatin1Char('m'));
    QElapsedTimer t;
    // Started after the log is opened, so that opening it is not counted.
    t.start();
    for (int i = 0; i < mensajes; ++i)
        m.GrabarLogQ2(linea);
    // Called before the clock is read, so that lines still waiting in the cache are written and
    // counted.
    m.AplicarLogCache();
    return t.nsecsElapsed() / 1e6;
}

// Numbers per second of `sesiones` processes drawing `cada` numbers each.
double NumerosPorSegundo(const Base& b, const QTemporaryDir& dir, int sesiones, int cada)
{
    std::vector<std::unique_ptr<QProcess>> hijos;
    QElapsedTimer t;
    t.start();
    // The processes are all started before the first wait, so that they draw at the same time. The
    // clock is already running, so their start and connection are part of the figure: 8 sessions
    // of 500 numbers in 2 seconds give 2000 per second.
    for (int i = 0; i < sesiones; ++i) {
        auto p = std::make_unique<QProcess>();
        // Trabajador reads these by position: 1 is the flag, 2 the driver, 3 the file or schema
        // and 4 the count.
        QStringList args{QStringLiteral("--rmt-worker"), b.driver, b.driver == QLatin1String("SQLite") ? b.archivo : b.esquema,
                         QString::number(cada)};
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), args);
        hijos.push_back(std::move(p));
    }
    for (auto& p : hijos)
        p->waitForFinished(600000);
    Q_UNUSED(dir);
    return sesiones * cada / (t.nsecsElapsed() / 1e9);
}

int Trabajador(const QStringList& args)
{
    Base b;
    b.driver = args.value(2);
    (b.driver == QLatin1String("SQLite") ? b.archivo : b.esquema) = args.value(3);
    TDtmGnLibre m;
    // Sets the driver and the connect hook, so it must come before Open.
    b.Preparar(m.DBGnLibre);
    m.DBGnLibre.Open();
    const int cada = args.value(4).toInt();
    // The workers draw with the same key, so that the sessions compete for one sequence.
    for (int i = 0; i < cada; ++i)
        m.GenerarRMT({1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The benchmark starts its own executable as the worker. Without this early return a child
    // would run the whole benchmark and start children of its own.
    if (args.value(1) == QLatin1String("--rmt-worker"))
        return Trabajador(args);
    // Position 0 is the program, hence the test for more than 0. Without the option there are 3
    // runs; a missing or unreadable value reads as 0 and is raised to 1.
    const int runs = std::max(1, args.indexOf(QStringLiteral("--runs")) > 0
                                     ? args.value(args.indexOf(QStringLiteral("--runs")) + 1).toInt()
                                     : 3);
    QTemporaryDir dir;
    QStringList drivers{QStringLiteral("SQLite")};
    if (!qEnvironmentVariableIsEmpty("ZN_TEST_PG"))
        drivers << QStringLiteral("PG");
    else
        std::printf("ZN_TEST_PG is not set: PostgreSQL left out\n");

    for (const QString& driver : drivers) {
        auto b = AbrirBase(driver, dir);
        std::vector<double> cache, d1000, d2000;
        for (int r = 0; r < runs; ++r)
            cache.push_back(EscribirMs(*b, 10 + r, 10000, 100, true));
        // Comes after the cached runs, so the direct ones alone work beside these rows. The runs
        // take session numbers of their own, so that one does not go on with the text of another.
        LlenarOtrasSesiones(*b);
        for (int r = 0; r < runs; ++r) {
            d1000.push_back(EscribirMs(*b, 100 + r, 1000, 200, false));
            d2000.push_back(EscribirMs(*b, 200 + r, 2000, 200, false));
        }
        // Twice the messages give a ratio near 2 when a message has a fixed cost, and near 4 when
        // its cost grows with the text already written.
        const double m1 = Mediana(d1000), m2 = Mediana(d2000);
        std::printf("%-6s cached 10,000 messages: %8.1f ms (target under 1,000)\n", qPrintable(driver), Mediana(cache));
        std::printf("%-6s direct 1,000 x 200 chars: %8.1f ms; 2,000: %8.1f ms; ratio %.2f (target under 4.5)\n",
                    qPrintable(driver), m1, m2, m2 / m1);
        // SQLite lets one writer in at a time, so it is given fewer numbers to draw.
        const int cada = driver == QLatin1String("SQLite") ? 100 : 500;
        std::printf("%-6s GenerarRMT 1 session: %8.0f numbers/s\n", qPrintable(driver), NumerosPorSegundo(*b, dir, 1, cada));
        std::printf("%-6s GenerarRMT 8 sessions: %8.0f numbers/s\n", qPrintable(driver), NumerosPorSegundo(*b, dir, 8, cada));
        CerrarBase(*b);
    }
    return 0;
}
