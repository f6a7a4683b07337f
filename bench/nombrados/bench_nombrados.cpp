// bench_nombrados [--runs N]
//
// The incapacity resolution over 1,000 and 5,000 selected contracts (one
// incapacity each in the period), and the recruitment appointment over 500 and
// 1,000 appointees with a template holding <<listdir>> and <<lisemail>>, so
// that each document lists every appointee made before it (the work grows with
// the square of the count). Each process is called on the engine the same way
// for every size, database built beforehand and not timed; medians of N runs
// (3 by default) and the peak resident set of each run. On a file SQLite
// database and, when ZN_TEST_PG names a server, on PostgreSQL.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "DNmVexla.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "ui/scripteddialogs.h"
#include "../support/benchsupport.h"
#include "../support/esquemapostgres.h"
#include "../support/sqlbench.h"

namespace {

using znbench::Ejecutar;

// Both texts end up in the type 18 row of NM_PACAD, this one in TEX_REPO and the list one in
// TEX_REP2.
const char* const kPlantilla = "{\\rtf1\\ansi Se nombra a <<nomempl>> <<apeempl>> en <<ubicaci>>.\\par }";
const char* const kPlantillaListas = "{\\rtf1\\ansi Comunicar a: <<lisemail>> Dependencias: <<listdir>>\\par }";

// `contratos` contracts with one December incapacity each, and `nombrados`
// candidates of resolution 900 in two dependencies.
void CrearDatos(db::Connection& conn, bool postgres, int contratos, int nombrados) {
    QSqlDatabase d = conn.database();
    zdemo::ApplySchema(d, postgres ? zdemo::Dialect::Postgres : zdemo::Dialect::Sqlite);
    // With 5,000 contracts and 1,000 candidates about 18,000 inserts follow. One transaction holds
    // them all, because SQLite would otherwise commit to the file after every row.
    d.transaction();
    QSqlQuery q(d);
    Ejecutar(q, "INSERT INTO BI_CARGO (COD_EMPR, COD_CARG, NOM_CARG, GRA_CARG, ACT_ROLL) VALUES (1, '204411', "
                "'PROFESIONAL UNIVERSITARIO', '11', 'S')", {});
    Ejecutar(q, "INSERT INTO NM_ENTID (COD_EMPR, COD_ENTI, COD_SUCU, TIP_ENTI, NOM_ENTI) VALUES (1, 12, 0, 'EPS', "
                "'EPS SALUD DEL VALLE')", {});
    Ejecutar(q, "INSERT INTO NM_ESCAR (COD_EMPR, COD_ESCA, NOM_ESCA) VALUES (1, 'CARRE', 'CARRERA ADMINISTRATIVA')", {});
    // Two dependencies, each with one post: n = 1 gives level code 10 and post 901, n = 2 gives
    // level code 20 and post 902. The contract and candidate rows below refer to these numbers, so
    // the two ranges must change together.
    for (int n = 1; n <= 2; ++n) {
        Ejecutar(q, "INSERT INTO GN_ANIVE (COD_EMPR, RMT_ANIV, RMT_ANTE, COD_ARBO, IDE_ARBO, COD_NIVE, IDE_NIVE, "
                    "NUM_NIVE) VALUES (1, ?, 0, 1, 'OR', ?, 'OR', 2)", {n, n * 10});
        Ejecutar(q, "INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE) "
                    "VALUES (1, 1, 'OR', 2, ?, 'OR', ?)", {n * 10, QStringLiteral("SUBDIRECCION NUMERO %1").arg(n)});
        Ejecutar(q, "INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_EMPL, COD_CARG, RMT_NIVE, TIP_VINC) "
                    "VALUES (1, ?, 0, '204411', ?, 'CARRE')", {900 + n, n});
    }
    // One template row per process: 17 for the incapacity resolution, 18 for the appointment. The
    // same numbers are typed into EdtCodDocu by the preparation steps in Correr.
    for (int t : {17, 18})
        Ejecutar(q, "INSERT INTO NM_PACAD (COD_EMPR, COD_TREP, NOM_TREP, TEX_ENCA, TEX_REPO, TEX_REP2, TEX_PIEP, "
                    "USA_IFIR, USA_IPIE) VALUES (1, ?, 'PLANTILLA', '{\\rtf1 }', ?, ?, '{\\rtf1 }', 'N', 'N')",
                 {t, QString::fromLatin1(t == 17 ? "{\\rtf1 <<hisinca>>}" : kPlantilla),
                  QString::fromLatin1(t == 17 ? "{\\rtf1 <<lisempl>>}" : kPlantillaListas)});
    for (int i = 1; i <= contratos; ++i) {
        // Employee codes run without gaps from 80000001, which lets Correr pick exactly the first
        // n contracts with COD_EMPL <= 80000000 + n.
        const double e = 80000000 + i;
        const QString c = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0'));
        Ejecutar(q, "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, EEE_MAIL, BOX_MAIL) "
                    "VALUES (1, ?, ?, ?, ?, ?)",
                 {e, QStringLiteral("NOMBRE %1").arg(i), QStringLiteral("APELLIDO %1").arg(i),
                  QStringLiteral("e%1@correo.example").arg(i), QStringLiteral("b%1@inst.example").arg(i)});
        Ejecutar(q, "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_CARG, COD_ARBO, IDE_ARBO, RMT_NIVE, "
                    "IND_ACTI, COD_GPRO) VALUES (1, ?, ?, '204411', 1, 'OR', ?, 'A', 2)", {e, c, i % 2 + 1});
        // The incapacity starts on day i % 28 + 1 and ends the day after, which agrees with the
        // NUM_DIAS of 2. For i = 27 that is the 28th to the 29th, for i = 28 the 1st to the 2nd,
        // so every row stays inside the December period set in Medir.
        Ejecutar(q, "INSERT INTO NM_INCAP (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_INCA, NUM_RESO, NUM_INPR, "
                    "NUM_DIAS, FEC_DESD, FEC_HAST, COD_ENTI) VALUES (1, ?, ?, 60, 'EG', ?, ?, 2, ?, ?, 12)",
                 {e, c, QStringLiteral("INC-%1").arg(i), QStringLiteral("P-%1").arg(i),
                  QStringLiteral("2026-12-%1 00:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                  QStringLiteral("2026-12-%1 00:00:00").arg(i % 28 + 2, 2, 10, QLatin1Char('0'))});
    }
    // Candidates use their own code range from 90000001, apart from the contract employees.
    for (int i = 1; i <= nombrados; ++i) {
        const double e = 90000000 + i;
        Ejecutar(q, "INSERT INTO RL_DSOPE (COD_EMPR, COD_EMPL, NUM_OPEC, NOM_EMPL, APE_EMPL, NUM_PUES) "
                    "VALUES (1, ?, 2026, ?, ?, ?)",
                 {e, QStringLiteral("CANDIDATO %1").arg(i), QStringLiteral("APELLIDOS %1").arg(i), i});
        // RMT_SOPE is the running number i, which the recruitment selection cuts at n. Post and
        // dependency come from the same i % 2, so they agree: i = 1 gets post 902 in dependency 2,
        // i = 2 gets post 901 in dependency 1.
        Ejecutar(q, "INSERT INTO RL_NOPRO (COD_EMPR, COD_EMPL, NUM_OPEC, NRO_RESO, RMT_SOPE, NUM_ROLE, RMT_PLAN, "
                    "TIP_VINC, COD_CARG, RMT_DEPE) VALUES (1, ?, 2026, '900', ?, '204411', ?, 'CARRE', '204411', ?)",
                 {e, i, 900 + i % 2 + 1, i % 2 + 1});
        Ejecutar(q, "INSERT INTO RL_EMPLE (COD_EMPR, COD_EMPL, EEE_MAIL) VALUES (1, ?, ?)",
                 {e, QStringLiteral("candidato%1@correo.example").arg(i)});
    }
    d.commit();
}

// One line of the printed table. The time is the median of the runs, while the memory figure is
// the highest peak among them. que points to a string literal and is not owned.
struct Medida {
    const char* que;
    int n;
    double ms;
    long picoKb;
};

// The engine and the workspace on `conn`; `preparar` opens the selection of
// `n` items (not timed), `proceso` is timed; median of `runs`.
Medida Medir(db::Connection& conn, const char* que, int n, int runs, const std::function<void(TDtmNmVexla&)>& preparar,
             const std::function<void(TDtmNmVexla&)>& proceso) {
    // Each measurement gets its own storage folder, server, form and data module, so nothing set
    // on these objects for one size carries over to the next.
    QTemporaryDir almacen;
    std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, almacen.path());
    SetSessionAppServer(server.get());
    ApplicationTag() = 1;
    gStCodiEmpr = QStringLiteral("1");
    // The engine objects are globals, and the steps passed in from Correr reach the form through
    // FrmNmVexla. Both must therefore exist before preparar is called.
    DtmNmVexla = new TDtmNmVexla();
    FrmNmVexla = new TFrmNmVexla();
    DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
    TDtmNmVexla& e = *DtmNmVexla;
    e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
    e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
    std::vector<double> tiempos;
    long pico = 0;
    for (int r = 0; r < runs; ++r) {
        // The selection is reopened before every run, so each run starts from a freshly opened
        // one. The peak is reset only after that, and the clock starts last.
        preparar(e);
        znbench::ReiniciarPico();
        QElapsedTimer reloj;
        reloj.start();
        proceso(e);
        // The elapsed time is taken before the peak is read, so reading the memory figure is not
        // part of it. Nanoseconds over 1e6 are milliseconds.
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
        pico = std::max(pico, znbench::PicoKb());
    }
    // The form and the data module go first and the session's server pointer is cleared after
    // them. The server itself lives until the function returns, so it outlasts everything
    // connected to it.
    delete FrmNmVexla;
    FrmNmVexla = nullptr;
    delete DtmNmVexla;
    DtmNmVexla = nullptr;
    SetSessionAppServer(nullptr);
    return {que, n, znbench::Mediana(tiempos), pico};
}

// Sizes are measured in pairs, small then large, and the table at the end relies on that order for
// its ratio.
void Correr(db::Connection& conn, const char* base, int runs) {
    std::vector<Medida> m;
    for (int n : {1000, 5000})
        m.push_back(Medir(conn, "incapacity", n, runs,
                          [n](TDtmNmVexla& e) {
                              FrmNmVexla->EdtCodDocu->setText(QStringLiteral("17"));
                              e.QryNmVexla->Close();
                              e.QryNmVexla->SetCommandText(
                                  QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL <= %1")
                                      .arg(80000000 + n));
                              e.QryNmVexla->Open();
                          },
                          [n](TDtmNmVexla& e) {
                              e.ProcResIncap();
                              // A run that handled fewer or more rows than asked for would give a
                              // meaningless time, so it throws and main ends with status 1. The
                              // check falls inside the timed part.
                              if (e.CdsNmIncap->RecordCount() != n)
                                  throw rtl::Exception(QStringLiteral("incapacity rows missing"));
                          }));
    for (int n : {500, 1000})
        m.push_back(Medir(conn, "recruitment", n, runs,
                          [n](TDtmNmVexla& e) {
                              FrmNmVexla->EdtCodDocu->setText(QStringLiteral("18"));
                              PClientDataSet& q = *e.QryRlNopro;
                              q.Close();
                              // The data module's own statement is kept and only narrowed. The
                              // runs of one size share the data module, so from the second run on
                              // the text already holds the condition and it is not appended again.
                              // The statement must end in its WHERE clause for the added AND to be
                              // valid.
                              const QString base = q.CommandText();
                              if (!base.contains(QLatin1String("RMT_SOPE <=")))
                                  q.SetCommandText(base + QStringLiteral(" AND RMT_SOPE <= %1").arg(n));
                              // Resolution 900 is the NRO_RESO that CrearDatos gives every
                              // candidate.
                              q.Params().ParamByName(QStringLiteral("PNRORESO")).SetAsString(QStringLiteral("900"));
                              q.Open();
                          },
                          [n](TDtmNmVexla& e) {
                              e.ProcNombramiento();
                              // One document is expected per appointee.
                              if (e.CdsDocPlan->RecordCount() != n)
                                  throw rtl::Exception(QStringLiteral("appointment documents missing"));
                          }));
    std::printf("%s (median of %d)\n", base, runs);
    std::printf("%12s %8s %12s %14s %10s\n", "process", "n", "time (ms)", "peak RSS (MB)", "ratio");
    // Odd entries are the larger size of a pair and are divided by the entry before them; even
    // ones print 1.00. Work that grows linearly gives about 5 for the incapacity pair, and work
    // that grows with the square gives about 4 for the recruitment pair.
    for (size_t i = 0; i < m.size(); ++i)
        std::printf("%12s %8d %12.1f %14.1f %10.2f\n", m[i].que, m[i].n, m[i].ms, m[i].picoKb / 1024.0,
                    i % 2 ? m[i].ms / m[i - 1].ms : 1.0);
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the QApplication, since Qt chooses its platform plugin when that object is
    // constructed.
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    int runs = 3;
    // The bound i + 1 < argc means a trailing --runs without a value is ignored and the default of
    // 3 stays. A value that is not a number converts to 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--runs"))
            runs = std::max(1, QString::fromLocal8Bit(argv[i + 1]).toInt());
    QTemporaryDir dir;
    os::SetRoot(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Tolm/nm/wrk"));
    // The scoped object is declared after the dialogs it refers to, so it is destroyed before
    // them.
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    try {
        {
            // The inner block closes the SQLite connection before PostgreSQL is measured and
            // before the temporary folder is removed.
            db::Connection conn(db::ConnectionProfile::SQLite(dir.filePath(QStringLiteral("nombrados.sqlite"))));
            // The counts are the largest sizes Correr asks for. The smaller sizes select a part of
            // the same rows, so the tables are equally full for both.
            CrearDatos(conn, false, 5000, 1000);
            Correr(conn, "SQLite", runs);
        }
        // An unset variable and an empty one are treated alike: the PostgreSQL part is skipped and
        // the program still ends with status 0.
        const QString pg = qEnvironmentVariable("ZN_TEST_PG");
        if (!pg.isEmpty()) {
            znbench::EsquemaPostgres esquema(pg, QStringLiteral("bench_nombrados"));
            CrearDatos(esquema.conn, true, 5000, 1000);
            Correr(esquema.conn, "PostgreSQL", runs);
        } else {
            std::printf("PostgreSQL not run: ZN_TEST_PG names no server (scripts/start-test-postgres.sh starts one)\n");
        }
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "bench_nombrados: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
