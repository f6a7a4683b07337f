// bench_horex [--runs N] [--db sqlite|postgres|both] [contracts ...]
//
// An overtime run as the user makes it: the workspace window with its
// selection grid (on the platform QT_QPA_PLATFORM names, offscreen when it is
// unset), `contracts` selected contracts (1,000 and 10,000 by default) with five
// qualifying accruals each, timed from "&Procesar" to the posted document row,
// median of N runs (3 by default). The database is a SQLite file, and the
// PostgreSQL server the test scripts start (ZN_TEST_PG, see
// scripts/start-test-postgres.sh), where a database of each size is made and
// dropped afterwards; --db picks them (both by default, SQLite alone when
// ZN_TEST_PG is unset). Each database of each size is built beforehand and is
// not timed. Beside each run, one joined query over the same rows is timed on
// the same connection (the set-based floor). On PostgreSQL the run's session
// logs its statements (log_statement, read back from the server's log in
// ZN_TEST_PG_DIR), so the statements sent per contract are counted, with the
// PREPARE and DEALLOCATE among them. Peak memory is the process's peak resident
// set, reset before each run (/proc/self/clear_refs), so each size reports its
// own. The first size is the reference of the ratios.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "../support/benchsupport.h"
#include "../support/espacio.h"
#include "DNmVexla.h"
#include "DReporte.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/scripteddialogs.h"

