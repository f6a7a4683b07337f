#pragma once
// The workspace as the host makes it for the benchmarks that drive its window:
// the session's globals for company 1 and user ADMIN, then the engine, the
// report set and the window on `server`; CerrarEspacio frees them in unload order.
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
