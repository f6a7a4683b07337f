/*
 * Checks that ApplyDialectBlocks keeps the text of an {IF name} block when the name is that of the
 * dialect passed in, drops it otherwise, and reports a block left open as a Syntax error.
 */
#include <gtest/gtest.h>
#include "db/dialect.h"
#include "db/errors.h"

using db::Dialect;

namespace {

TEST(DialectBlocks, KeepsEachBlockOnlyForItsDatabase)
{
    // The tags mix upper and lower case, so both must be recognized. Each block carries its own
    // space, so dropping one leaves single spaces.
    const QString sql = QStringLiteral("SELECT {IF MSSQL}TOP 1 {fi}A FROM T{if ora} WHERE ROWNUM = 1{FI} ORDER BY A");
    struct Case {
        Dialect dialect;
        const char* expected;
    } cases[] = {
        {Dialect::SQLite, "SELECT A FROM T ORDER BY A"},
        {Dialect::PostgreSQL, "SELECT A FROM T ORDER BY A"},
        {Dialect::MSSQL, "SELECT TOP 1 A FROM T ORDER BY A"},
        {Dialect::Oracle, "SELECT A FROM T WHERE ROWNUM = 1 ORDER BY A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::ApplyDialectBlocks(sql, c.dialect), QString::fromLatin1(c.expected)) << db::DialectName(c.dialect).toStdString();
}

TEST(DialectBlocks, TextWithoutBlocksIsUnchanged)
{
    const QString sql = QStringLiteral("SELECT '{x}' FROM T WHERE A = :P");
    EXPECT_EQ(db::ApplyDialectBlocks(sql, Dialect::MSSQL), sql);
}

TEST(DialectBlocks, BlockWithoutEndFails)
{
    try {
        // SQLite would drop this block anyway; the missing end must still be reported.
        db::ApplyDialectBlocks(QStringLiteral("SELECT A {IF MSSQL} WITH (NOLOCK) FROM T"), Dialect::SQLite);
        FAIL();
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.kind(), db::DbErrorKind::Syntax);
    }
}

} // namespace