namespace {

const int kAcumuladosPorContrato = 5;
const int kConceptos[kAcumuladosPorContrato] = {101, 102, 103, 104, 105};

void Ejecutar(db::Connection& conn, const char* sql, const rtl::VariantArray& valores) {
    conn.ExecutePositional(QString::fromLatin1(sql), valores);
}

// The catalogues the contract driver and the accrual query name things from,
// `contratos` contracts of company 1 and five December overtime accruals each.
void CrearBase(const db::ConnectionProfile& perfil, int contratos) {
    db::Connection conn(perfil);
    QSqlDatabase d = conn.database();
    zdemo::ApplySchema(d, conn.dialect() == db::Dialect::PostgreSQL ? zdemo::Dialect::Postgres : zdemo::Dialect::Sqlite);
    db::Transaction tx(conn);
    db::Connection& q = conn;
    const QString fechaPago = QStringLiteral("2026-12-31 00:00:00");
    for (int t = 1; t <= 2; ++t)
        Ejecutar(q, "INSERT INTO NM_TNOMI (COD_EMPR, COD_TNOM, NOM_TNOM) VALUES (1, ?, ?)",
                 {t, t == 1 ? "NOMINA MENSUAL EMPLEADOS PUBLICOS" : "NOMINA TRABAJADORES OFICIALES"});
    for (int g = 1; g <= 2; ++g)
        Ejecutar(q, "INSERT INTO NM_GPROT (COD_EMPR, COD_GPRO, NOM_GPRO) VALUES (1, ?, ?)",
                 {g, g == 1 ? "EMPLEADOS DE CARRERA" : "TRABAJADORES OFICIALES"});
    for (int n = 1; n <= 8; ++n) {
        Ejecutar(q,
                 "INSERT INTO GN_ANIVE (COD_EMPR, RMT_ANIV, RMT_ANTE, COD_ARBO, IDE_ARBO, COD_NIVE, IDE_NIVE, NUM_NIVE) "
                 "VALUES (1, ?, 0, 1, 'OR', ?, 'OR', 3)",
                 {n, n * 10});
        Ejecutar(q,
                 "INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE) "
                 "VALUES (1, 1, 'OR', 3, ?, 'OR', ?)",
                 {n * 10, QStringLiteral("GRUPO INTERNO DE TRABAJO %1").arg(n)});
    }
    for (int c : kConceptos) {
        Ejecutar(q, "INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC) VALUES (1, ?, ?)",
                 {c, QStringLiteral("HORA EXTRA TIPO %1").arg(c)});
        Ejecutar(q, "INSERT INTO NM_PROTO (COD_EMPR, COD_PROT, COD_CONC) VALUES (1, 10, ?)", {c});
    }
    QStringList partes;
    for (const char* parte : {"TEX_ENCA", "TEX_REPO", "TEX_REP2", "TEX_PIEP"})
        partes << zdemo::DemoTemplatesRtf(1, QString::fromLatin1(parte));
    Ejecutar(q,
             "INSERT INTO NM_PACAD (COD_EMPR, COD_TREP, NOM_TREP, TEX_ENCA, TEX_REPO, TEX_REP2, TEX_PIEP, USA_IFIR, "
             "USA_IPIE, COD_PROF) VALUES (1, 1, 'RESOLUCION HORAS EXTRAS', ?, ?, ?, ?, 'N', 'N', 10)",
             {partes[0], partes[1], partes[2], partes[3]});

    for (int i = 1; i <= contratos; ++i) {
        const double empleado = 80000000 + i;
        const QString contrato = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0'));
        const int grupo = i % 2 + 1;
        const int nivel = i % 8 + 1;
        Ejecutar(q, "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (1, ?, ?, ?)",
                 {empleado, QStringLiteral("NOMBRE %1").arg(i), QStringLiteral("APELLIDO PRIMERO SEGUNDO %1").arg(i)});
        Ejecutar(q,
                 "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_TNOM, COD_GPRO, RMT_NIVE) "
                 "VALUES (1, ?, ?, 'A', ?, ?, ?)",
                 {empleado, contrato, grupo, grupo, nivel});
        for (int k = 0; k < kAcumuladosPorContrato; ++k)
            Ejecutar(q,
                     "INSERT INTO NM_ACUMU (COD_EMPR, COD_EMPL, NRO_CONT, COD_TNOM, COD_GPRO, RMT_NIVE, COD_CONC, "
                     "CAN_ACUM, VAL_ACUM, FEC_ACUM, FEC_INIC, TIP_NOMI) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')",
                     {empleado, contrato, grupo, grupo, nivel, kConceptos[k], k + 1, (k + 1) * 12500.0, fechaPago,
                      QStringLiteral("2026-12-%1 00:00:00").arg(k + 1, 2, 10, QLatin1Char('0'))});
    }
    tx.Commit();
}

// Peak resident set in kB since the last reset.
struct Medida {
    int contratos = 0;
    double ms = 0;
    long picoKb = 0;
    int filas = 0;
    double conjuntoMs = 0; // the joined query over the same rows
    int filasConjunto = 0;
    // PostgreSQL, from the server's log: statements, and PREPARE or DEALLOCATE among them.
    int sentencias = -1;
    int preparaciones = 0;
    int transacciones = 0; // BEGIN and COMMIT of the read pass's renewals
};

// The server's log of the test PostgreSQL, when the benchmark can read it.
QString ArchivoLog() {
    const QString dir = qEnvironmentVariable("ZN_TEST_PG_DIR");
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/server.log");
}

qint64 TamanoLog() {
    const QString log = ArchivoLog();
    return log.isEmpty() ? -1 : QFileInfo(log).size();
}

// The statements the session `pid` logged after `desde`.
void ContarSentencias(qint64 desde, int pid, Medida& m) {
    QFile f(ArchivoLog());
    if (desde < 0 || !f.open(QIODevice::ReadOnly) || !f.seek(desde))
        return;
    const QByteArray propio = "[" + QByteArray::number(pid) + "]";
    m.sentencias = 0;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        if (!linea.contains(propio))
            continue;
        const qsizetype log = linea.indexOf("LOG:  ");
        if (log < 0)
            continue;
        const QByteArray texto = linea.mid(log + 6);
        if (!texto.startsWith("statement: ") && !texto.startsWith("execute "))
            continue;
        ++m.sentencias;
        const QByteArray sql = texto.mid(texto.indexOf(':') + 1).trimmed().toUpper();
        if (sql.startsWith("PREPARE") || sql.startsWith("DEALLOCATE"))
            ++m.preparaciones;
        if (sql.startsWith("BEGIN") || sql.startsWith("COMMIT") || sql.startsWith("ROLLBACK"))
            ++m.transacciones;
    }
}

