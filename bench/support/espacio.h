#pragma once
// The workspace as the host makes it for the benchmarks that drive its window:
// the session's globals for company 1 and user ADMIN, then the engine, the
// report set and the window on `server`; CerrarEspacio frees them in unload order.
#include <QLineEdit>

#include "DNmVexla.h"
#include "DReporte.h"
#include "UNmVexla.h"
#include "appserver/appserver.h"
#include "parareport/Upararep.h"

namespace znbench {

inline TFrmNmVexla& AbrirEspacio(appsrv::IAppServer& server, bool institucion)
{
    SetSessionAppServer(&server);
    ApplicationTag() = 1;
    gStCodiEmpr = QStringLiteral("1");
    gStCodiUsua = QStringLiteral("ADMIN");
    gBoVesk = institucion;
    DtmNmVexla = new TDtmNmVexla();
    DtmReporte = new TDtmReporte();
    FrmNmVexla = new TFrmNmVexla();
    DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
    return *FrmNmVexla;
}

// The signers and the issuer every benchmark run names.
inline void Firmantes(TFrmNmVexla& w)
{
    w.EdtExpReso->setText(QStringLiteral("EL DIRECTOR GENERAL"));
    w.EdtIdentSubDire->setText(QStringLiteral("1"));
    w.EdtNomSubDire->setText(QStringLiteral("HERNANDO"));
    w.EdtApeSubDire->setText(QStringLiteral("SALCEDO RUIZ"));
    w.EdtCarFirm->setText(QStringLiteral("DIRECTOR GENERAL"));
}

// On screen with its selection grid, as the user has it, every contract of
// company 1 selected.
inline void MostrarConSeleccion(TFrmNmVexla& w)
{
    w.DtsFrm->SetDataSet(DtmNmVexla->QryNmVexla);
    w.resize(1000, 700);
    w.show();
    PClientDataSet& seleccion = *DtmNmVexla->QryNmVexla;
    seleccion.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL"));
    seleccion.Open();
}

inline void CerrarEspacio()
{
    delete FrmNmVexla;
    FrmNmVexla = nullptr;
    delete DtmReporte;
    DtmReporte = nullptr;
    delete DtmNmVexla;
    DtmNmVexla = nullptr;
    SetSessionAppServer(nullptr);
}

} // namespace znbench
