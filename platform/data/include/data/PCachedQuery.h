#pragma once
// A query with cached updates: rows appended and posted wait in its change log
// and reach the database only when the updates are applied, each as an insert
// into the update table. Only appended rows are kept; that is what the
// suite's batch writers (the cached process log) need of it.
#include <QString>
#include <QStringList>
#include <QVector>
#include "data/PQuery.h"

class PCachedQuery : public PQuery {
    Q_OBJECT
public:
    // Ten rows a statement take a flush of 50 to five round trips; longer
    // statements cost more in binding (SQLite) than they save.
    static constexpr int kRowsPerStatement = 10;

    explicit PCachedQuery(QObject* parent = nullptr);
    explicit PCachedQuery(const QString& name, QObject* parent = nullptr);

    // The table the inserts go to.
    const QString& UpdateTableName() const { return m_table; }
    void SetUpdateTableName(const QString& table) { m_table = table; }
    // Fields the database fills (auto-increment): left out of the inserts.
    void SetGeneratedField(const QString& fieldName, bool generated);
    bool IsGeneratedField(const QString& fieldName) const;

    bool UpdatesPending() const { return !m_pending.isEmpty(); }
    int PendingCount() const { return static_cast<int>(m_pending.size()); }
    // Inserts every pending row, in the order posted, on the connection (a
    // PDatabase) and answers how many the database rejected. The rows travel up
    // to kRowsPerStatement in one statement, so that a flush costs a few round
    // trips; a rejected statement counts all of its rows as rejected.
    // maxErrors < 0 sets no limit; past the limit the remaining rows are not
    // tried. The rows stay
    // pending either way, until CommitUpdates or CancelUpdates; the caller's
    // transaction decides what stays written. The last rejection's message is
    // kept in LastError.
    int ApplyUpdates(int maxErrors = -1);
    void CommitUpdates() { m_pending.clear(); }
    void CancelUpdates() { m_pending.clear(); }
    const QString& LastError() const { return m_lastError; }

protected:
    void RowPosted(bool inserted) override;

private:
    struct Pending {
        rtl::VariantArray values;
    };

    QString m_table;
    QStringList m_generated;
    QStringList m_columns; // of the pending rows
    QVector<Pending> m_pending;
    QString m_lastError;
};
