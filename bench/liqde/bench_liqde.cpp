// bench_liqde [--full] [--runs N] [--docs N,N...] [--solo-est]
//
// The final settlement of option 14 over leavers with 40 accruals of the
// definitive payroll, one settled holiday period, one severance row and 5
// severance bases each, on databases built beforehand and not timed:
//
//  - with the institution flag, ProcLiqDe over 500 and 1,000 contracts (50 and
//    100 by default): the median of N runs (3 by default) on a SQLite file and,
//    when ZN_TEST_PG names a server, on PostgreSQL, and the ratio to the first size;
//  - without it, ProcLiqDeEst making, uploading to the server's store and mailing
//    (drop folder, through the server's "EnvioCorreo") 200 and 1,000 PDFs (20 and
//    100 by default): milliseconds per document and the peak resident set;
//  - when soffice is on the PATH, 50 of the same documents (10 by default) made
//    as PDFs by this program and converted from RTF by LibreOffice, both as whole
//    processes timed from start to exit.
//
// `--docs` gives ProcLiqDeEst other sizes, the first the reference of the
// per-document ratio; `--solo-est` runs ProcLiqDeEst alone, for profiling.
// `--hijo db carpeta n` is the child that makes the PDFs of the first n contracts;
// `--base db n` writes the database of n contracts, to time or profile a child alone.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "DNmVexla.h"
#include "DReporte.h"
#include "EnvioCorreo.h"
#include "OutboundMail.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "benchsupport.h"
#include "sqlbench.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "esquemapostgres.h"
#include "../support/espacio.h"
#include "os/heap.h"
#include "os/paths.h"
#include "os/viewer.h"
#include "parareport/RemoteFunctions.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/scripteddialogs.h"

