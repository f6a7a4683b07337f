#pragma once
// The host's session: the values the module receives at load, the values the
// host keeps for it, the session company and the session's application server.
// Host and module link this one library, so both see the same globals.
#include <QString>
#include <QStringList>

namespace appsrv { class IAppServer; }

// Written by the module at load.
extern QString gStProtocolo;
extern QString gStAliasCnx;
extern QString gStParSrv;
extern QString gStParUsu;
extern QString gStParPas;
extern QString gStParEmp;
extern QString gStParHpv;
// Tokens of the last non-blank parameter string; see NewParamsList.
extern QStringList* gSlParams;
extern QString gStVersionCliente;
extern QString gStFechaCliente;
extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicKeyToken;

// Written by the workspace start-up.
extern QString gStNombProg;

// Kept by the host, read by the module.
extern QString gStCodiUsua;
extern QString gStPassUsua;
extern QString gStCodiEmpr;
extern QString gStTipoUsuario;
extern bool gBoUsuaAudi;

// A fresh, empty parameter list installed as gSlParams. The session owns every
// list it hands out: the previous one is freed here, the last one at exit, so
// a loader never deletes it.
QStringList* NewParamsList();

// The session company: the integer tag of the application object.
int& ApplicationTag();

// The application server of the session (not owned); nullptr while none is open.
void SetSessionAppServer(appsrv::IAppServer* server);
appsrv::IAppServer* SessionAppServer();
