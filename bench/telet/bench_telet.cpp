// bench_telet [--runs N] [contracts ...]
//
// A teleworking run as the user makes it: the workspace window on an offscreen
// screen with its selection grid, `contracts` selected contracts (1,000 and
// 5,000 by default), each with an active agreement, its address, mode and days,
// and a level-2 unit; timed from "&Procesar" to the posted document row, median
// of N runs (3 by default). The database of each size is built beforehand and is
// not timed. Peak memory is the process's peak resident set, reset before each
// run (/proc/self/clear_refs). The first size is the reference of the ratios.
// On a SQLite file, and on PostgreSQL when ZN_TEST_PG names a server.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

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
#include "../support/benchsupport.h"
#include "../support/espacio.h"
#include "../support/esquemapostgres.h"
#include "../support/sqlbench.h"

namespace {

// Position of the teleworking entry in CmbOpcRepo.
const int kOpcionTeletrabajo = 15;
// Template code: CrearBase stores the template under it and Correr types it into EdtCodDocu, so
// both must use this constant.
const int kPlantilla = 16;

using znbench::Ejecutar;

// The catalogues (levels, level-2 units, modes), `contratos` contracts of
// company 1, each with its employee and one active agreement, and the template.
void CrearBase(QSqlDatabase& d, zdemo::Dialect dialecto, int contratos) {
    zdemo::ApplySchema(d, dialecto);
    // One transaction around all the inserts; otherwise each would commit by itself, which on a
    // SQLite file makes building thousands of contracts very slow.
    d.transaction();
    QSqlQuery q(d);
    for (int n = 1; n <= 8; ++n) {
        // Link row n leads to the level-3 unit n * 10, and a level-2 unit n is added beside it.
        // For n = 3 these are unit 30, GRUPO INTERNO DE TRABAJO 3, and unit 3, SUBDIRECCION 3.
        Ejecutar(q,
                 "INSERT INTO GN_ANIVE (COD_EMPR, RMT_ANIV, RMT_ANTE, COD_ARBO, IDE_ARBO, COD_NIVE, IDE_NIVE, NUM_NIVE) "
                 "VALUES (1, ?, 0, 1, 'OR', ?, 'OR', 3)",
                 {n, n * 10});
        Ejecutar(q,
                 "INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE) "
                 "VALUES (1, 1, 'OR', 3, ?, 'OR', ?)",
                 {n * 10, QStringLiteral("GRUPO INTERNO DE TRABAJO %1").arg(n)});
        Ejecutar(q,
                 "INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE) "
                 "VALUES (1, 1, 'OR', 2, ?, 'OR', ?)",
                 {n, QStringLiteral("SUBDIRECCION %1").arg(n)});
    }
    Ejecutar(q, "INSERT INTO GN_ITEMS (COD_EMPR, TIP_ITEM, COD_MODU) VALUES (1, 14, 24)", {});
    // Codes 1 to 3 are the values that i % 3 + 1 gives MOD_TELE below; a further mode there needs
    // its row here.
    for (int m = 1; m <= 3; ++m)
        Ejecutar(q, "INSERT INTO GN_DITEM (COD_EMPR, TIP_ITEM, COD_ITEM, DES_ITEM) VALUES (1, 14, ?, ?)",
                 {m, QStringLiteral("TELETRABAJO MODALIDAD %1").arg(m)});
    // The parts are taken in the order of the text columns of the INSERT, which binds them by
    // position.
    QStringList partes;
    for (const char* parte : {"TEX_ENCA", "TEX_REPO", "TEX_REP2", "TEX_PIEP"})
        partes << zdemo::DemoTemplatesRtf(kPlantilla, QString::fromLatin1(parte));
    Ejecutar(q,
             "INSERT INTO NM_PACAD (COD_EMPR, COD_TREP, NOM_TREP, TEX_ENCA, TEX_REPO, TEX_REP2, TEX_PIEP, USA_IFIR, "
             "USA_IPIE) VALUES (1, ?, 'RESOLUCION DE TELETRABAJO', ?, ?, ?, ?, 'N', 'N')",
             {kPlantilla, partes[0], partes[1], partes[2], partes[3]});

    for (int i = 1; i <= contratos; ++i) {
        const double empleado = 80000000 + i;
        // Zero-padded to eight digits, as in C00000001, so contract numbers sort as text in
        // numeric order.
        const QString contrato = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0'));
        // Spreads the contracts over the eight units made above: contract 1 goes to unit 2,
        // contract 8 to unit 1. The same number fills RMT_NIVE and COD_NIV2, so both must exist.
        const int nivel = i % 8 + 1;
        Ejecutar(q, "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, DIR_RESI) VALUES (1, ?, ?, ?, ?)",
                 {empleado, QStringLiteral("NOMBRE %1").arg(i), QStringLiteral("APELLIDO PRIMERO SEGUNDO %1").arg(i),
                  QStringLiteral("CALLE %1 No. %2-%3").arg(i % 150).arg(i % 90).arg(i % 70)});
        Ejecutar(q,
                 "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_TNOM, RMT_NIVE, COD_ARBO, IDE_ARBO, "
                 "COD_NIV2) VALUES (1, ?, ?, 'A', 1, ?, 1, 'OR', ?)",
                 {empleado, contrato, nivel, nivel});
        // Of six consecutive values of k exactly two give S, so every agreement has two days.
        // Contract 1 gets them at k = 2 and k = 5, DIA_MIER and DIA_SABA.
        const auto dia = [&](int k) { return QString::fromLatin1((i + k) % 3 == 0 ? "S" : "N"); };
        Ejecutar(q,
                 "INSERT INTO AC_TELET (COD_EMPR, COD_EMPL, NRO_CONT, MOD_TELE, DIA_LUNE, DIA_MART, DIA_MIER, DIA_JUEV, "
                 "DIA_VIER, DIA_SABA, EST_REGI, REQ_CURS) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', 'S')",
                 {empleado, contrato, i % 3 + 1, dia(0), dia(1), dia(2), dia(3), dia(4), dia(5)});
    }
    d.commit();
}

// Correr fills it for one run; Medir returns one per size, with the median time and the highest
// peak.
struct Medida {
    int contratos = 0;
    double ms = 0;
    long picoKb = 0;
    int filas = 0;
};

// One run through the window, from "&Procesar" to the posted document row.
Medida Correr(db::Connection& conn, int contratos, const QString& almacen) {
    // The session keeps only a pointer to this server, so it must live until CerrarEspacio has
    // cleared that pointer.
    std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, almacen);
    TFrmNmVexla& w = znbench::AbrirEspacio(*server, false);