// The rows of the run in one joined query: the floor of what the walk reads.
const char* const kConjunto =
    "SELECT C.COD_EMPL, C.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, A.COD_TNOM, A.COD_GPRO, A.RMT_NIVE, A.COD_CONC, "
    "N.NOM_CONC, A.CAN_ACUM, A.VAL_ACUM FROM NM_CONTR C "
    "JOIN BI_EMPLE E ON E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL "
    "JOIN NM_ACUMU A ON A.COD_EMPR = C.COD_EMPR AND A.COD_EMPL = C.COD_EMPL AND A.NRO_CONT = C.NRO_CONT "
    "JOIN NM_CONCE N ON N.COD_EMPR = A.COD_EMPR AND N.COD_CONC = A.COD_CONC "
    "WHERE C.COD_EMPR = 1 AND A.FEC_ACUM = :F AND A.FEC_INIC >= :I AND A.FEC_INIC <= :FIN "
    "AND A.COD_CONC IN (SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = 1 AND COD_PROT = 10)";

PResultSet Conjunto(db::Connection& conn) {
    auto fecha = [](const char* nombre, int dia) {
        return PParamValue{QString::fromLatin1(nombre), PFieldType::DateTime, PParamType::Input,
                           QDateTime(QDate(2026, 12, dia), QTime(0, 0))};
    };
    return conn.Fetch({}, QString::fromLatin1(kConjunto), {fecha("F", 31), fecha("I", 1), fecha("FIN", 31)});
}

// One run through the window, from "&Procesar" to the posted document row.
Medida Correr(const db::ConnectionProfile& perfil, int contratos) {
    db::Connection conn(perfil);
    const bool postgres = conn.dialect() == db::Dialect::PostgreSQL;
    int pid = 0;
    if (postgres) {
        pid = conn.Fetch({}, QStringLiteral("SELECT pg_backend_pid() AS P"), {}).rows.at(0).at(0).toInt();
        conn.ExecuteScript(QStringLiteral("SET log_statement = 'all'"));
    }
    QTemporaryDir almacen;
    std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, almacen.path());
    TFrmNmVexla& w = znbench::AbrirEspacio(*server, false);

    w.CmbOpcRepo->setCurrentIndex(0);
    w.CmbOpcRepoClick(w.CmbOpcRepo);
    w.EdtCodDocu->setText(QStringLiteral("1"));
    w.EdtCodProt->setText(QStringLiteral("10"));
    w.EdtNroReso->setText(QStringLiteral("120"));
    w.EdtFecInic->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 1)));
    w.EdtFecFina->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 31)));
    w.EdtFecPago->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 31)));
    w.EdtFecProc->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 20)));
    znbench::Firmantes(w);

    znbench::MostrarConSeleccion(w);
    const int documentos = DtmNmVexla->CdsDocPlan->RecordCount();

    Medida m;
    m.contratos = contratos;
    const qint64 log = postgres ? TamanoLog() : -1;
    znbench::ReiniciarPico();
    QElapsedTimer reloj;
    reloj.start();
    w.BitBtnGenerarClick(w.BitBtnGenerar);
    m.ms = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    m.picoKb = znbench::PicoKb();
    if (postgres) {
        conn.ExecuteScript(QStringLiteral("SET log_statement = 'none'"));
        ContarSentencias(log, pid, m);
    }

    m.filas = DtmNmVexla->CdsHorEx->RecordCount();
    if (DtmNmVexla->CdsDocPlan->RecordCount() != documentos + 1)
        throw rtl::Exception(QStringLiteral("no document row was posted"));

    znbench::CerrarEspacio();
    return m;
}

// A database of its own on the test PostgreSQL server, dropped at the end.
class BasePostgres {
public:
    BasePostgres(const QString& palabras, int contratos)
        : m_admin(db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), palabras)) {
        m_perfil = db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), palabras);
        m_perfil.database = QStringLiteral("zn_bench_horex_%1_%2")
                                .arg(contratos)
                                .arg(QRandomGenerator::global()->generate() % 100000);
        Administrar(QStringLiteral("CREATE DATABASE ") + m_perfil.database);
    }
    ~BasePostgres() { Administrar(QStringLiteral("DROP DATABASE IF EXISTS ") + m_perfil.database); }
    const db::ConnectionProfile& perfil() const { return m_perfil; }

private:
    void Administrar(const QString& sql) {
        QSqlQuery q(m_admin.database());
        if (!q.exec(sql))
            throw rtl::EDatabaseError(sql);
    }
    db::Connection m_admin;
    db::ConnectionProfile m_perfil;
};

