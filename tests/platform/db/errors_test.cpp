/*
 * Checks how a database's error code and text become a DbErrorKind, and how ToDbError builds the
 * message and kind of an EDbError from a QSqlError. The first test feeds ClassifyError a table of
 * codes and texts by dialect. The second covers SQLite errors whose own text would mislead a user,
 * and expects a replacement message together with the right kind.
 */
#include <gtest/gtest.h>
#include "db/dialect.h"
#include "db/errors.h"

#include <QSqlError>

using db::Dialect;
using db::DbErrorKind;

namespace {

TEST(ErrorKinds, ClassifiesByCodeAndText)
{
    // Neither column is enough by itself. SQLite gives code 1 both for a missing table and for a
    // syntax error, so there the text decides. The readonly text comes with 8 and with 1032, so
    // there the code decides: 1032 is 8 + 4 * 256, and reducing it to its low byte would lose the
    // difference. MSSQL rows carry either an SQLSTATE or a native number, and 42S02 and 208 must
    // give the same kind.
    struct Case {
        Dialect dialect;
        // Kept as text because PostgreSQL codes such as 42P01 contain letters.
        const char* code;
        const char* text;
        DbErrorKind kind;
    } cases[] = {
        {Dialect::SQLite, "1", "no such table: NM_XXXXX", DbErrorKind::ObjectNotFound},
        {Dialect::SQLite, "1", "no such column: FEC_XXXX", DbErrorKind::ObjectNotFound},
        {Dialect::SQLite, "1555", "UNIQUE constraint failed: T.A", DbErrorKind::Constraint},
        {Dialect::SQLite, "1", "near \"FORM\": syntax error", DbErrorKind::Syntax},
        {Dialect::SQLite, "14", "unable to open database file", DbErrorKind::Connection},
        {Dialect::SQLite, "1032", "attempt to write a readonly database", DbErrorKind::Connection},
        {Dialect::SQLite, "8", "attempt to write a readonly database", DbErrorKind::Other},
        {Dialect::PostgreSQL, "42P01", "relation \"x\" does not exist", DbErrorKind::ObjectNotFound},
        {Dialect::PostgreSQL, "42703", "column \"x\" does not exist", DbErrorKind::ObjectNotFound},
        {Dialect::PostgreSQL, "23505", "duplicate key", DbErrorKind::Constraint},
        {Dialect::PostgreSQL, "42601", "syntax error", DbErrorKind::Syntax},
        {Dialect::PostgreSQL, "08006", "connection failure", DbErrorKind::Connection},
        {Dialect::PostgreSQL, "22012", "division by zero", DbErrorKind::Other},
        {Dialect::MSSQL, "42S02", "Invalid object name 'X'.", DbErrorKind::ObjectNotFound},
        {Dialect::MSSQL, "208", "Invalid object name 'X'.", DbErrorKind::ObjectNotFound},
        {Dialect::MSSQL, "2627", "Violation of PRIMARY KEY constraint", DbErrorKind::Constraint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::ClassifyError(c.dialect, QString::fromLatin1(c.code), QString::fromLatin1(c.text)), c.kind)
            << c.code << " " << c.text;
}

TEST(ErrorTexts, SQLiteTextsThatHideTheCauseGiveWayToOnesThatNameIt)
{
    // The SQL driver refused a second statement; SQLite itself saw no error.
    const db::EDbError two = db::ToDbError(
        Dialect::SQLite, QSqlError(QStringLiteral("Unable to execute multiple statements at a time"),
                                   QStringLiteral("not an error"), QSqlError::StatementError, QStringLiteral("0")));
    // Code 0 and "not an error" say nothing of the cause, so the message must be replaced.
    EXPECT_EQ(two.message(), db::SeveralStatementsMessage());
    EXPECT_EQ(two.kind(), DbErrorKind::Syntax);

    const db::EDbError moved =
        db::ToDbError(Dialect::SQLite, QSqlError(QStringLiteral("Unable to fetch row"),
                                                 QStringLiteral("attempt to write a readonly database"),
                                                 QSqlError::ConnectionError, QStringLiteral("1032")));
    // Only the beginning is compared, so the rest of the message may change freely.
    EXPECT_TRUE(moved.message().startsWith(QStringLiteral("El archivo de la base de datos se borró o se movió")))
        << moved.what();
    EXPECT_EQ(moved.kind(), DbErrorKind::Connection);
    // A database opened read-only says so as SQLite does.
    EXPECT_EQ(db::SqliteMessage(QStringLiteral("8"), QStringLiteral("attempt to write a readonly database")),
              "attempt to write a readonly database");
}

} // namespace
