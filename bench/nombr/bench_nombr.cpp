// bench_nombr [--runs N] [positions ...]
//
// The appointment run (option 3) with "Enviar Correo" as the run command calls
// it, over `positions` staff-plan positions (100 and 200 by default): for each
// one its document, its PDF in the work folder and its mail, sent over STARTTLS
// with authentication to a loopback SMTP server (Debian's aiosmtpd, with a
// throw-away certificate authority). The 800 ms pause after each mail goes to a
// recording sleeper, so the figure is the module's own work and the mail
// exchange. Reports the median of N runs (3 by default) per position, the ratio
// per position between the sizes (flat means near 1) and the peak memory.
// Target: under 150 ms a position.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "DNmVexla.h"
#include "DReporte.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "benchsupport.h"
#include "../support/espacio.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/clock.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/inifile.h"
#include "rtl/sysutils.h"
#include "smtp/smtpserver.h"
#include "ui/scripteddialogs.h"

namespace {

constexpr int kPrimerPuesto = 5000;

// `cuantos` more positions, held by the demo's employees that hold a position
// (1 to 49) and have a mailbox (all but 16 and 17).
void AgregarPuestos(db::Connection& conn, int cuantos) {
    QSqlDatabase d = conn.database();
    QSqlQuery q(d);
    d.transaction();
    int hechos = 0;
    for (int k = 0; hechos < cuantos && k < 10 * cuantos + 100; ++k) {
        const int empleado = 1 + k % 49;
        if (empleado == 16 || empleado == 17)
            continue; // without a mailbox: no mail to time
        q.prepare(QStringLiteral(
            "INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_EMPL, COD_RTEM, COD_CARG, COD_ARBO, IDE_ARBO, COD_NIV1, "
            "COD_NIV2, COD_NIV3, RMT_NIVE, NUM_ROLE, COD_ESCA, TIP_MANO, TIP_CARG, COD_CCOS, OCU_CONV, NIV_RESP, "
            "COD_TIPO, TIP_VINC) SELECT COD_EMPR, ?, COD_EMPL, NULL, COD_CARG, COD_ARBO, IDE_ARBO, COD_NIV1, "
            "COD_NIV2, COD_NIV3, RMT_NIVE, NUM_ROLE, COD_ESCA, TIP_MANO, TIP_CARG, COD_CCOS, OCU_CONV, NIV_RESP, "
            "COD_TIPO, TIP_VINC FROM AC_PLANT WHERE COD_EMPR = 1 AND COD_EMPL = ? LIMIT 1"));
        q.addBindValue(kPrimerPuesto + hechos);
        q.addBindValue(79100000.0 + empleado);
        if (q.exec() && q.numRowsAffected() == 1)
            ++hechos;
    }
    q.exec(QStringLiteral("UPDATE GN_USUAR SET PAS_MBOX = 'clave' WHERE COD_USUA = 'ADMIN'"));
    d.commit();
}

int Contar(db::Connection& conn, int desde, int hasta) {
    QSqlQuery q(conn.database());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM AC_PLANT WHERE COD_EMPR = 1 AND RMT_PLAN BETWEEN ? AND ?"));
    q.addBindValue(desde);
    q.addBindValue(hasta);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// One run over the positions [desde, hasta]: milliseconds, or -1 on a failure.
double Correr(TFrmNmVexla& w, int desde, int hasta, ui::ScriptedDialogs& dialogos) {
    w.CmbOpcRepo->setCurrentIndex(3);
    w.CmbOpcRepoClick(w.CmbOpcRepo);
    w.EdtCodDocu->setText("4");
    w.EdtCodDocuExit(w.EdtCodDocu);
    w.EdtNroReso->setText("1450");
    w.EdtSecEmpl->setText("100");
    w.EdtExpReso->setText(QStringLiteral("EL DIRECTOR GENERAL"));
    w.EdtIdentSubDire->setText("79100001");
    w.EdtIdentSubDireExit(w.EdtIdentSubDire);
    w.ChkEnvMail->setChecked(true);
    w.DBQbePlant->Ejecutar({{"RMT_PLAN", "Entre", QString::number(desde), QString::number(hasta)}});
    dialogos.clear();
    QElapsedTimer reloj;
    reloj.start();
    w.BitBtnGenerar->click();
    const double ms = reloj.nsecsElapsed() / 1e6;
    if (!dialogos.errors().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialogos.errors().join('\n')));
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    int corridas = 3;
    std::vector<int> tamanos;
    for (int i = 1; i < argc; ++i) {
        if (QString(argv[i]) == "--runs" && i + 1 < argc)
            corridas = std::max(1, std::atoi(argv[++i]));
        else
            tamanos.push_back(std::atoi(argv[i]));
    }
    if (tamanos.empty())
        tamanos = {100, 200};

    if (!zntest::TestSmtpServer::Available()) {
        std::fprintf(stderr, "python3-aiosmtpd is missing (/usr/bin/python3 -m aiosmtpd)\n");
        return 1;
    }
    zntest::TestCertificates ca;
    zntest::TestSmtpServer smtp;
    if (!ca.Make() || !smtp.Start({"starttls", "localhost", "nomina@ide.example", "clave", 0}, &ca)) {
        std::fprintf(stderr, "cannot start the loopback SMTP server\n");
        return 1;
    }

    QTemporaryDir tmp;
    const QString raiz = tmp.filePath("zorvan");
    os::SetRoot(raiz);
    zdemo::InstallDemoRoot(raiz);
    rtl::TIniFile ini(os::MapPath("C:\\Zorvan\\Version\\Textos.ini"));
    ini.WriteString("CORREO", "SERVIDOR", "localhost");
    ini.WriteString("CORREO", "PORT", QString::number(smtp.Port()));
    ini.WriteString("CORREO", "USETLS", "S");
    ini.WriteString("CORREO", "USEAEXCHANGE", "N");
    ini.WriteString("CORREO", "CAFILE", ca.Path("ca.pem"));

    const QString archivo = tmp.filePath("demo.sqlite");
    zdemo::BuildSqliteDemo(archivo, true);
    db::Connection conn(db::ConnectionProfile::SQLite(archivo));
    int mayor = 0;
    for (int n : tamanos)
        mayor = std::max(mayor, n);
    AgregarPuestos(conn, mayor);
    auto servidor = appsrv::CreateLocalServer(conn, tmp.filePath("store"));

    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs conDialogos(dialogos);
    os::RecordingSleeper pausas;
    os::ScopedSleeper conPausas(pausas);
    znbench::AbrirEspacio(*servidor, gBoVesk);
    FrmNmVexla->FormCreate();

    std::printf("appointment run with PDF and STARTTLS+AUTH mail, sleeper stubbed (median of %d)\n", corridas);
    double primero = 0;
    for (int n : tamanos) {
        const int hasta = kPrimerPuesto + n - 1;
        if (Contar(conn, kPrimerPuesto, hasta) != n) {
            std::fprintf(stderr, "the demo gave fewer positions than %d\n", n);
            return 1;
        }
        std::vector<double> ms;
        for (int r = 0; r < corridas; ++r) {
            const double t = Correr(*FrmNmVexla, kPrimerPuesto, hasta, dialogos);
            if (t < 0)
                return 1;
            ms.push_back(t / n);
        }
        const double porPuesto = znbench::Mediana(ms);
        if (primero == 0)
            primero = porPuesto;
        std::printf("  %4d positions: %7.1f ms a position (ratio to the first size %.2f), %d mails so far,"
                    " peak %ld MB\n",
                    n, porPuesto, porPuesto / primero, smtp.MailCount(), znbench::PeakRssKb() / 1024);
    }
    std::printf("target: under 150 ms a position, flat\n");
    znbench::CerrarEspacio();
    return 0;
}