namespace {

constexpr double kPrimerEmpleado = 90000000;

using znbench::Ejecutar;

// The company-wide rows of the settlement's test fixture: places, the unit, the
// concepts with their ranges, days and readjustment links, the averaging rule,
// templates 15 and 16 and the mail template.
QStringList FilasComunes() {
    QFile f(QStringLiteral(ZN_SOURCE_DIR "/tests/engine/liqde/liqde.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("cannot read ") + f.fileName());
    const QStringList tablas{"GN_DIVIP", "GN_ANIVE", "GN_NIVEL", "NM_CONCE", "NM_PROTO", "NM_PACAD", "GN_INFNO"};
    QStringList filas;
    for (const QString& linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        for (const QString& t : tablas)
            if (linea.startsWith(QStringLiteral("INSERT INTO ") + t + QLatin1Char(' '))) {
                filas << linea.trimmed().chopped(1);
                break;
            }
    }
    return filas;
}

// The 40 concepts every leaver accrues: the fixture's 33 (incomes, deductions,
// contributions, loans, refunds, each range with its edges) and 7 more incomes.
const int kConceptosExtra[] = {2, 3, 4, 5, 6, 7, 8};
const int kConceptos[] = {1,    20,   21,   22,   25,   27,   28,   2999, 3000, 3001, 3504, 3505, 4499, 4500,
                          4502, 4505, 4506, 4509, 4510, 4517, 4518, 4520, 4537, 4538, 4540, 4541, 4549, 4550,
                          4588, 4589, 5417, 5418, 5419, 2,    3,    4,    5,    6,    7,    8};
static_assert(std::size(kConceptos) == 40);
// The five bases, of which 25 readjusts 20 and 28 is the days concept of 21 and
// the readjustment of 22: the merges run for every leaver.
const int kBases[] = {20, 21, 22, 25, 28};

void CrearBase(QSqlDatabase& d, zdemo::Dialect dialecto, int contratos) {
    zdemo::ApplySchema(d, dialecto);
    d.transaction();
    QSqlQuery q(d);
    for (const QString& fila : FilasComunes())
        Ejecutar(q, fila);
    for (int c : kConceptosExtra)
        Ejecutar(q, "INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC) VALUES (1, ?, ?, 'I')",
                 {c, QStringLiteral("BONIFICACION %1").arg(c)});
    for (int i = 1; i <= contratos; ++i) {
        const double empleado = kPrimerEmpleado + i;
        const QString contrato = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0'));
        Ejecutar(q, "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, DIR_RESI, PAI_RESI, DTO_RESI, "
                    "MPI_RESI, BOX_MAIL) VALUES (1, ?, ?, ?, ?, 169, 91, 7, ?)",
                 {empleado, QStringLiteral("NOMBRE %1").arg(i), QStringLiteral("APELLIDO PRIMERO SEGUNDO %1").arg(i),
                  QStringLiteral("CALLE %1 # 1-20").arg(i), QStringLiteral("empleado%1@ide.example").arg(i)});
        Ejecutar(q, "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, FEC_DEJA, FEC_REVI, FEC_RESO, "
                    "RES_DEJA, RMT_NIVE) VALUES (1, ?, ?, 'R', '2026-06-30 00:00:00', '2025-07-01 00:00:00', "
                    "'2026-06-15 00:00:00', '0610', 5)",
                 {empleado, contrato});
        for (int c : kConceptos)
            Ejecutar(q, "INSERT INTO NM_ACUMU (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, CAN_ACUM, VAL_ACUM, FEC_ACUM, "
                        "FEC_INIC, TIP_NOMI) VALUES (1, ?, ?, ?, 1, ?, '2026-06-30 00:00:00', '2026-06-01 00:00:00', 'D')",
                     {empleado, contrato, c, 1000.0 + c});
        Ejecutar(q, "INSERT INTO NM_VACAC (COD_EMPR, COD_EMPL, NRO_CONT, SEC_EMPL, FEC_CAU1, FEC_CAU2, TIP_LIQU, "
                    "NUM_RESO, FEC_RESO) VALUES (1, ?, ?, 1, '2025-07-01 00:00:00', '2026-06-30 00:00:00', 'D', '0700', "
                    "'2026-07-02 00:00:00')",
                 {empleado, contrato});
        Ejecutar(q, "INSERT INTO NM_CESAN (COD_EMPR, COD_EMPL, NRO_CONT, DIA_TRAB, DIA_NOTR, FEC_CESA, RMT_CESA) "
                    "VALUES (1, ?, ?, 360, 0, '2026-06-20 00:00:00', 1)",
                 {empleado, contrato});
        for (int c : kBases)
            Ejecutar(q, "INSERT INTO NM_BASES (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, VAL_BASE, COD_PROT, PRO_CESO, "
                        "FEC_BASE, FEC_LIQU, OBS_ERVA) VALUES (1, ?, ?, ?, ?, 30, 'C', '2026-06-20 00:00:00', "
                        "'2026-06-20 00:00:00', 'BASE LIQUIDACION DEFINITIVA')",
                     {empleado, contrato, c, 100.0 * c});
    }
    d.commit();
}

void CrearArchivo(const QString& ruta, int contratos) {
    db::Connection conn(db::ConnectionProfile::SQLite(ruta));
    QSqlDatabase d = conn.database();
    CrearBase(d, zdemo::Dialect::Sqlite, contratos);
}

// The engine, the workspace and the report set over `server`, set for a June
// run of option 14 with template 15 over the first `contratos` leavers.
struct Sesion {
    Sesion(appsrv::IAppServer& server, bool institucion, int contratos) {
        znbench::AbrirEspacio(server, institucion);
        TDtmNmVexla& e = *DtmNmVexla;
        e.gDtFecInic = rtl::EncodeDate(2026, 6, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 6, 30);
        e.gInNroReso = 500;
        FrmNmVexla->CmbOpcRepo->setCurrentIndex(14);
        FrmNmVexla->EdtCodDocu->setText(QStringLiteral("15"));
        PClientDataSet& s = *e.QryNmVexla;
        s.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL <= %1 ORDER BY COD_EMPL")
                             .arg(qlonglong(kPrimerEmpleado) + contratos));
        s.Open();
    }
    ~Sesion() {
        znbench::CerrarEspacio();
        gBoVesk = false;
    }
    void Casillas(bool pdf, bool correo, const QString& carpeta) {
        FrmNmVexla->chkPdf->setChecked(pdf);
        FrmNmVexla->ChkEnvMail->setChecked(correo);
        DtmNmVexla->gStRutArch = carpeta;
        QDir().mkpath(carpeta);
    }
};

double Cronometrar(const std::function<void()>& f) {
    QElapsedTimer reloj;
    reloj.start();
    f();
    return reloj.nsecsElapsed() / 1e6;
}

// The processor time of this process, in milliseconds: unlike the clock on the
// wall it does not count what other programs of a busy machine take.
double ProcesadorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// ProcLiqDe `corridas` times; the median in milliseconds and the headers it made.
double MedianaLiqDe(appsrv::IAppServer& server, int contratos, int corridas, int& encabezados) {
    std::vector<double> t;
    for (int r = 0; r < corridas; ++r) {
        Sesion s(server, true, contratos);
        t.push_back(Cronometrar([] { DtmNmVexla->ProcLiqDe(); }));
        encabezados = DtmNmVexla->CdsLiqDe->RecordCount();
    }
    return znbench::Mediana(t);
}

// The mail function of the server, as the host registers it, writing to `correo`.
class CorreoRegistrado {
public:
    CorreoRegistrado(appsrv::IAppServer& server, const QString& correo)
        : m_mail(correo, smtp::Address{QString(), QStringLiteral("gh@ide.example")}, QString()) {
        QDir().mkpath(correo);
        RegisterRemoteFunction(QStringLiteral("EnvioCorreo"),
                               [&server, this](const rtl::VariantArray& p, rtl::Variant& r, QString& err) {
                                   return EnvioCorreo(server, m_mail, p, r, err);
                               });
    }
    ~CorreoRegistrado() { UnregisterRemoteFunction(QStringLiteral("EnvioCorreo")); }

private:
    TDropFolderMail m_mail;
};

// The child: the PDFs of the first n contracts into `carpeta`, nothing mailed.
int Hijo(const QString& base, const QString& carpeta, int contratos) {
    QTemporaryDir raiz;
    os::SetRoot(raiz.path());
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs scoped(dialogos);
    os::RecordingFileViewer visor;
    os::ScopedFileViewer instalado(visor);
    db::Connection conn(db::ConnectionProfile::SQLite(base));
    std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, raiz.filePath("store"));
    Sesion s(*server, false, contratos);
    s.Casillas(true, false, carpeta);
    DtmNmVexla->ProcLiqDeEst();
    return QDir(carpeta).entryList(QDir::Files).size() == contratos ? 0 : 1;
}

// ProcLiqDe over each size, on the SQLite file and, when ZN_TEST_PG names a
// server, on PostgreSQL.
void TablaLiqDe(appsrv::IAppServer& server, const QList<int>& resoluciones, int corridas, const QTemporaryDir& dir) {
    std::printf("consolidated settlement, ProcLiqDe (40 accruals, 5 bases per contract, median of %d)\n", corridas);
    std::printf("%-12s %10s %10s %12s %12s\n", "database", "contracts", "headers", "time (ms)", "time ratio");
    auto tabla = [&](const char* nombre, appsrv::IAppServer& s, int n, double& referencia) {
        int encabezados = 0;
        const double ms = MedianaLiqDe(s, n, corridas, encabezados);
        if (referencia == 0)
            referencia = ms;
        std::printf("%-12s %10d %10d %12.1f %12.2f\n", nombre, n, encabezados, ms, ms / referencia);
    };
    double referencia = 0;
    for (int n : resoluciones)
        tabla("SQLite file", server, n, referencia);
    const QString pg = qEnvironmentVariable("ZN_TEST_PG");
    if (pg.isEmpty()) {
        std::printf("%-12s (ZN_TEST_PG is not set)\n", "PostgreSQL");
        return;
    }
    znbench::EsquemaPostgres esquema(pg, QStringLiteral("b_liqde"));
    QSqlDatabase d = esquema.conn.database();
    CrearBase(d, zdemo::Dialect::Postgres, *std::max_element(resoluciones.begin(), resoluciones.end()));
    std::unique_ptr<appsrv::IAppServer> spg = appsrv::CreateLocalServer(esquema.conn, dir.filePath("store-pg"));
    double refPg = 0;
    for (int n : resoluciones)
        tabla("PostgreSQL", *spg, n, refPg);
}

// ProcLiqDeEst keeping, uploading and mailing the PDFs of each size.
void TablaLiqDeEst(db::Connection& conn, const QList<int>& documentos, int corridas, const QTemporaryDir& dir) {
    std::printf("per-employee settlement, ProcLiqDeEst: PDF kept, uploaded and mailed to a drop folder "
                "(median of %d)\n",
                corridas);
    std::printf("%10s %12s %14s %14s %10s %16s\n", "documents", "time (ms)", "per doc (ms)", "CPU/doc (ms)", "mails",
                "peak RSS (MB)");
    double porDocumento0 = 0;
    for (int n : documentos) {
        std::vector<double> t, cpu;
        long pico = -1;
        int correos = 0;
        for (int r = 0; r < corridas; ++r) {
            // Every run starts as the first one: its own empty store, and the
            // files of the runs before it left in place until the program
            // ends. A file system that holds back the inodes freed in the
            // last seconds makes every file a run creates cost more after the
            // thousands of a former run were deleted, or replaced in the store.
            const QString salida = dir.filePath(QStringLiteral("est_%1_%2").arg(n).arg(r));
            std::unique_ptr<appsrv::IAppServer> propio =
                appsrv::CreateLocalServer(conn, salida + QStringLiteral("/store"));
            appsrv::IAppServer& server = *propio;
            CorreoRegistrado correo(server, salida + QStringLiteral("/correo"));
            Sesion s(server, false, n);
            s.Casillas(true, true, salida + QStringLiteral("/pdfs"));
            // What the set-up and the runs before wrote reaches the disk before
            // the clock starts, so that this run's own writes wait for no one.
            ::sync();
            znbench::ReiniciarPico();
            const double cpu0 = ProcesadorMs();
            t.push_back(Cronometrar([] { DtmNmVexla->ProcLiqDeEst(); }));
            cpu.push_back(ProcesadorMs() - cpu0);
            pico = std::max(pico, znbench::PicoKb());
            correos = QDir(salida + QStringLiteral("/correo")).entryList(QDir::Files).size();
        }
        const double ms = znbench::Mediana(t);
        if (porDocumento0 == 0)
            porDocumento0 = ms / n;
        std::printf("%10d %12.1f %14.2f %14.2f %10d %16.1f   (per-doc ratio %.2f)\n", n, ms, ms / n,
                    znbench::Mediana(cpu) / n, correos, pico / 1024.0, ms / n / porDocumento0);
    }
}

// The first `comparados` documents as PDFs by this program's child and from
// RTF by LibreOffice, both as whole processes.
void CompararLibreOffice(appsrv::IAppServer& server, const QString& archivo, int comparados, int corridas,
                         const QTemporaryDir& dir) {
    std::printf("%d documents as PDFs, whole processes timed from start to exit (median of %d)\n", comparados,
                corridas);
    znbench::Soffice lo(dir.filePath(QStringLiteral("soffice")));
    if (!lo.Disponible()) {
        std::printf("LibreOffice: soffice is not installed\n");
        return;
    }
    // The same documents as the loader fills them, one RTF each.
    QStringList rtfs;
    {
        Sesion s(server, false, comparados);
        s.Casillas(false, false, dir.filePath(QStringLiteral("nada")));
        DtmNmVexla->ProcLiqDeEst();
        PClientDataSet& doc = *DtmNmVexla->CdsDocPlan;
        QDir().mkpath(dir.filePath(QStringLiteral("soffice/rtf")));
        int k = 0;
        for (doc.First(); !doc.Eof(); doc.Next()) {
            const QString ruta = dir.filePath(QStringLiteral("soffice/rtf/doc%1.rtf").arg(++k));
            if (!znbench::Escribir(ruta, doc.FieldByName("TEX_DOCU").AsString().toLatin1()))
                throw rtl::Exception(QStringLiteral("cannot write ") + ruta);
            rtfs << ruta;
        }
    }
    std::vector<double> propio, ajeno;
    const QString carpeta = dir.filePath(QStringLiteral("hijo"));
    if (rtfs.isEmpty() || !lo.Preparar(rtfs.first()))
        throw rtl::Exception(QStringLiteral("soffice cannot convert the documents"));
    for (int r = 0; r < corridas; ++r) {
        QDir(carpeta).removeRecursively();
        ::sync();
        propio.push_back(znbench::ProcesoMs(znbench::EstePrograma(),
                                            {znbench::kHijo, archivo, carpeta, QString::number(comparados)}));
        ajeno.push_back(lo.ConvertirMs(rtfs));
    }
    if (*std::min_element(propio.begin(), propio.end()) < 0 || *std::min_element(ajeno.begin(), ajeno.end()) < 0)
        throw rtl::Exception(QStringLiteral("a timed process failed"));
    const double a = znbench::Mediana(propio), b = znbench::Mediana(ajeno);
    std::printf("%-22s %12s %14s\n", "", "time (ms)", "docs per s");
    std::printf("%-22s %12.1f %14.1f\n", "this module", a, comparados * 1000 / a);
    std::printf("%-22s %12.1f %14.1f\n", "LibreOffice (RTF)", b, comparados * 1000 / b);
    std::printf("throughput ratio %.1f\n", b / a);
}

} // namespace