    w.CmbOpcRepo->setCurrentIndex(kOpcionTeletrabajo);
    // The handler is called directly because setCurrentIndex does not count as a user's choice in
    // Qt.
    w.CmbOpcRepoClick(w.CmbOpcRepo);
    w.EdtCodDocu->setText(QString::number(kPlantilla));
    w.EdtNroReso->setText(QStringLiteral("310"));
    // Dates go in as rtl::DateToStr writes them, so no date format is fixed here.
    w.EdtFecInic->setText(rtl::DateToStr(rtl::EncodeDate(2027, 1, 1)));
    w.EdtFecFina->setText(rtl::DateToStr(rtl::EncodeDate(2027, 6, 30)));
    w.EdtFecPago->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 31)));
    w.EdtFecProc->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 20)));
    znbench::Firmantes(w);

    // Shows the window and opens the selection query before the clock starts, so neither is timed.
    znbench::MostrarConSeleccion(w);
    // Taken before the run, to check afterwards that it added exactly one document row.
    const int documentos = DtmNmVexla->CdsDocPlan->RecordCount();

    Medida m;
    m.contratos = contratos;
    // The answer is ignored: where the reset is not allowed, the peak reported is that of the
    // process since its start.
    znbench::ReiniciarPico();
    QElapsedTimer reloj;
    reloj.start();
    w.BitBtnGenerarClick(w.BitBtnGenerar);
    // Read as soon as the handler returns, before the peak and the row count, so that gathering
    // them is not timed.
    m.ms = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    m.picoKb = znbench::PicoKb();
    m.filas = DtmNmVexla->CdsTelet->RecordCount();
    // A run that posted no row, or more than one, ends the benchmark instead of giving a time.
    if (DtmNmVexla->CdsDocPlan->RecordCount() != documentos + 1)
        throw rtl::Exception(QStringLiteral("no document row was posted"));

    // Must come before the return, while the server still exists.
    znbench::CerrarEspacio();
    return m;
}

