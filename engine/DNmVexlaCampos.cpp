// The data sets behind the workspace's coded parameters (document, protocol and
// the four signers).
#include "DNmVexla.h"

namespace {

const char* const kSqlNmTprot = "SELECT NOM_PROT FROM NM_TPROT WHERE COD_EMPR = :P_COD_EMPR AND COD_PROT = :P_COD_PROT";
const char* const kSqlLinDocu =
    "SELECT COD_TREP, COD_PROF FROM NM_PACAD WHERE COD_EMPR = :P_COD_EMPR AND COD_TREP = :P_COD_TREP";
const char* const kSqlLinProt = "SELECT COD_PROT FROM NM_TPROT WHERE COD_EMPR = :P_COD_EMPR AND COD_PROT = :P_COD_PROT";
const char* const kSqlLinEmpl = "SELECT COD_EMPL FROM BI_EMPLE WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL";
// The join is an inner one: a signer in WF_NEFIR with no BI_EMPLE row of the same company and code
// yields no row at all, not a row with empty names.
const char* const kSqlWfNefir =
    "SELECT F.COD_EMPL, E.NOM_EMPL, E.APE_EMPL, F.NOM_FIRM FROM WF_NEFIR F, BI_EMPLE E "
    "WHERE E.COD_EMPR = F.COD_EMPR AND E.COD_EMPL = F.COD_EMPL "
    "AND F.COD_EMPR = :P_COD_EMPR AND F.COD_EMPL = :P_COD_EMPL";

} // namespace

// The queries are made before the data sources because each source takes the pointer its query
// member holds at that moment; a source built ahead of its query would not follow the later
// assignment.
bool TDtmNmVexla::CrearConsultasEspacio() {
    // The module is passed as the Qt parent of each source, so the sources are destroyed with it
    // and need no delete of their own.
    auto fuente = [this](const char* name, PDataSet* ds) {
        auto* s = new PDataSource(this);
        s->setObjectName(QString::fromLatin1(name));
        s->SetDataSet(ds);
        return s;
    };
    // The four signers share one statement but not one data set, so each keeps its own parameters
    // and its own current row.
    const QString empleado = QString::fromLatin1(kSqlLinEmpl);
    QryNmTprot = NuevaConsulta("QryNmTprot", QString::fromLatin1(kSqlNmTprot));
    QryNmbDocu = NuevaConsulta("QryNmbDocu");
    QryLinDocu = NuevaConsulta("QryLinDocu", QString::fromLatin1(kSqlLinDocu));
    QryLinProt = NuevaConsulta("QryLinProt", QString::fromLatin1(kSqlLinProt));
    QryLinDire = NuevaConsulta("QryLinDire", empleado);
    QryLinProy = NuevaConsulta("QryLinProy", empleado);
    QryLinRevi = NuevaConsulta("QryLinRevi", empleado);
    QryLinVbno = NuevaConsulta("QryLinVbno", empleado);
    QryWfNefir = NuevaConsulta("QryWfNefir", QString::fromLatin1(kSqlWfNefir));
    DtsLinDocu = fuente("DtsLinDocu", QryLinDocu);
    DtsLinProt = fuente("DtsLinProt", QryLinProt);
    DtsLinDire = fuente("DtsLinDire", QryLinDire);
    DtsLinProy = fuente("DtsLinProy", QryLinProy);
    DtsLinRevi = fuente("DtsLinRevi", QryLinRevi);
    DtsLinVbno = fuente("DtsLinVbno", QryLinVbno);
    // The annex data set comes with the template loader, after this.
    DtsAnexos = fuente("DtsAnexos", nullptr);
    return true;
}