int main(int argc, char** argv) {
    os::KeepLargeBlocks();  // as the host does
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    if (argc == 5 && QLatin1String(argv[1]) == QLatin1String(znbench::kHijo)) {
        try {
            return Hijo(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
        } catch (const rtl::Exception& e) {
            std::fprintf(stderr, "bench_liqde: %s\n", qPrintable(e.message()));
            return 1;
        }
    }
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--base")) {
        try {
            CrearArchivo(QString::fromLocal8Bit(argv[2]), std::max(1, std::atoi(argv[3])));
            return 0;
        } catch (const rtl::Exception& e) {
            std::fprintf(stderr, "bench_liqde: %s\n", qPrintable(e.message()));
            return 1;
        }
    }
    bool completo = false;
    bool soloEst = false;
    int corridas = 3;
    QList<int> documentos;
    for (int i = 1; i < argc; ++i) {
        const QLatin1String a(argv[i]);
        if (a == QLatin1String("--full"))
            completo = true;
        else if (a == QLatin1String("--solo-est"))
            soloEst = true;
        else if (a == QLatin1String("--runs") && i + 1 < argc)
            corridas = std::max(1, std::atoi(argv[++i]));
        else if (a == QLatin1String("--docs") && i + 1 < argc)
            for (const QString& n : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts))
                documentos << std::max(1, n.toInt());
    }
    const QList<int> resoluciones = completo ? QList<int>{500, 1000} : QList<int>{50, 100};
    if (documentos.isEmpty())
        documentos = completo ? QList<int>{200, 1000} : QList<int>{20, 100};
    const int comparados = completo ? 50 : 10;
    int mayor = *std::max_element(documentos.begin(), documentos.end());
    if (!soloEst)
        mayor = std::max({mayor, resoluciones.last(), comparados});

    QTemporaryDir dir;
    os::SetRoot(dir.path());
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs scoped(dialogos);
    os::RecordingFileViewer visor;
    os::ScopedFileViewer instalado(visor);
    try {
        const QString archivo = dir.filePath(QStringLiteral("liqde.sqlite"));
        CrearArchivo(archivo, mayor);
        db::Connection conn(db::ConnectionProfile::SQLite(archivo));
        std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, dir.filePath("store"));
        if (!soloEst) {
            TablaLiqDe(*server, resoluciones, corridas, dir);
            std::printf("\n");
        }
        TablaLiqDeEst(conn, documentos, corridas, dir);
        if (!soloEst) {
            std::printf("\n");
            CompararLibreOffice(*server, archivo, comparados, corridas, dir);
        }
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "bench_liqde: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
