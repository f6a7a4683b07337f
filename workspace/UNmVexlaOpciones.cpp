// The option screen of the workspace and the base statement of the contract selection.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"

namespace {

const char* const kSqlContratos = "SELECT * FROM NM_CONTR";
// Contracts ended (inactive or retired) within the period; the selection fills the dates.
const char* const kSqlContratosRetirados =
    "SELECT * FROM NM_CONTR WHERE IND_ACTI IN ('I', 'R') AND FEC_DEJA BETWEEN :FEC_INIC AND :FEC_FINA";
const char* const kCondicionInicial = "And 1=0";
const int kLiquidacionDefinitiva = 14;
const int kViaticos = 10;

enum class Seleccion { Contratos, Planta, Reclutamiento };

// What an option enables and shows.
struct Pantalla {
    bool datos = false;      // RdGrpTabla enabled
    bool protocolo = false;  // the four protocol controls enabled
    bool numero = true;      // EdtNroReso enabled
    bool periodo = false;    // start and end dates enabled
    bool pago = false;       // payment date enabled
    Seleccion seleccion = Seleccion::Contratos;
    bool secuencia = false;  // LblSecEmpl, EdtSecEmpl shown
    bool word = false;       // CkbExWord shown
    bool correo = false;     // ChkEnvMail shown
    bool cdp = false;        // CDP and PDF controls shown
    bool sinDatos = false;   // RdGrpTabla and the protocol controls hidden
};

Pantalla PantallaDe(int opcion, bool vesk) {
    Pantalla p;
    switch (opcion) {
    case 0:
        p.datos = p.protocolo = p.periodo = p.pago = true;
        p.word = vesk;
        break;
    case 1: case 2:
        p.periodo = true;
        break;
    case 3:
        p.seleccion = Seleccion::Planta;
        p.secuencia = p.correo = true;
        p.word = vesk;
        break;
    case 5: case 6: case 7: case 8: case 9:
        p.pago = p.secuencia = true;
        break;
    case 11:
        break;
    case 12:
        p.datos = p.protocolo = p.pago = true;
        p.numero = false;
        break;
    case kLiquidacionDefinitiva:
        p.datos = p.correo = p.cdp = !vesk;
        p.periodo = true;
        break;
    case 15:
        p.periodo = p.pago = true;
        p.word = vesk;
        break;
    case 17: case 18:
        p.periodo = p.pago = p.sinDatos = true;
        p.seleccion = Seleccion::Reclutamiento;
        break;
    default: // 4, 10, 13, 16
        p.periodo = p.pago = true;
        break;
    }
    return p;
}

void Habilitar(std::initializer_list<QWidget*> ws, bool on) {
    for (QWidget* w : ws)
        w->setEnabled(on);
}

void Mostrar(std::initializer_list<QWidget*> ws, bool on) {
    for (QWidget* w : ws)
        w->setVisible(on);
}

} // namespace

void TFrmNmVexla::CmbOpcRepoClick(QObject*) {
    const Pantalla p = PantallaDe(CmbOpcRepo->currentIndex(), gBoVesk);

    RdGrpTabla->setEnabled(p.datos);
    Habilitar({LblCodProt, EdtCodProt, EdtNmbProt, ZPFldCodProt}, p.protocolo);
    Mostrar({RdGrpTabla, LblCodProt, EdtCodProt, EdtNmbProt, ZPFldCodProt}, !p.sinDatos);
    EdtNroReso->setEnabled(p.numero);
    Habilitar({EdtFecInic, ZnFecInic, EdtFecFina, ZnFecFina}, p.periodo);
    Habilitar({EdtFecPago, ZnFecPago}, p.pago);

    Mostrar({DBGFrm, DBQbe1}, p.seleccion == Seleccion::Contratos);
    Mostrar({DBGFrmPlant, DBQbePlant}, p.seleccion == Seleccion::Planta);
    Mostrar({DBgridRlNopr, ZNDBQbeRlNopr}, p.seleccion == Seleccion::Reclutamiento);
    // The travel allowances are chosen beside the contracts their documents read.
    Mostrar({DBGFrmViaticos, ZNDBQbeViaticos}, CmbOpcRepo->currentIndex() == kViaticos);
    if (p.seleccion == Seleccion::Planta) {
        DBQbePlant->setFixedSize(89, 34);
        DBQbePlant->setFlat(false);
    }
    Mostrar({LblSecEmpl, EdtSecEmpl}, p.secuencia);
    CkbExWord->setVisible(p.word);
    ChkEnvMail->setVisible(p.correo);
    Mostrar({lblNumCdp, EdtNumCdp, lblFEcCdp, EdtFecCdp, ZnFecCdp, lblRutaPdf, EdtRutArch, BitBtn1, chkPdf}, p.cdp);

    // Every option starts from an empty selection.
    for (TZNDBQbe* q : {DBQbe1, DBQbePlant, ZNDBQbeViaticos, ZNDBQbeRlNopr})
        if (PClientDataSet* ds = q->Dataset())
            ds->Close();

    AjustarSql();
}

void TFrmNmVexla::AjustarSql() {
    PClientDataSet& contratos = *DtmNmVexla->QryNmVexla;
    const bool retirados = !gBoVesk && CmbOpcRepo->currentIndex() == kLiquidacionDefinitiva;
    contratos.SetCommandText(QString());
    contratos.SetCommandText(QString::fromLatin1(retirados ? kSqlContratosRetirados : kSqlContratos));
    DBQbe1->Tag = retirados ? 1 : 0;

    DBQbe1->SetDataset(&contratos);
    DBQbe1->Inicializar(gBoUsuaAudi);
    DBQbe1->SetEmpresa(QString::number(ApplicationTag()));
    DBQbe1->SetCondicionInicial(QString::fromLatin1(kCondicionInicial));
    // The staff plan is read, as every selection, in the session company only.
    DBQbePlant->SetEmpresa(QString::number(ApplicationTag()));
}
