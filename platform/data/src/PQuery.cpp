/*
 * Runs a command text over the assigned connection, for rows in FetchRows or for a count of
 * affected rows in ExecSQL. SetSQL comes first, since the parameters are drawn from its text.
 */
#include "data/PQuery.h"

#include "data/PDatabase.h"

PQuery::PQuery(QObject* parent) : PDataSet(parent), m_params(this) {}

PQuery::PQuery(const QString& name, QObject* parent) : PDataSet(name, parent), m_params(this) {}

void PQuery::SetSQL(const QString& text)
{
    m_sql = text;
    m_params.ParseCommandText(text);
}

std::optional<PResultSet> PQuery::FetchRows()
{
    if (!m_connection)
        Fail(QStringLiteral("No connection assigned"));
    if (m_sql.trimmed().isEmpty())
        Fail(QStringLiteral("Command text is empty"));
    return m_connection->Fetch(QString(), m_sql, m_params.ToValues());
}

int PQuery::ExecSQL()
{
    // A missing connection and one that is not a PDatabase both give null here and fail alike.
    auto* database = dynamic_cast<PDatabase*>(m_connection);
    if (!database)
        Fail(QStringLiteral("No connection assigned"));
    if (m_sql.trimmed().isEmpty())
        Fail(QStringLiteral("Command text is empty"));
    m_rowsAffected = database->ExecSQL(m_sql, m_params.ToValues());
    return m_rowsAffected;
}
