#pragma once
// Internal: statements on PostgreSQL through the client library's handle that
// the SQL driver opened. Every statement goes by the extended protocol, so the
// server itself refuses a text of two statements, and a query run again reuses
// the statement the server prepared for it the first time: one round trip per
// run, where the SQL driver sends PREPARE, EXECUTE and DEALLOCATE.
#include <QString>
#include <QVariant>
#include <QVector>
#include <deque>
#include <map>
#include <memory>
#include <optional>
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

    // Statements sent ahead: the server runs them while the client is still
    // busy with what came before, and their results wait, in the order sent,
    // until they are asked for. Both Run and Command first read what is owed.
    //
    // Sends a statement already kept with these values without waiting for
    // its result; false (nothing sent) when its text is not kept, its values
    // are long, kAheadMax wait already, or the session is gone (the failure
    // then waits in TakeLoss).
    bool SendAhead(const QString& text, const QVector<QVariant>& values);
    // The result of the statement sent ahead with this very text and values;
    // those sent before it are dropped unasked. Nothing when none was sent, or
    // when one dropped before it failed (which left the transaction in error:
    // every statement sent ahead is then dropped, see Drain).
    std::optional<PgResult> TakeAhead(const QString& text, const QVector<QVariant>& values);
    // Reads every result still owed and leaves pipeline mode; the results wait
    // to be asked for, except from the first failed one on (a failure leaves
    // the transaction in error, and a statement sent after it would fail only
    // for that). Answers whether the transaction is in error.
    bool Drain();
    // Drops whatever was sent ahead (read or not) and leaves pipeline mode.
    void Discard();
    // Statements sent ahead and not yet asked for.
    int Ahead() const { return static_cast<int>(m_ahead.size()); }
    // The loss of the session found while sending ahead or draining, which
    // the next statement reports instead of opening a new session; once.
    std::optional<EDbError> TakeLoss();
    // The failure of a statement as Run reports it: the kept statement is
    // prepared afresh at its next run.
    EDbError Failure(const QString& text, const pg_result* result);

    static constexpr int kAheadMax = 32;

private:
    struct Sent {
        QString text;
        QVector<QVariant> values;
        PgResult result;
        bool read = false;
    };

    PgResult Execute(const QString& text, const QVector<QVariant>& values, bool keep);
    void ReleasePending();
    void ReadResult(Sent& a);
    // Whether the session is gone, after the failure `result`.
    bool Ended(const pg_result* result);
    void LeavePipeline();

    static constexpr int kMax = 64;
    pg_conn* m_conn;
    std::map<QString, QByteArray> m_byText; // statement text -> its name on the server
    std::vector<QByteArray> m_toRelease;
    int m_serial = 0;
    std::deque<Sent> m_ahead;
    int m_unread = 0; // of m_ahead, those whose results the server still owes
    std::optional<EDbError> m_loss;
    bool m_ended = false;
};

// Whether a command's result is a success.
bool PgSucceeded(const pg_result* result);

// The failure of a command: the server's text and SQLSTATE; a lost connection
// counts as one whatever the text.
EDbError PgFailure(pg_conn* conn, const pg_result* result);

// The rows of a query, typed as the SQL driver types them.
PResultSet ReadPgResult(const pg_result* result);
// Rows affected by a data change.
int PgRowsAffected(const pg_result* result);

} // namespace db::detail
