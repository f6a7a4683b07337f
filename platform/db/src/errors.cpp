/*
 * Turns the errors of the SQL drivers into EDbError, whose kind lets callers tell a missing
 * object, a broken constraint, bad syntax and a lost connection apart. ToDbError settles the text
 * first and then has ClassifyError choose the kind from the engine's code and, for SQLite and
 * Oracle, from the text as well. Whatever nothing recognises is of kind Other.
 */
#include "db/errors.h"
#include "db/dialect.h"

#include <QSqlError>

namespace db {

EDbError::EDbError(DbErrorKind kind, QString text, QString nativeCode)
    : rtl::EDatabaseError(std::move(text)), m_kind(kind), m_nativeCode(std::move(nativeCode))
{
}

namespace {

bool In(const QString& code, std::initializer_list<const char*> codes)
{
    for (const char* c : codes)
        if (code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// SQLITE_READONLY_DBMOVED: the file under an open connection was deleted or moved.
constexpr int kSqliteReadonlyDbMoved = 8 | (4 << 8);

DbErrorKind ClassifySqlite(const QString& code, const QString& text)
{
    // The text is tested before the code because SQLite reports a missing table or column under
    // its general error code, which says nothing of the cause.
    const QString t = text.toLower();
    if (t.contains(QLatin1String("no such table")) || t.contains(QLatin1String("no such column"))
        || t.contains(QLatin1String("no such view")) || t.contains(QLatin1String("no such function")))
        return DbErrorKind::ObjectNotFound;
    // 19 is SQLITE_CONSTRAINT; its extended codes are 19 + n * 256.
    bool ok = false;
    // The low byte of an extended code is its primary code: 787 is 19 + 3 * 256, so 787 & 0xff
    // gives 19. A code that is not a number leaves ok false, and the text alone decides.
    const int n = code.toInt(&ok);
    if ((ok && (n & 0xff) == 19) || t.contains(QLatin1String("constraint failed")))
        return DbErrorKind::Constraint;
    if (t.contains(QLatin1String("syntax error")) || t.contains(QLatin1String("incomplete input"))
        || t.contains(QLatin1String("unrecognized token")))
        return DbErrorKind::Syntax;
    // The moved file is compared by its whole code, 1032, since its low byte 8 is shared by the
    // other read-only errors, which do not mean that the connection is gone.
    if (ok && ((n & 0xff) == 14 || (n & 0xff) == 26 || n == kSqliteReadonlyDbMoved)) // CANTOPEN, NOTADB, file gone
        return DbErrorKind::Connection;
    return DbErrorKind::Other;
}

// Takes both five-character SQLSTATEs and the bare error numbers of SQL Server. The prefixes cover
// whole SQLSTATE classes: 23505, a duplicate key, starts with 23 and gives Constraint.
DbErrorKind ClassifySqlState(const QString& code)
{
    if (In(code, {"42P01", "42703", "42883", "42704", "42S02", "42S22", "208", "207"}))
        return DbErrorKind::ObjectNotFound;
    if (code.startsWith(QLatin1String("23")) || In(code, {"2627", "2601", "547", "515"}))
        return DbErrorKind::Constraint;
    if (In(code, {"42601", "42000", "102", "156"}))
        return DbErrorKind::Syntax;
    if (code.startsWith(QLatin1String("08")) || In(code, {"57P01", "57P02", "57P03"}))
        return DbErrorKind::Connection;
    return DbErrorKind::Other;
}

} // namespace

QString SeveralStatementsMessage()
{
    return QStringLiteral("La instrucción SQL contiene más de una sentencia; se ejecuta una sola por instrucción");
}

QString SqliteMessage(const QString& nativeCode, const QString& text)
{
    if (nativeCode.trimmed().toInt() == kSqliteReadonlyDbMoved)
        return QStringLiteral("El archivo de la base de datos se borró o se movió mientras estaba abierto: %1")
            .arg(text);
    return text;
}

DbErrorKind ClassifyError(Dialect dialect, const QString& nativeCode, const QString& text)
{
    if (dialect == Dialect::SQLite)
        return ClassifySqlite(nativeCode.trimmed(), text);
    // The ODBC driver may report several codes separated by ';': the first decides.
    const QString code = nativeCode.section(QLatin1Char(';'), 0, 0).trimmed();
    const DbErrorKind kind = ClassifySqlState(code);
    // The text is consulted only when the code decided nothing, so a recognised code wins over it.
    if (kind == DbErrorKind::Other && dialect == Dialect::Oracle) {
        if (text.contains(QLatin1String("ORA-00942")) || text.contains(QLatin1String("ORA-00904")))
            return DbErrorKind::ObjectNotFound;
    }
    return kind;
}

EDbError ToDbError(Dialect dialect, const QSqlError& error)
{
    // The SQL driver refuses a text that SQLite left unread after the first
    // statement; SQLite's own text then reads "not an error".
    if (dialect == Dialect::SQLite && error.driverText() == QLatin1String("Unable to execute multiple statements at a time"))
        return EDbError(DbErrorKind::Syntax, SeveralStatementsMessage(), error.nativeErrorCode());
    QString text = error.databaseText().trimmed();
    if (text.isEmpty() || (dialect == Dialect::SQLite && text == QLatin1String("not an error")))
        text = error.driverText().trimmed();
    // The new message still contains the engine's text, so the classification below finds the same
    // words in it.
    if (dialect == Dialect::SQLite)
        text = SqliteMessage(error.nativeErrorCode(), text);
    if (text.isEmpty())
        text = QStringLiteral("Error de base de datos");
    // The SQLite driver reports every failed step as a connection error, so there
    // only the engine's code and text tell.
    const DbErrorKind kind = error.type() == QSqlError::ConnectionError && dialect != Dialect::SQLite
                                 ? DbErrorKind::Connection
                                 : ClassifyError(dialect, error.nativeErrorCode(), text);
    return EDbError(kind, text, error.nativeErrorCode());
}

} // namespace db
