#pragma once
// Functions the host runs on the module's behalf by name (the base window's
// ExecRemoteFunction). The host registers what it offers, e.g. "EnvioCorreo".
#include <QString>
#include <functional>
#include "rtl/variant.h"

// 0 = done; any other value = failed, with the reason in error.
using RemoteFunction = std::function<int(const rtl::VariantArray& params, rtl::Variant& result, QString& error)>;

// Names compare without regard to letter case; registering a name again replaces it.
void RegisterRemoteFunction(const QString& name, RemoteFunction fn);
void UnregisterRemoteFunction(const QString& name);

// Runs the named function. An unknown name answers -1 with
// "Función remota no registrada: <name>"; a function that throws answers -1
// with the exception's message.
int CallRemoteFunction(const QString& name, const rtl::VariantArray& params, rtl::Variant& result, QString& error);
