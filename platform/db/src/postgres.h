#pragma once
// Internal: statements on PostgreSQL through the client library's handle that
// the SQL driver opened. Every statement goes by the extended protocol, so the
// server itself refuses a text of two statements, and a query run again reuses
// the statement the server prepared for it the first time: one round trip per
// run, where the SQL driver sends PREPARE, EXECUTE and DEALLOCATE.
#include <QString>
#include <QVariant>
#include <QVector>
#include <map>
#include <memory>
#include <vector>
#include "data/rowsource.h"
#include "db/errors.h"

struct pg_conn;
struct pg_result;

namespace db::detail {

struct PgResultFree {
    void operator()(pg_result* r) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultFree>;

class PgStatements {
public:
    explicit PgStatements(pg_conn* conn) : m_conn(conn) {}
    ~PgStatements();
    PgStatements(const PgStatements&) = delete;
    PgStatements& operator=(const PgStatements&) = delete;

    // Runs text with one value per '$n'. keep: prepared under a name of its own
    // and kept for the next run of the same text; otherwise the unnamed
    // statement. A failure throws EDbError with the server's text; the failed
    // statement is prepared afresh at its next run.
    PgResult Run(const QString& text, const QVector<QVariant>& values, bool keep);
    // A command without values or result (BEGIN, COMMIT ...).
    void Command(const char* sql);

    bool Lost() const;
    pg_conn* handle() const { return m_conn; }
    // Statements kept on the server now.
    int Kept() const { return static_cast<int>(m_byText.size()); }

private:
    PgResult Execute(const QString& text, const QVector<QVariant>& values, bool keep);
    void ReleasePending();

    static constexpr int kMax = 64;
    pg_conn* m_conn;
    std::map<QString, QByteArray> m_byText; // statement text -> its name on the server
    std::vector<QByteArray> m_toRelease;
    int m_serial = 0;
};

// The failure of a command: the server's text and SQLSTATE; a lost connection
// counts as one whatever the text.
EDbError PgFailure(pg_conn* conn, const pg_result* result);

// The rows of a query, typed as the SQL driver types them.
PResultSet ReadPgResult(const pg_result* result);
// Rows affected by a data change.
int PgRowsAffected(const pg_result* result);

} // namespace db::detail
