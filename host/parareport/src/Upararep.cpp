/*
 * Holds the session's state: plain globals, a parameter list owned by a private holder with
 * gSlParams as its bare view, and the company and server behind accessors.
 */
#include "parareport/Upararep.h"

#include <memory>

QString gStProtocolo;
QString gStAliasCnx;
QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QStringList* gSlParams = nullptr;
QString gStVersionCliente;
QString gStFechaCliente;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;

QString gStNombProg;

QString gStCodiUsua;
QString gStPassUsua;
QString gStCodiEmpr;
QString gStTipoUsuario;
bool gBoUsuaAudi = false;

namespace {
std::unique_ptr<QStringList>& ParamsHolder() {
    static std::unique_ptr<QStringList> holder;
    return holder;
}
appsrv::IAppServer* g_appServer = nullptr;
} // namespace

QStringList* NewParamsList() {
    // Frees the previous list, so pointers kept from an earlier call are dead from here on.
    ParamsHolder() = std::make_unique<QStringList>();
    gSlParams = ParamsHolder().get();
    return gSlParams;
}

int& ApplicationTag() {
    static int tag = 0;
    return tag;
}

// Stores the pointer alone; it must be reset before the server is destroyed.
void SetSessionAppServer(appsrv::IAppServer* server) { g_appServer = server; }
appsrv::IAppServer* SessionAppServer() { return g_appServer; }
