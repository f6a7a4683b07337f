// bench_horex [--runs N] [contracts ...]
//
// An overtime run as the user makes it: the workspace window on an offscreen
// screen with its selection grid, over a file SQLite database, `contracts`
// selected contracts (1,000 and 10,000 by default) with five qualifying
// accruals each, timed from "&Procesar" to the posted document row, best of N
// runs (3 by default). The database of each size is built
// beforehand and is not timed. Peak memory is the process's peak resident set,
// reset before each run (/proc/self/clear_refs), so each size reports its own.
// The first size is the reference of the ratios.
#include <QApplication>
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
#include <memory>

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

void Ejecutar(QSqlQuery& q, const QString& sql, const QVariantList& valores) {
    if (!q.prepare(sql))
        throw rtl::EDatabaseError(sql);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw rtl::EDatabaseError(sql);
}

// The catalogues the contract driver and the accrual query name things from,
// `contratos` contracts of company 1 and five December overtime accruals each.
void CrearBase(const QString& archivo, int contratos) {
    db::Connection conn(db::ConnectionProfile::SQLite(archivo));
    QSqlDatabase d = conn.database();
    zdemo::ApplySchema(d, zdemo::Dialect::Sqlite);
    d.transaction();
    QSqlQuery q(d);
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
    d.commit();
}

// Peak resident set in kB since the last reset.
long PicoKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool ReiniciarPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Medida {
    int contratos = 0;
    double ms = 0;
    long picoKb = 0;
    int filas = 0;
};

// One run through the window, from "&Procesar" to the posted document row.
Medida Correr(const QString& archivo, int contratos) {
    db::Connection conn(db::ConnectionProfile::SQLite(archivo));
    QTemporaryDir almacen;
    std::unique_ptr<appsrv::IAppServer> server = appsrv::CreateLocalServer(conn, almacen.path());
    SetSessionAppServer(server.get());
    ApplicationTag() = 1;
    gStCodiEmpr = QStringLiteral("1");
    gStCodiUsua = QStringLiteral("ADMIN");
    gBoVesk = false;

    DtmNmVexla = new TDtmNmVexla();
    DtmReporte = new TDtmReporte();
    FrmNmVexla = new TFrmNmVexla();
    DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
    TFrmNmVexla& w = *FrmNmVexla;

    w.CmbOpcRepo->setCurrentIndex(0);
    w.CmbOpcRepoClick(w.CmbOpcRepo);
    w.EdtCodDocu->setText(QStringLiteral("1"));
    w.EdtCodProt->setText(QStringLiteral("10"));
    w.EdtNroReso->setText(QStringLiteral("120"));
    w.EdtFecInic->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 1)));
    w.EdtFecFina->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 31)));
    w.EdtFecPago->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 31)));
    w.EdtFecProc->setText(rtl::DateToStr(rtl::EncodeDate(2026, 12, 20)));
    w.EdtExpReso->setText(QStringLiteral("EL DIRECTOR GENERAL"));
    w.EdtIdentSubDire->setText(QStringLiteral("1"));
    w.EdtNomSubDire->setText(QStringLiteral("HERNANDO"));
    w.EdtApeSubDire->setText(QStringLiteral("SALCEDO RUIZ"));
    w.EdtCarFirm->setText(QStringLiteral("DIRECTOR GENERAL"));

    // On screen with its selection grid, as the user has it.
    w.DtsFrm->SetDataSet(DtmNmVexla->QryNmVexla);
    w.resize(1000, 700);
    w.show();
    PClientDataSet& seleccion = *DtmNmVexla->QryNmVexla;
    seleccion.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL"));
    seleccion.Open();
    const int documentos = DtmNmVexla->CdsDocPlan->RecordCount();

    Medida m;
    m.contratos = contratos;
    ReiniciarPico();
    QElapsedTimer reloj;
    reloj.start();
    w.BitBtnGenerarClick(w.BitBtnGenerar);
    m.ms = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    m.picoKb = PicoKb();
    m.filas = DtmNmVexla->CdsHorEx->RecordCount();
    if (DtmNmVexla->CdsDocPlan->RecordCount() != documentos + 1)
        throw rtl::Exception(QStringLiteral("no document row was posted"));

    delete FrmNmVexla;
    FrmNmVexla = nullptr;
    delete DtmReporte;
    DtmReporte = nullptr;
    delete DtmNmVexla;
    DtmNmVexla = nullptr;
    SetSessionAppServer(nullptr);
    return m;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> tamanos;
    int corridas = 3;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--runs") && i + 1 < argc)
            corridas = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else
            tamanos << a.toInt();
    }
    if (tamanos.isEmpty())
        tamanos = {1000, 10000};

    QTemporaryDir dir;
    os::SetRoot(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Tolm/nm/wrk")); // where the signers are remembered
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);

    try {
        QList<Medida> medidas;
        for (int n : tamanos) {
            const QString archivo = dir.filePath(QStringLiteral("horex_%1.sqlite").arg(n));
            CrearBase(archivo, n);
            Medida mejor;
            for (int r = 0; r < corridas; ++r) {
                const Medida m = Correr(archivo, n);
                if (r == 0 || m.ms < mejor.ms)
                    mejor = Medida{m.contratos, m.ms, std::max(m.picoKb, mejor.picoKb), m.filas};
                else
                    mejor.picoKb = std::max(mejor.picoKb, m.picoKb);
            }
            medidas << mejor;
        }
        const bool picoPropio = ReiniciarPico();
        std::printf("overtime run, \"Procesar\" to the posted document row (%d accruals per contract, best of %d)\n",
                    kAcumuladosPorContrato, corridas);
        std::printf("%10s %10s %12s %14s %12s\n", "contracts", "rows", "time (ms)", "peak RSS (MB)", "time ratio");
        for (const Medida& m : medidas)
            std::printf("%10d %10d %12.1f %14.1f %12.2f\n", m.contratos, m.filas, m.ms, m.picoKb / 1024.0,
                        m.ms / medidas.first().ms);
        if (!picoPropio)
            std::printf("(peak RSS could not be reset: each figure is the process's peak so far)\n");
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "bench_horex: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
