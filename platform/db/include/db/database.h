#pragma once
// The database component of a data module: its driver identifier and the
// connection values come from the caller (nothing is built in), it connects
// without a login prompt and opens no transaction of its own, and an event
// runs after each connect. It also wraps a connection that is already open,
// as a host hands its own to a module.
#include <QString>
#include <functional>
#include <memory>
#include "data/PDatabase.h"
#include "db/connection.h"

namespace db {

class Database : public PDatabase {
public:
    Database() = default;
    // Over an open connection that stays the caller's; Close only lets go of it.
    explicit Database(Connection& connection);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // "MSSQL" SQL Server over ODBC (DatabaseName is the DSN or connection
    // string), "SQLite" (DatabaseName is the file), "PG" PostgreSQL. Set
    // while closed.
    QString DriverName() const override;
    void SetDriverName(const QString& driver) { m_driver = driver; }
    QString Server;
    int Port = 0;
    QString DatabaseName;
    QString UserName;
    QString Password; // never in a message or a log
    bool LoginPrompt = false;

    // Runs after each connect, with the connection open.
    std::function<void(Database&)> AfterConnect;

    // Connects with the values above. A refusal throws EDbError (Connection)
    // with the driver's text, the password never in it.
    void Open();
    void Close();
    bool Connected() const { return m_conn != nullptr; }
    void SetConnected(bool connected) { connected ? Open() : Close(); }
    // Uses a connection that is already open (it stays the caller's), as a host
    // hands its own; the driver follows the connection. AfterConnect does not run.
    void Attach(Connection& connection);
    // Fails with "Base de datos no conectada" while closed.
    Connection& connection() const;

    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override;
    int ExecSQL(const QString& sql, const QVector<PParamValue>& params) override;
    int ExecSQLPositional(const QString& sql, const rtl::VariantArray& values) override;
    bool InTransaction() const override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    QString m_driver;
    std::unique_ptr<Connection> m_owned;
    Connection* m_conn = nullptr;
    std::unique_ptr<Transaction> m_tx;
};

} // namespace db
