#include "data/PClientDataSet.h"

PClientDataSet::PClientDataSet(QObject* parent) : PDataSet(parent), m_params(this) {}

PClientDataSet::PClientDataSet(const QString& name, QObject* parent) : PDataSet(name, parent), m_params(this) {}

void PClientDataSet::SetCommandText(const QString& text)
{
    m_commandText = text;
    m_params.ParseCommandText(text);
}

bool PClientDataSet::Announce(const std::function<void(PParams&)>& bind, PRowSource* server) const
{
    PRowSource* to = server ? server : m_server;
    if (!to || m_provider.isEmpty())
        return false;
    PParams params(this);
    params.Assign(m_params);
    bind(params);
    return to->Announce(m_provider, m_commandText, params.ToValues());
}

std::optional<PResultSet> PClientDataSet::FetchRows()
{
    if (!m_server && m_provider.isEmpty())
        return std::nullopt;
    if (!m_server || m_provider.isEmpty())
        Fail(QStringLiteral("Missing data provider or data packet"));
    return m_server->Fetch(m_provider, m_commandText, m_params.ToValues());
}
