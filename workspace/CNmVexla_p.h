#pragma once
// The steps behind the exports, for the module's own use and its tests.
#include <QString>

// Splits the host's parameter string into a new gSlParams and sets gStParHpv
// to the last token that begins with AND in any letter case (empty when none).
void SepararParametros(const QString& parametros);

// The nine load arguments, in the order the host passes them.
struct LoadArgs {
    QString unused, protocolo, alias, servidor, usuario, password, empresa, parametros, versionFecha;
};

// Stores the session, makes the module's objects and answers the workspace's
// native window id. Failures propagate.
quint64 CargarModulo(const LoadArgs& args);
// Makes the five objects, in order; each reference is set before the next is made.
void CrearFormas();
// Frees what CrearFormas made, in unload order; safe to repeat.
void LiberarFormas();
