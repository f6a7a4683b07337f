#pragma once
// One open database: statements with named parameters in, result sets out.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include "data/rowsource.h"
#include "db/binder.h"
#include "db/dialect.h"
#include "db/errors.h"
#include "rtl/variant.h"

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;
struct pg_result;

namespace db {

namespace detail {
class PgStatements;
}

struct ConnectionProfile {
    QString driver;   // "sqlite" | "postgres" | "odbc-mssql"
    QString database; // file (":memory:" too), database name, or ODBC DSN / connection string
    QString host;
    int port = 0;
    QString user;
    QString password; // never logged or shown

    // For messages and logs: the password shows as "********".
    QString toString() const;
    // From libpq-style keywords: "host=127.0.0.1 port=5432 dbname=x user=y password=z".
    static ConnectionProfile FromKeywords(const QString& driver, const QString& keywords);
    static ConnectionProfile SQLite(const QString& file);
};

class Connection : public PRowSource {
public:
    // Opens the database; a failure throws EDbError (Connection) with the driver's text.
    explicit Connection(ConnectionProfile profile);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Dialect dialect() const { return m_dialect; }
    const ConnectionProfile& profile() const { return m_profile; }
    QSqlDatabase database() const;

    // Every statement goes through ApplyDialectBlocks and the binder.
    // Query with named parameters; providerName is not used here.
    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override;
    // Statements sent ahead (PostgreSQL): while a ReadPass lives and no
    // transaction is open, a query the caller will run soon with exactly these
    // parameters may be sent now, and its result waits for the Fetch that
    // asks for it; the server runs it while the caller works on what came
    // before. Only a text run once already on this connection is sent. A
    // Fetch of something else runs as usual, the results sent ahead still
    // waiting behind it; a write, the end of the pass, or a failure of one
    // of them asked for drops the rest, so no result differs from running
    // them in order inside the pass. A session found lost meanwhile fails the
    // statement after it with the driver's text. Answers whether it was sent.
    bool SendsAhead() const override { return m_pg != nullptr; }
    bool Announce(const QString& providerName, const QString& commandText,
                  const QVector<PParamValue>& params) override;
    int Announced() const override;
    // Query with one value per parameter place, in order.
    PResultSet FetchPositional(const QString& sql, const rtl::VariantArray& values);
    // Statement with named parameters, in a transaction (joins one already open);
    // answers the number of rows affected.
    int Execute(const QString& sql, const QVector<PParamValue>& params = {});
    int ExecutePositional(const QString& sql, const rtl::VariantArray& values);
    // Statements separated by ';', without parameters (schemas and fixtures), in one transaction.
    void ExecuteScript(const QString& script);

    bool InTransaction() const { return m_txDepth > 0; }
    // Statements kept prepared on the database for their next run.
    int PreparedCount() const;
    // Whether the reads of a ReadPass are holding a read transaction now.
    bool HoldsReadTransaction() const { return m_readTxOpen; }

private:
    friend class Transaction;
    friend class ReadPass;
    void EnterReadPass();
    void LeaveReadPass();
    void StartReadTransaction();
    void EndReadTransaction(bool commit);
    PResultSet RunQueryAsIs(const QString& text, const QVector<QVariant>& values);
    // Other servers: the SQL driver's query for the text, prepared once and kept, run with the values.
    QSqlQuery& RunDriverPrepared(const QString& text, const QVector<QVariant>& values);
    PResultSet RunDriverQuery(const QString& text, const QVector<QVariant>& values);
    ParsedStatement Parse(const QString& sql) const;
    // Parse's text of a Fetch, kept for its next run.
    const ParsedStatement& ParsedFetch(const QString& commandText);
    // What was sent ahead is dropped (before a write or the end of a pass).
    void DiscardAhead() const;
    // The result of a query sent ahead and asked for now, as RunQuery gives it.
    PResultSet TakenAhead(const QString& text, const QVector<QVariant>& values, const pg_result* result);
    void AttachHandles();
    // A PostgreSQL session the server ended is opened again before the next
    // statement, unless a transaction was open in it.
    void ReviveWhenLost();
    // Binds and reads a prepared SQLite statement; the failure, if any.
    std::optional<EDbError> RunSqlite(sqlite3* handle, sqlite3_stmt* stmt, const QVector<QVariant>& values,
                                      PResultSet& rows);
    void Begin();
    void Commit();
    void Rollback();
    PResultSet RunQuery(const QString& text, const QVector<QVariant>& values);
    int RunStatement(const QString& text, const QVector<QVariant>& values);
    int RunInTransaction(const QString& text, const QVector<QVariant>& values);
    void RefuseWhenAborted() const;
    [[noreturn]] void Fail(QSqlQuery& q);
    [[noreturn]] void Fail(const EDbError& error);

    ConnectionProfile m_profile;
    Dialect m_dialect;
    QString m_name;
    // The SQL driver's own SQLite handle, kept from the opening; null on other databases.
    sqlite3* m_sqlite = nullptr;
    // PostgreSQL's statements through the driver's own session handle; null on other databases.
    std::unique_ptr<detail::PgStatements> m_pg;
    int m_txDepth = 0;
    bool m_rollbackOnly = false;
    bool m_aborted = false; // the database already ended the transaction
    int m_readPassDepth = 0;
    bool m_readTxOpen = false;
    QElapsedTimer m_readTxAge;
    // Queries stay prepared between runs of the same text (see RunQuery).
    struct PreparedQueries;
    std::unique_ptr<PreparedQueries> m_prepared;
};

// A pass of many reads (a walk over thousands of rows and their look-ups).
// While one lives, the connection reads inside one read transaction instead
// of beginning and ending one at every statement: on SQLite taking and
// dropping the database's lock costs more than a small query itself, and a
// server commits each statement on its own. PostgreSQL reads in a READ ONLY
// transaction of the default isolation, other servers in a transaction of
// their default isolation. So that writers elsewhere are never held for long,
// the read transaction is renewed before a read once it is older than a tenth
// of a second. A transaction of this connection (every write) ends it first,
// and a read that wrote is committed at once (on PostgreSQL it runs again
// outside the read transaction, which refused it). Passes nest.
class ReadPass {
public:
    explicit ReadPass(Connection& conn);
    ~ReadPass();
    ReadPass(const ReadPass&) = delete;
    ReadPass& operator=(const ReadPass&) = delete;

private:
    Connection& m_conn;
};

// Begins a transaction, or joins the one the connection already has; rolls back
// at destruction unless committed. An inner Rollback marks the whole transaction
// for rollback.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void Rollback();

private:
    Connection& m_conn;
    bool m_done = false;
};

} // namespace db