Medida Mediana(const QList<Medida>& corridas) {
    auto de = [&](auto campo) {
        std::vector<double> v;
        for (const Medida& m : corridas)
            v.push_back(static_cast<double>(campo(m)));
        return znbench::Mediana(v);
    };
    Medida m = corridas.first();
    m.ms = de([](const Medida& x) { return x.ms; });
    m.conjuntoMs = de([](const Medida& x) { return x.conjuntoMs; });
    for (const Medida& x : corridas)
        m.picoKb = std::max(m.picoKb, x.picoKb);
    return m;
}

void Imprimir(const char* base, const QList<Medida>& medidas, int corridas) {
    std::printf("\n%s: overtime run, \"Procesar\" to the posted document row (%d accruals per contract, median of %d)\n",
                base, kAcumuladosPorContrato, corridas);
    std::printf("%10s %8s %11s %9s %11s %11s %10s  %s\n", "contracts", "rows", "time (ms)", "peak MB", "time ratio",
                "joined (ms)", "walk/join", "statements per contract");
    for (const Medida& m : medidas) {
        QString sentencias = QStringLiteral("-");
        if (m.sentencias >= 0)
            sentencias = QString::number(static_cast<double>(m.sentencias - m.transacciones) / m.contratos, 'f', 3) +
                         QStringLiteral(" + %1 tx").arg(m.transacciones) +
                         (m.preparaciones ? QStringLiteral(" (%1 prep)").arg(m.preparaciones) : QString());
        std::printf("%10d %8d %11.1f %9.1f %11.2f %11.1f %10.1f  %s\n", m.contratos, m.filas, m.ms, m.picoKb / 1024.0,
                    m.ms / medidas.first().ms, m.conjuntoMs, m.ms / std::max(m.conjuntoMs, 0.001),
                    qPrintable(sentencias));
        if (m.filasConjunto != m.filas)
            std::printf("  (the joined query gave %d rows)\n", m.filasConjunto);
    }
}

} // namespace

int main(int argc, char** argv) {
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    const QString pg = qEnvironmentVariable("ZN_TEST_PG");
    QString bases = pg.isEmpty() ? QStringLiteral("sqlite") : QStringLiteral("both");
    const znbench::Argumentos argumentos =
        znbench::LeerArgumentos(argc, argv, {1000, 10000}, [&](const QString& palabra, const QString& valor) {
            if (palabra != QLatin1String("--db"))
                return false;
            bases = valor;
            return true;
        });
    const QList<int>& tamanos = argumentos.tamanos;
    const int corridas = argumentos.corridas;
    const bool enSqlite = bases != QLatin1String("postgres");
    const bool enPostgres = bases != QLatin1String("sqlite");
    if (enPostgres && pg.isEmpty()) {
        std::fprintf(stderr, "bench_horex: ZN_TEST_PG is not set (scripts/start-test-postgres.sh starts a server)\n");
        return 2;
    }

    QTemporaryDir dir;
    os::SetRoot(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Tolm/nm/wrk")); // where the signers are remembered
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);

    try {
        auto medir = [&](const db::ConnectionProfile& perfil, int n) {
            CrearBase(perfil, n);
            QList<Medida> veces;
            for (int r = 0; r < corridas; ++r)
                veces << Correr(perfil, n);
            // The joined query after the runs, so that its rows weigh on no run's peak.
            db::Connection conn(perfil);
            for (Medida& m : veces) {
                QElapsedTimer reloj;
                reloj.start();
                m.filasConjunto = static_cast<int>(Conjunto(conn).rows.size());
                m.conjuntoMs = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
            }
            return Mediana(veces);
        };
        if (enSqlite) {
            QList<Medida> medidas;
            for (int n : tamanos)
                medidas << medir(db::ConnectionProfile::SQLite(dir.filePath(QStringLiteral("horex_%1.sqlite").arg(n))), n);
            Imprimir("SQLite (file)", medidas, corridas);
        }
        if (enPostgres) {
            QList<Medida> medidas;
            for (int n : tamanos) {
                BasePostgres base(pg, n);
                medidas << medir(base.perfil(), n);
            }
            Imprimir("PostgreSQL (ZN_TEST_PG)", medidas, corridas);
            if (ArchivoLog().isEmpty())
                std::printf("(ZN_TEST_PG_DIR is not set: the server's log, and the statement counts, are not read)\n");
        }
        if (!znbench::ReiniciarPico())
            std::printf("(peak RSS could not be reset: each figure is the process's peak so far)\n");
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "bench_horex: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
