/*
 * Keeps the registered functions in one table for the process and turns the exceptions they throw
 * into -1 with a text.
 */
#include "parareport/RemoteFunctions.h"

#include <QHash>
#include <exception>
#include "rtl/exceptions.h"

namespace {
QHash<QString, RemoteFunction>& Registry() {
    // Built on first use, so a registration made during static initialisation already finds it.
    static QHash<QString, RemoteFunction> registry;
    return registry;
}
// " envioCorreo " and "EnvioCorreo" both give "ENVIOCORREO", hence one entry.
QString Key(const QString& name) { return name.trimmed().toUpper(); }
} // namespace

void RegisterRemoteFunction(const QString& name, RemoteFunction fn) { Registry().insert(Key(name), std::move(fn)); }

void UnregisterRemoteFunction(const QString& name) { Registry().remove(Key(name)); }

int CallRemoteFunction(const QString& name, const rtl::VariantArray& params, rtl::Variant& result, QString& error) {
    const auto it = Registry().constFind(Key(name));
    if (it == Registry().constEnd()) {
        error = QStringLiteral("Función remota no registrada: %1").arg(name);
        return -1;
    }
    try {
        return it.value()(params, result, error);
    } catch (const rtl::Exception& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Reached after a caught exception; result keeps whatever the function had put there.
    return -1;
}
