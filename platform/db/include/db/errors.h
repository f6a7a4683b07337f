#pragma once
// Database failures with what the caller may want to tell apart.
#include <QString>
#include "rtl/exceptions.h"

class QSqlError;

namespace db {

enum class Dialect;

enum class DbErrorKind {
    ObjectNotFound, // table or column missing
    Constraint,     // key, unique, not-null or check refused the row
    Syntax,
    Connection,
    Other
};

// message() is the database's own text (or the layer's, for a statement refused
// before it reached the database).
class EDbError : public rtl::EDatabaseError {
public:
    EDbError(DbErrorKind kind, QString text, QString nativeCode = {});
    DbErrorKind kind() const noexcept { return m_kind; }
    // SQLSTATE (PostgreSQL, ODBC) or the engine's code (SQLite); may be empty.
    const QString& nativeCode() const noexcept { return m_nativeCode; }

private:
    DbErrorKind m_kind;
    QString m_nativeCode;
};

DbErrorKind ClassifyError(Dialect dialect, const QString& nativeCode, const QString& text);
// A command text holding more than one statement, refused on every driver.
QString SeveralStatementsMessage();
// SQLite's text for a failure, with the cause said where SQLite's own text
// hides it (a write refused because the file was deleted reads "readonly").
QString SqliteMessage(const QString& nativeCode, const QString& text);
// The exception for a failed QtSql call.
EDbError ToDbError(Dialect dialect, const QSqlError& error);

} // namespace db
