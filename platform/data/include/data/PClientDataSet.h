#pragma once
// A client data set: rows from a provider of the application server, or an
// in-memory buffer when no server is attached.
#include <QString>
#include "data/PDataSet.h"
#include "data/PParams.h"

class PClientDataSet : public PDataSet {
    Q_OBJECT
public:
    explicit PClientDataSet(QObject* parent = nullptr);
    explicit PClientDataSet(const QString& name, QObject* parent = nullptr);

    PRowSource* RemoteServer() const { return m_server; }
    void SetRemoteServer(PRowSource* server) { m_server = server; }
    const QString& ProviderName() const { return m_provider; }
    void SetProviderName(const QString& name) { m_provider = name; }
    const QString& CommandText() const { return m_commandText; }
    // Re-creates Params from the text's markers; parameters that stay keep their values.
    void SetCommandText(const QString& text);
    PParams& Params() { return m_params; }
    const PParams& Params() const { return m_params; }
    // Tells `server` (the data set's own when null) that the data set will
    // soon be opened with the parameters as `bind` leaves a copy of them
    // (PRowSource::Announce); its own parameters do not change. True when the
    // server started the fetch.
    bool Announce(const std::function<void(PParams&)>& bind, PRowSource* server = nullptr) const;

protected:
    std::optional<PResultSet> FetchRows() override;

private:
    PRowSource* m_server = nullptr;
    QString m_provider;
    QString m_commandText;
    PParams m_params;
};
