#pragma once
// The workspace's remote-server connection: data sets fetch through it and the
// module calls the server object's methods on AppServer().
#include <QString>
#include "appserver/appserver.h"

class PDCOMConnection : public PRowSource {
public:
    PDCOMConnection() = default;

    void SetAppServer(appsrv::IAppServer* server) { m_server = server; }
    // The server object; throws rtl::EDatabaseError("Conexión al servidor de aplicaciones no establecida")
    // when none is attached.
    appsrv::IAppServer& AppServer() const;
    bool Connected() const { return m_server != nullptr; }

    QString ServerName;
    QString ServerGUID;

    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override;
    // The server's (nothing without one).
    bool SendsAhead() const override { return m_server && m_server->SendsAhead(); }
    bool Announce(const QString& providerName, const QString& commandText,
                  const QVector<PParamValue>& params) override {
        return m_server && m_server->Announce(providerName, commandText, params);
    }
    int Announced() const override { return m_server ? m_server->Announced() : 0; }

private:
    appsrv::IAppServer* m_server = nullptr;
};