// Ratios are against the first size in the order given, not the smallest: 200 ms followed by 1000
// ms prints 1.00 and 5.00. An empty list prints just the headings, without touching first().
void Informar(const char* servidor, const QList<Medida>& medidas) {
    std::printf("%-12s %10s %10s %12s %14s %12s\n", servidor, "contracts", "rows", "time (ms)", "peak RSS (MB)",
                "time ratio");
    for (const Medida& m : medidas)
        std::printf("%-12s %10d %10d %12.1f %14.1f %12.2f\n", "", m.contratos, m.filas, m.ms, m.picoKb / 1024.0,
                    m.ms / medidas.first().ms);
}

// Every size on the connection `abrir` gives for it (with the size's database
// built, and kept by the caller).
QList<Medida> Medir(const QList<int>& tamanos, int corridas, const QString& almacen,
                    const std::function<db::Connection*(int)>& abrir) {
    QList<Medida> medidas;
    for (int n : tamanos) {
        // Called once per size, so all runs of that size work on the same database, one after
        // another.
        db::Connection* conn = abrir(n);
        std::vector<double> tiempos;
        Medida resultado;
        for (int r = 0; r < corridas; ++r) {
            const Medida m = Correr(*conn, n, almacen);
            tiempos.push_back(m.ms);
            // Keeps the highest peak so far and the row count of the latest run; the time stays 0
            // until the median is known. Starting from a peak of 0, a system that reports -1 ends
            // up printed as 0.0.
            resultado = Medida{n, 0, std::max(m.picoKb, resultado.picoKb), m.filas};
        }
        resultado.ms = znbench::Mediana(tiempos);
        medidas << resultado;
    }
    return medidas;
}

} // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which chooses its platform plugin when constructed. It replaces
    // whatever the caller's environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const znbench::Argumentos argumentos = znbench::LeerArgumentos(argc, argv, {1000, 5000});
    const QList<int>& tamanos = argumentos.tamanos;
    const int corridas = argumentos.corridas;

    // Declared outside the try block, so the directory is removed only after the SQLite
    // connections inside it are closed.
    QTemporaryDir dir;
    os::SetRoot(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Tolm/nm/wrk")); // where the signers are remembered
    ui::ScriptedDialogs dialogs;
    // Declared after the dialogs object it refers to, so it is destroyed first.
    ui::ScopedDialogs scoped(dialogs);
    const QString almacen = dir.filePath(QStringLiteral("store"));

    try {
        std::printf("teleworking run, \"Procesar\" to the posted document row (median of %d)\n", corridas);
        // Owns the connections behind the raw pointers handed to Medir. Holding them by unique_ptr
        // keeps those pointers valid when the vector grows.
        std::vector<std::unique_ptr<db::Connection>> archivos;
        // The table is printed after Medir has finished every size, so a failure at a later size
        // leaves no partial table.
        Informar("SQLite", Medir(tamanos, corridas, almacen, [&](int n) {
                     archivos.push_back(std::make_unique<db::Connection>(
                         db::ConnectionProfile::SQLite(dir.filePath(QStringLiteral("telet_%1.sqlite").arg(n)))));
                     // A copied QSqlDatabase still refers to the same connection, so CrearBase
                     // fills the database that Correr then uses.
                     QSqlDatabase d = archivos.back()->database();
                     CrearBase(d, zdemo::Dialect::Sqlite, n);
                     return archivos.back().get();
                 }));
        const QString pg = qEnvironmentVariable("ZN_TEST_PG");
        // An empty variable counts as unset. Leaving PostgreSQL out is not a failure, and the
        // program still exits with 0.
        if (pg.isEmpty()) {
            std::printf("%-12s (ZN_TEST_PG is not set)\n", "PostgreSQL");
        } else {
            // Keeps each schema until the table is printed; leaving this block destroys them, and
            // their destructors drop the schemas.
            std::vector<std::unique_ptr<znbench::EsquemaPostgres>> esquemas;
            Informar("PostgreSQL", Medir(tamanos, corridas, almacen, [&](int n) {
                         esquemas.push_back(std::make_unique<znbench::EsquemaPostgres>(
                             pg, QStringLiteral("bench_telet_%1").arg(n)));
                         QSqlDatabase d = esquemas.back()->conn.database();
                         CrearBase(d, zdemo::Dialect::Postgres, n);
                         return &esquemas.back()->conn;
                     }));
        }
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "bench_telet: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
