#pragma once
// A query on the module's own database connection.
#include <QString>
#include "data/PDataSet.h"
#include "data/PParams.h"

class PQuery : public PDataSet {
    Q_OBJECT
public:
    explicit PQuery(QObject* parent = nullptr);
    explicit PQuery(const QString& name, QObject* parent = nullptr);

    PRowSource* Connection() const { return m_connection; }
    void SetConnection(PRowSource* connection) { m_connection = connection; }
    const QString& SQL() const { return m_sql; }
    // Re-creates Params from the text's markers; parameters that stay keep their values.
    void SetSQL(const QString& text);
    PParams& Params() { return m_params; }
    const PParams& Params() const { return m_params; }
    // Runs the statement (no rows) on the connection, which must be a PDatabase;
    // answers the rows it changed.
    int ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

protected:
    std::optional<PResultSet> FetchRows() override;

private:
    PRowSource* m_connection = nullptr;
    QString m_sql;
    PParams m_params;
    int m_rowsAffected = 0;
};
