// bench_compe [--runs N] [contracts ...]
//
// The compensatory-time process as the run command calls it, over `contracts`
// selected contracts (1,000 and 2,000 by default) with two pending requests
// each and a template of about 20 KB (body and second body filled for every
// article), on a file SQLite database built beforehand and not timed: the
// median of N runs (3 by default) and the ratio to the first size.
//
// Then "&Actualizar" over the articles of the first size's run: on a server that
// only records the statements (the module's own cost per row), on the SQLite
// file and, when ZN_TEST_PG names a server, on PostgreSQL; each row is its own
// committed statement.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "appserver/recordingserver.h"
#include "benchsupport.h"
#include "sqlbench.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/scripteddialogs.h"

namespace {

using znbench::Ejecutar;

// About `bytes` of RTF: paragraphs of a considering text with the article's tags.
QString Plantilla(int bytes, const char* encabezado) {
    // The size is counted in characters, one byte each because the text is plain ASCII. The
    // opening brace stays open until the return, so the loop below can append paragraphs inside
    // the one RTF group.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ") +
                  QString::fromLatin1(encabezado) + QStringLiteral("\\par ");
    // The check comes before each paragraph, so the result passes `bytes` by up to one paragraph
    // plus the closing brace. A header already that long gets no paragraph. The number makes every
    // paragraph different.
    for (int i = 1; rtf.size() < bytes; ++i)
        rtf += QStringLiteral("Que <<nomempl>> <<apeempl>>, cedula No. <<codempl>>, <<nomcarg>> grado <<gracarg>>, "
                              "laboro <<horlabo>> horas entre el <<fecinco>> y el <<fecfico>> y se le reconocen "
                              "<<diacomp>> dias (parrafo %1 de la plantilla).\\par ")
                   .arg(i);
    return rtf + QLatin1Char('}');
}

// Fills an empty database or schema with company 1 and `contratos` contracts. It serves both
// dialects, so the SQLite and PostgreSQL timings work on the same rows. The catalogue rows go in
// first, and their codes must match those the contracts carry further down.
void CrearBase(QSqlDatabase& d, zdemo::Dialect dialecto, int contratos) {
    zdemo::ApplySchema(d, dialecto);
    // One transaction covers all the inserts, which spares the set-up a commit for each of its
    // several thousand rows.
    d.transaction();
    QSqlQuery q(d);
    Ejecutar(q, "INSERT INTO BI_CARGO (COD_EMPR, COD_CARG, NOM_CARG, GRA_CARG) VALUES (1, '440714', ?, '14')",
             {"AUXILIAR ADMINISTRATIVO"});
    Ejecutar(q, "INSERT INTO NM_ESCAR (COD_EMPR, COD_ESCA, NOM_ESCA) VALUES (1, 'CARRE', 'CARRERA ADMINISTRATIVA')", {});
    Ejecutar(q, "INSERT INTO AC_TIPLA (COD_EMPR, COD_TIPO, NOM_TIPO, TIP_PLAN) VALUES (1, 1, 'PLANTA GLOBAL', 'P')", {});
    Ejecutar(q, "INSERT INTO GN_ANIVE (COD_EMPR, RMT_ANIV, RMT_ANTE, COD_ARBO, IDE_ARBO, COD_NIVE, IDE_NIVE, NUM_NIVE) "
                "VALUES (1, 1, 0, 1, 'OR', 1, 'OR', 1)", {});
    Ejecutar(q, "INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE) "
                "VALUES (1, 1, 'OR', 1, 1, 'OR', 'DIRECCION GENERAL')", {});
    // Nodes 2 to 9 hang from root node 1 and take ten times their number as level code: node 2 has
    // code 20, node 9 code 90. Both inserts must use the same code for a node to find its name.
    for (int n = 2; n <= 9; ++n) {
        Ejecutar(q, "INSERT INTO GN_ANIVE (COD_EMPR, RMT_ANIV, RMT_ANTE, COD_ARBO, IDE_ARBO, COD_NIVE, IDE_NIVE, NUM_NIVE) "
                    "VALUES (1, ?, 1, 1, 'OR', ?, 'OR', 2)", {n, n * 10});
        Ejecutar(q, "INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE) "
                    "VALUES (1, 1, 'OR', 2, ?, 'OR', ?)", {n * 10, QStringLiteral("GRUPO INTERNO DE TRABAJO %1").arg(n)});
    }
    // COD_TREP 2 is the document number that Sesion types into EdtCodDocu, so the two must change
    // together. The four texts of about 200, 10,000, 10,000 and 200 bytes make up the 20 KB.
    Ejecutar(q, "INSERT INTO NM_PACAD (COD_EMPR, COD_TREP, NOM_TREP, TEX_ENCA, TEX_REPO, TEX_REP2, TEX_PIEP, USA_IFIR, "
                "USA_IPIE) VALUES (1, 2, 'COMPENSATORIOS', ?, ?, ?, ?, 'N', 'N')",
             {Plantilla(200, "RESOLUCION No. <<numreso>>"), Plantilla(10000, "CONSIDERANDO"),
              Plantilla(10000, "RESUELVE"), Plantilla(200, "COMUNIQUESE Y CUMPLASE")});
    for (int i = 1; i <= contratos; ++i) {
        // The number i ties the rows of a contract together: for i = 1 the employee is 80000001
        // and the contract C00000001. A double holds these whole numbers exactly.
        const double empleado = 80000000 + i;
        const QString contrato = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0'));
        Ejecutar(q, "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (1, ?, ?, ?)",
                 {empleado, QStringLiteral("NOMBRE %1").arg(i), QStringLiteral("APELLIDO PRIMERO SEGUNDO %1").arg(i)});
        // The level i % 8 + 2 stays within 2 to 9, the nodes created above: contract 7 gets node 9
        // and contract 8 gets node 2.
        Ejecutar(q, "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, COD_ESCA, COD_ARBO, "
                    "IDE_ARBO, RMT_NIVE) VALUES (1, ?, ?, 'A', '440714', 'CARRE', 1, 'OR', ?)",
                 {empleado, contrato, i % 8 + 2});
        Ejecutar(q, "INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_EMPL, COD_TIPO) VALUES (1, ?, ?, 1)", {i, empleado});
        // The pay period is the December that Sesion sets as the run's dates; moving one means
        // moving the other.
        Ejecutar(q, "INSERT INTO NM_CTPRE (COD_EMPR, COD_EMPL, NRO_CONT, FEC_PAGO, FEC_INIC, FEC_FINA) "
                    "VALUES (1, ?, ?, '2026-12-31 00:00:00', '2026-12-01 00:00:00', '2026-12-31 00:00:00')",
                 {empleado, contrato});
        // Request 1 asks for 1.5 days and notes 8 hours, request 2 asks for 3 days and notes 16.
        // They carry state 'P' and no resolution number, which is what the reset before each
        // database write-back restores.
        for (int s = 1; s <= 2; ++s)
            Ejecutar(q, "INSERT INTO NM_APLDE (COD_EMPR, COD_EMPL, NRO_CONT, SEC_EMPL, SEC_APLA, EST_PRVA, TIP_DISF, "
                        "DIA_APLA, FEC_PROC, OBS_ERVA) VALUES (1, ?, ?, ?, 1, 'P', 'T', ?, '2026-12-31 00:00:00', ?)",
                     {empleado, contrato, s, 1.5 * s, QStringLiteral("Horas: %1").arg(8 * s)});
    }
    d.commit();
}

// Takes its own copy because it sorts. With an even count it returns the upper of the two middle
// values, not their mean: {10, 20} gives 20. An empty list gives 0.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The engine and workspace over `server`, set for a December run of option 1.
struct Sesion {
    // The engine and the form live in global pointers, so only one Sesion may exist at a time. The
    // form has to exist before ConectarServidor, which is handed its connection.
    explicit Sesion(appsrv::IAppServer& server) {
        SetSessionAppServer(&server);
        ApplicationTag() = 1;
        gStCodiEmpr = QStringLiteral("1");
        gStCodiUsua = QStringLiteral("ADMIN");
        DtmNmVexla = new TDtmNmVexla();
        FrmNmVexla = new TFrmNmVexla();
        DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
        TDtmNmVexla& e = *DtmNmVexla;
        e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        e.gDtFecProc = rtl::EncodeDate(2026, 12, 28);
        e.gInNroReso = 1701;
        FrmNmVexla->CmbOpcRepo->setCurrentIndex(1);
        FrmNmVexla->EdtCodDocu->setText(QStringLiteral("2"));
    }
    // The session server is cleared last, so `server` must outlive the Sesion. Anything read from
    // DtmNmVexla has to be read before this runs.
    ~Sesion() {
        delete FrmNmVexla;
        FrmNmVexla = nullptr;
        delete DtmNmVexla;
        DtmNmVexla = nullptr;
        SetSessionAppServer(nullptr);
    }
    // Returns the milliseconds of ProcCompe alone: the contract query is opened before the clock
    // starts. The filled CdsCompe stays behind for the article count and for Actualizar.
    double Procesar() {
        PClientDataSet& s = *DtmNmVexla->QryNmVexla;
        s.Close();
        s.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL"));
        s.Open();
        QElapsedTimer reloj;
        reloj.start();
        DtmNmVexla->ProcCompe();
        return reloj.nsecsElapsed() / 1e6;
    }
    // "&Actualizar" answered Yes; milliseconds.
    double Actualizar(ui::ScriptedDialogs& dialogos) {
        // The answer is queued before the click because the click handler asks its question and
        // finishes within the same call.
        dialogos.QueueConfirm(true);
        QElapsedTimer reloj;
        reloj.start();
        FrmNmVexla->BitBtnActualizaClick(nullptr);
        return reloj.nsecsElapsed() / 1e6;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while it is being
    // constructed.
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    const znbench::Argumentos argumentos = znbench::LeerArgumentos(argc, argv, {1000, 2000});
    const QList<int>& tamanos = argumentos.tamanos;
    const int corridas = argumentos.corridas;

    QTemporaryDir dir;
    os::SetRoot(dir.path());
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs scoped(dialogos);
    try {
        std::printf("compensatory-time run, ProcCompe (2 requests per contract, 20 KB template, median of %d)\n",
                    corridas);
        std::printf("%10s %10s %12s %12s\n", "contracts", "articles", "time (ms)", "time ratio");
        double referencia = 0;
        QString primero, ultimo;
        int articulos = 0, articulosPrimero = 0;
        for (int n : tamanos) {
            ultimo = dir.filePath(QStringLiteral("compe_%1.sqlite").arg(n));
            if (primero.isEmpty())
                primero = ultimo;
            {
                // The build has a connection of its own, closed at the end of this block, so the
                // timed runs start on a fresh one.
                db::Connection conn(db::ConnectionProfile::SQLite(ultimo));
                QSqlDatabase d = conn.database();
                CrearBase(d, zdemo::Dialect::Sqlite, n);
            }
            db::Connection conn(db::ConnectionProfile::SQLite(ultimo));
            std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, dir.filePath("store"));
            std::vector<double> tiempos;
            for (int r = 0; r < corridas; ++r) {
                // Each run gets a new engine and form, while the server and its connection are
                // shared by the runs of one size.
                Sesion s(*server);
                tiempos.push_back(s.Procesar());
                // Read while `s` is alive, since its destructor deletes DtmNmVexla. Four of the
                // buffer's rows are not counted as articles.
                articulos = DtmNmVexla->CdsCompe->RecordCount() - 4;
            }
            const double ms = Mediana(tiempos);
            // The first size becomes the reference and prints 1.00. If it took 50 ms and the next
            // 110 ms, the next prints 2.20; doubling the contracts at linear cost would give about
            // 2.
            if (referencia == 0) {
                referencia = ms;
                articulosPrimero = articulos;
            }
            std::printf("%10d %10d %12.1f %12.2f\n", n, articulos, ms, ms / referencia);
        }

        // The loop left the count of the last size here, but the write-back uses the first size's
        // data. `informe` captures this variable by reference, so it must be set before the first
        // report.
        articulos = articulosPrimero;
        std::printf("\nwrite-back of %d articles, one committed statement each (median of %d)\n", articulos, corridas);
        std::printf("%-22s %12s %14s\n", "server", "time (ms)", "per row (ms)");
        auto informe = [&](const char* nombre, const std::vector<double>& t) {
            const double ms = Mediana(t);
            // The divisor is at least 1, so a run without articles does not divide by zero.
            std::printf("%-22s %12.1f %14.4f\n", nombre, ms, ms / std::max(1, articulos));
        };
        {
            // The module's own cost: the buffer of a real run, a server that only records.
            db::Connection conn(db::ConnectionProfile::SQLite(primero));
            std::unique_ptr<appsrv::IAppServer> lector = appsrv::CreateLocalServer(conn, dir.filePath("store"));
            std::vector<double> t;
            for (int r = 0; r < corridas; ++r) {
                Sesion s(*lector);
                s.Procesar();
                appsrv::RecordingServer grabador;
                grabador.SetFechaServidor(rtl::VarFromDateTime(rtl::EncodeDate(2026, 12, 28)));
                // Swapped in after Procesar has read the real data, so that the timed statements
                // go to the recorder and the SQLite file keeps its pending requests.
                FrmNmVexla->DCOMCnction.SetAppServer(&grabador);
                t.push_back(s.Actualizar(dialogos));
            }
            informe("recording (module)", t);
        }
        // Times the write-back on a database already filled by CrearBase; only the Actualizar call
        // counts.
        auto enBase = [&](const char* nombre, db::Connection& conn) {
            std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, dir.filePath("store"));
            std::vector<double> t;
            for (int r = 0; r < corridas; ++r) {
                // Makes the requests pending and unnumbered again, so that each run finds the same
                // work as the first. It runs outside the timing.
                conn.ExecutePositional(QStringLiteral("UPDATE NM_APLDE SET NRO_RESO = NULL, EST_PRVA = 'P'"), {});
                Sesion s(*server);
                s.Procesar();
                t.push_back(s.Actualizar(dialogos));
            }
            informe(nombre, t);
        };
        {
            db::Connection conn(db::ConnectionProfile::SQLite(primero));
            enBase("SQLite file", conn);
        }
        const QString pg = qEnvironmentVariable("ZN_TEST_PG");
        if (pg.isEmpty()) {
            std::printf("%-22s (ZN_TEST_PG is not set)\n", "PostgreSQL");
        } else {
            db::Connection conn(db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), pg));
            // A random schema name of 16 hexadecimal digits, padded with zeros, keeps this run's
            // tables apart from whatever else the server holds.
            const QString esquema =
                QStringLiteral("b_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
            // The search path belongs to this session, so building, timing and dropping all go
            // through `conn`. The unqualified table names in CrearBase then land in the new
            // schema.
            conn.ExecuteScript(QStringLiteral("SET client_min_messages TO WARNING; CREATE SCHEMA %1; SET search_path TO %1")
                                   .arg(esquema));
            QSqlDatabase d = conn.database();
            // Built with the first size, like the SQLite file, so the per-row figures divide by
            // the same article count.
            CrearBase(d, zdemo::Dialect::Postgres, tamanos.first());
            enBase("PostgreSQL", conn);
            conn.ExecuteScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(esquema));
        }
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "bench_compe: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
