/*
 * Passes each fetch on to the attached application server; going through AppServer() makes a
 * missing server a database error rather than a null dereference.
 */
#include "appserver/PDCOMConnection.h"

#include "rtl/exceptions.h"

appsrv::IAppServer& PDCOMConnection::AppServer() const
{
    if (!m_server)
        throw rtl::EDatabaseError(QStringLiteral("Conexión al servidor de aplicaciones no establecida"));
    return *m_server;
}

PResultSet PDCOMConnection::Fetch(const QString& providerName, const QString& commandText,
                                  const QVector<PParamValue>& params)
{
    return AppServer().Fetch(providerName, commandText, params);
}
