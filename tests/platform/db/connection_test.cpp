// The connection on SQLite and on PostgreSQL: binding, stored forms, result
// types, errors and transactions.
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include "db/connection.h"
#include "testdb.h"

using db::DbErrorKind;

namespace {

// Builds an input parameter. Without a type it is declared Unknown, and the binder has only the
// value to go by.
PParamValue P(const QString& name, const rtl::Variant& value, PFieldType type = PFieldType::Unknown)
{
    return PParamValue{name, type, PParamType::Input, value};
}

class ConnectionTest : public zntest::BackendTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as it provides conn for the backend under test.
        BackendTest::SetUp();
        // A skip inside the base SetUp returns only from that function. Without this check the
        // fixture would still be loaded for a backend that is not there.
        if (IsSkipped())
            return;
        // The tests count on the two rows this leaves in ZT_VALOR: code 1 with its columns filled,
        // and code 2 with null in the others they read.
        zntest::LoadFixture(*conn, zntest::FixturePath(QStringLiteral("platform/db/fixtures/values.sql")));
    }

    // The condition is joined to the statement as plain text, so it must be SQL written in the
    // test itself. Without one, all rows are counted.
    int Count(const QString& where = QStringLiteral("1 = 1"))
    {
        return conn->Fetch({}, QStringLiteral("SELECT COUNT(*) AS N FROM ZT_VALOR WHERE ") + where, {})
            .rows.at(0).at(0).toInt();
    }

    // Runs a statement that has to fail and returns the kind of its error, checking on the way
    // that there is a message.
    DbErrorKind KindOf(const QString& sql)
    {
        try {
            conn->Execute(sql);
        } catch (const db::EDbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            return e.kind();
        }
        // FAIL cannot be used here, because it returns without a value. The failure is recorded
        // and Other is returned to complete the function.
        ADD_FAILURE() << "no error for " << sql.toStdString();
        return DbErrorKind::Other;
    }
};

TEST_P(ConnectionTest, NameUsedTwiceBindsTwice)
{
    // The places read C, N, C while the values come as N, C. The 3 goes into both COD_VALO and
    // VAL_REAL, and Execute returns the number of rows inserted.
    EXPECT_EQ(conn->Execute(QStringLiteral("INSERT INTO ZT_VALOR (COD_VALO, NOM_VALO, VAL_REAL) VALUES (:C, :N, :C)"),
                            {P(QStringLiteral("N"), QStringLiteral("tres")), P(QStringLiteral("C"), 3)}),
              1);
    // The lower case "c" serves both places of :C. Only the row just inserted has 3 in either
    // column.
    const PResultSet rs = conn->Fetch({}, QStringLiteral("SELECT NOM_VALO, VAL_REAL FROM ZT_VALOR WHERE COD_VALO = :C OR VAL_REAL = :C"),
                                      {P(QStringLiteral("c"), 3)});
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0], QVariant(QStringLiteral("tres")));
    EXPECT_EQ(rs.rows[0][1].toDouble(), 3.0);
}

TEST_P(ConnectionTest, ValuesAreNeverSplicedIntoTheText)
{
    // Holds what would change the statement if it were pasted in: a quote that ends the literal, a
    // second statement, a comment, both kinds of marker and double quotes.
    const QString hostile = QStringLiteral("O'Brien'); DROP TABLE ZT_VALOR; -- :X ? \"q\"");
    conn->Execute(QStringLiteral("INSERT INTO ZT_VALOR (COD_VALO, NOM_VALO) VALUES (:C, :N)"),
                  {P(QStringLiteral("C"), 9), P(QStringLiteral("N"), hostile)});
    const PResultSet rs = conn->Fetch({}, QStringLiteral("SELECT NOM_VALO FROM ZT_VALOR WHERE NOM_VALO = :N"),
                                      {P(QStringLiteral("N"), hostile)});
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), hostile);
    // The two rows of the fixture plus this one: the table is still there, and nothing in the text
    // was run.
    EXPECT_EQ(Count(), 3);
    // The quoted ':X' and '?' of the statement itself are text, not parameters.
    EXPECT_EQ(conn->Fetch({}, QStringLiteral("SELECT ':X ?' AS T FROM ZT_VALOR WHERE COD_VALO = :C"),
                          {P(QStringLiteral("C"), 9)}).rows.at(0).at(0), QVariant(QStringLiteral(":X ?")));
}

TEST_P(ConnectionTest, DatesRoundTripInTheStoredForm)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    conn->Execute(QStringLiteral("INSERT INTO ZT_VALOR (COD_VALO, FEC_VALO) VALUES (10, :F)"), {P(QStringLiteral("F"), moment)});
    conn->Execute(QStringLiteral("INSERT INTO ZT_VALOR (COD_VALO, FEC_VALO) VALUES (11, :F)"),
                  {P(QStringLiteral("F"), QDate(2024, 3, 1))});
    // A day count declared as a date is a date too.
    conn->Execute(QStringLiteral("INSERT INTO ZT_VALOR (COD_VALO, FEC_VALO) VALUES (12, :F)"),
                  {P(QStringLiteral("F"), rtl::EncodeDate(1999, 12, 31) + 0.75, PFieldType::DateTime)});

    // The second column reads the date as text, which shows the form in the database itself and
    // not only what the connection makes of it. The order by code puts rows 10, 11 and 12 at
    // indexes 0, 1 and 2.
    const PResultSet rs = conn->Fetch(
        {}, QStringLiteral("SELECT FEC_VALO, CAST(FEC_VALO AS TEXT) AS TXT FROM ZT_VALOR WHERE COD_VALO >= 10 ORDER BY COD_VALO"), {});
    ASSERT_EQ(rs.rows.size(), 3);
    EXPECT_EQ(rs.columns[0].type, PFieldType::DateTime);
    EXPECT_EQ(rs.rows[0][0], QVariant(moment));
    EXPECT_EQ(rs.rows[1][0], QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))));
    // The fraction 0.75 of a day is 18 hours.
    EXPECT_EQ(rs.rows[2][0], QVariant(QDateTime(QDate(1999, 12, 31), QTime(18, 0))));
    EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("2024-02-29 23:59:58"));
    EXPECT_EQ(rs.rows[1][1].toString(), QStringLiteral("2024-03-01 00:00:00"));

    // Comparisons with a bound date select by the stored value.
    EXPECT_EQ(Count(QStringLiteral("FEC_VALO >= '2024-03-01 00:00:00'")), 1);
    // The three are the fixture's row of 2024-01-31, row 10 and row 12. The bound date means
    // midnight, so row 11, stored at exactly that moment, is not before it, and the null date of
    // row 2 matches no comparison.
    EXPECT_EQ(conn->Fetch({}, QStringLiteral("SELECT COD_VALO FROM ZT_VALOR WHERE FEC_VALO < :F ORDER BY COD_VALO"),
                          {P(QStringLiteral("F"), QDate(2024, 3, 1))}).rows.size(), 3);
}

TEST_P(ConnectionTest, ResultCarriesTypesAndNulls)
{
    // The length is given because the first byte is zero. The bytes also include a quote and
    // values that are not valid UTF-8, so any detour through text would show.
    const QByteArray bytes("\0\x01\xfe\xff'", 5);
    conn->Execute(QStringLiteral("UPDATE ZT_VALOR SET BIN_VALO = :B WHERE COD_VALO = 1"), {P(QStringLiteral("B"), bytes)});
    const PResultSet rs = conn->Fetch(
        {}, QStringLiteral("SELECT COD_VALO, NOM_VALO, COD_FIJO, VAL_REAL, FEC_VALO, BIN_VALO FROM ZT_VALOR ORDER BY COD_VALO"), {});
    ASSERT_EQ(rs.columns.size(), 6);
    const QStringList names{"COD_VALO", "NOM_VALO", "COD_FIJO", "VAL_REAL", "FEC_VALO", "BIN_VALO"};
    // In the same order as names above: the loop reads both lists with one index.
    const PFieldType types[] = {PFieldType::Integer, PFieldType::String, PFieldType::FixedChar,
                                PFieldType::Float, PFieldType::DateTime, PFieldType::Blob};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rs.columns[i].name, names[i]);
        EXPECT_EQ(rs.columns[i].type, types[i]) << names[i].toStdString();
    }
    // The size of the column stays 5 although the value comes back as the two letters "AB".
    EXPECT_EQ(rs.columns[2].size, 5);
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_EQ(rs.rows[0][0], QVariant(1));
    EXPECT_EQ(rs.rows[0][2], QVariant(QStringLiteral("AB"))); // without the padding
    EXPECT_EQ(rs.rows[0][3], QVariant(1234567890.5));
    EXPECT_EQ(rs.rows[0][4], QVariant(QDateTime(QDate(2024, 1, 31), QTime(8, 15))));
    EXPECT_EQ(rs.rows[0][5].toByteArray(), bytes);
    // Starts at 1 because the code is the one column of the second row that is not null.
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(rtl::VarIsNull(rs.rows[1][i])) << names[i].toStdString();
    // Null bound by name stores NULL.
    conn->Execute(QStringLiteral("UPDATE ZT_VALOR SET NOM_VALO = :N WHERE COD_VALO = 1"), {P(QStringLiteral("N"), rtl::Null())});
    // Row 2 had no name from the start, and row 1 has just lost its own.
    EXPECT_EQ(Count(QStringLiteral("NOM_VALO IS NULL")), 2);
}

TEST_P(ConnectionTest, ErrorsAreClassified)
{
    // A missing table and a missing column share one kind. Callers that have to tell them apart
    // need the message.
    EXPECT_EQ(KindOf(QStringLiteral("UPDATE ZT_NOEXI SET A = 1")), DbErrorKind::ObjectNotFound);
    EXPECT_EQ(KindOf(QStringLiteral("UPDATE ZT_VALOR SET NOM_NOEX = 1")), DbErrorKind::ObjectNotFound);
    // Code 1 exists in the fixture, so this breaks the unique key.
    EXPECT_EQ(KindOf(QStringLiteral("INSERT INTO ZT_VALOR (COD_VALO) VALUES (1)")), DbErrorKind::Constraint);
    EXPECT_EQ(KindOf(QStringLiteral("UPDATE ZT_VALOR SETT A = 1")), DbErrorKind::Syntax);
    // With parameters the statement is prepared first: the failure is still the database's own.
    try {
        conn->Fetch({}, QStringLiteral("SELECT * FROM ZT_NOEXI WHERE A = :A"), {P(QStringLiteral("A"), 1)});
        FAIL();
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::ObjectNotFound);
        // Letter case is ignored because PostgreSQL folds unquoted names to lower case, while
        // SQLite repeats them as written.
        EXPECT_TRUE(e.message().contains(QLatin1String("zt_noexi"), Qt::CaseInsensitive)) << e.what();
    }
}

TEST_P(ConnectionTest, TransactionRollsBackUnlessCommitted)
{
    {
        // Never committed: its destructor at the end of the block rolls back, which is why the
        // block is needed before the rows are counted again.
        db::Transaction tx(*conn);
        conn->Execute(QStringLiteral("DELETE FROM ZT_VALOR WHERE COD_VALO = 1"));
        {
            db::Transaction inner(*conn); // joins the outer one
            // Code 1 is already deleted in this transaction, so one row is left to delete.
            EXPECT_EQ(conn->Execute(QStringLiteral("DELETE FROM ZT_VALOR")), 1);
            // Committing the inner one makes nothing permanent. The count is 0 while the outer
            // transaction is open and 2 again once that has rolled back.
            inner.Commit();
        }
        EXPECT_EQ(Count(), 0);
    }
    EXPECT_EQ(Count(), 2);

    // A failure inside dooms the whole transaction, even when the caller goes on.
    db::Transaction tx(*conn);
    conn->Execute(QStringLiteral("DELETE FROM ZT_VALOR WHERE COD_VALO = 2"));
    // Code 1 already exists. Although the caller catches this error, it decides how the
    // transaction ends.
    EXPECT_THROW(conn->Execute(QStringLiteral("INSERT INTO ZT_VALOR (COD_VALO) VALUES (1)")), db::EDbError);
    // Commit must throw and not return quietly, or the caller would take the earlier DELETE for
    // saved.
    EXPECT_THROW(tx.Commit(), db::EDbError);
    // tx is still in scope here, so the rollback took place by the time Commit had failed, not in
    // the destructor. Row 2 is back.
    EXPECT_EQ(Count(), 2);
}

TEST_P(ConnectionTest, DialectBlocksApplyToEveryStatement)
{
    // The blocks name dialects other than the two tested here, so both are cut out with their
    // contents and one column remains. Left in the text, the braces would be a syntax error.
    const PResultSet rs =
        conn->Fetch({}, QStringLiteral("SELECT COD_VALO {IF MSSQL}, NOM_VALO {fi}{IF ORA}, ROWNUM {fi}FROM ZT_VALOR"), {});
    ASSERT_EQ(rs.columns.size(), 1);
    EXPECT_EQ(rs.columns[0].name, QStringLiteral("COD_VALO"));
}

TEST_P(ConnectionTest, PositionalValuesFollowTheOrderOfAppearance)
{
    // Names only mark places here and are not looked up. The :N, the '?' and the :C take 'dos',
    // 2.5 and 2 in that order.
    EXPECT_EQ(conn->ExecutePositional(QStringLiteral("UPDATE ZT_VALOR SET NOM_VALO = :N, VAL_REAL = ? WHERE COD_VALO = :C"),
                                      {QStringLiteral("dos"), 2.5, 2}),
              1);
    // In this statement :C comes before :N, so the values are given the other way round.
    const PResultSet rs = conn->FetchPositional(
        QStringLiteral("SELECT NOM_VALO, VAL_REAL FROM ZT_VALOR WHERE COD_VALO = :C AND NOM_VALO = :N"), {2, QStringLiteral("dos")});
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][1], QVariant(2.5));
}

// Makes the TEST_P tests above run, once for each backend. The plain tests that follow choose
// their own connection profile.
ZN_INSTANTIATE_BACKENDS(ConnectionTest);

TEST(ConnectionProfile, PasswordNeverShows)
{
    db::ConnectionProfile p = db::ConnectionProfile::FromKeywords(
        QStringLiteral("postgres"), QStringLiteral("host=127.0.0.1 port=5433 dbname=zn user=ana password=s3cr3t"));
    EXPECT_EQ(p.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p.port, 5433);
    EXPECT_EQ(p.database, QStringLiteral("zn"));
    EXPECT_EQ(p.user, QStringLiteral("ana"));
    // The field keeps the real password, which is needed to connect. Only the printed form hides
    // it.
    EXPECT_EQ(p.password, QStringLiteral("s3cr3t"));
    EXPECT_FALSE(p.toString().contains(QLatin1String("s3cr3t")));
    // The mask has eight signs for a password of six characters, so it does not give away the
    // length.
    EXPECT_TRUE(p.toString().contains(QLatin1String("password=********")));
}

TEST(ConnectionOpen, FailuresAreConnectionErrors)
{
    QTemporaryDir dir;
    // SQLite creates a missing file but not missing folders, so this path cannot be opened.
    const QString missing = dir.path() + QStringLiteral("/no/such/folder/x.db");
    try {
        // The constructor itself opens the database: a failure shows here and not at the first
        // statement.
        db::Connection c(db::ConnectionProfile::SQLite(missing));
        FAIL();
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Connection);
    }
    try {
        db::ConnectionProfile dbase;
        // A driver name that is not supported is reported with the same kind as a database that
        // cannot be opened.
        dbase.driver = QStringLiteral("dbase");
        db::Connection c(dbase);
        FAIL();
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Connection);
    }
}

TEST(PreparedQueries, RepeatedQueriesFollowTheDataAndTheSchemaAndLeaveTheFileToWriters)
{
    // Declared before the connections, so it is destroyed after them and the file is closed by the
    // time the folder is removed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    db::Connection reader(db::ConnectionProfile::SQLite(file));
    db::Connection writer(db::ConnectionProfile::SQLite(file));
    writer.ExecuteScript(QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT);"
                                        "INSERT INTO T VALUES (1, 'uno'); INSERT INTO T VALUES (2, 'dos')"));
    // The asterisk matters: the text stays the same while the columns it stands for change with
    // the table.
    const QString byKey = QStringLiteral("SELECT * FROM T WHERE A = :A");
    // Flattens the result into one list, first the column names and then the values row by row, so
    // that one comparison covers both. A null value shows as an empty text.
    auto read = [&](int a) {
        QStringList out;
        const PResultSet rs = reader.Fetch({}, byKey, {P(QStringLiteral("A"), a)});
        for (const PColumnDef& c : rs.columns)
            out << c.name;
        for (const auto& row : rs.rows)
            for (const rtl::Variant& v : row)
                out << v.toString();
        return out;
    };

    EXPECT_EQ(read(1), (QStringList{"A", "B", "1", "uno"}));
    EXPECT_EQ(read(2), (QStringList{"A", "B", "2", "dos"}));
    // Without a matching row the columns are still reported.
    EXPECT_EQ(read(3), (QStringList{"A", "B"}));

    // The reader holds no lock between its queries: a writer never waits.
    QElapsedTimer clock;
    // A lone insert takes far less than the second allowed. A read lock left behind by the queries
    // above would make the writer wait or fail.
    clock.start();
    writer.Execute(QStringLiteral("INSERT INTO T VALUES (3, 'tres')"));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(read(3), (QStringList{"A", "B", "3", "tres"}));

    // A column added, the table dropped and made again: the same text follows.
    writer.Execute(QStringLiteral("ALTER TABLE T ADD COLUMN C TEXT"));
    // The new column C appears in the result at once. It is null in the old row, hence the empty
    // text at the end.
    EXPECT_EQ(read(1), (QStringList{"A", "B", "C", "1", "uno", ""}));
    writer.Execute(QStringLiteral("DROP TABLE T"));
    try {
        read(1);
        ADD_FAILURE() << "a dropped table was read";
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::ObjectNotFound);
    }
    // The new table has the old name but other columns. A result description kept from before
    // would still show B and C.
    writer.ExecuteScript(QStringLiteral("CREATE TABLE T (A INTEGER, D REAL); INSERT INTO T VALUES (1, 1.5)"));
    EXPECT_EQ(read(1), (QStringList{"A", "D", "1", "1.5"}));

    // Many other texts in between do not disturb one kept from before.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(reader.Fetch({}, QStringLiteral("SELECT A + %1 AS S FROM T WHERE A = :A").arg(i),
                               {P(QStringLiteral("A"), 1)}).rows.at(0).at(0).toInt(),
                  1 + i);
    // The loop ran 200 different texts, each with a value. Whether or not the first one was
    // dropped meanwhile, it must give the same answer as before.
    EXPECT_EQ(read(1), (QStringList{"A", "D", "1", "1.5"}));
}

TEST(PreparedQueries, AQueryWithValuesReadsAsOneWithoutThem)
{
    // Queries with values run prepared on the database handle, those without
    // through the SQL driver: both give the same columns, types and values.
    db::Connection conn(db::ConnectionProfile::SQLite(QStringLiteral(":memory:")));
    // SQLite lets a value differ from its column's declared type, and the rows make use of that: a
    // text in the BLOB column, 2.5 in the SMALLINT one, and 4000000000, which exceeds 32 bits.
    // Both ways of reading have to treat such values alike.
    conn.ExecuteScript(QStringLiteral(
        "CREATE TABLE T (K INTEGER, I INTEGER, R REAL, S VARCHAR(10), C CHAR(4), D DATETIME, B BLOB, F SMALLINT);"
        "INSERT INTO T VALUES (1, 7, 2.5, 'seis', 'ab  ', '2026-12-31 08:30:00', x'00ff', 3);"
        "INSERT INTO T VALUES (1, NULL, 3, 5, NULL, NULL, 'texto', 2.5);"
        "INSERT INTO T VALUES (1, 4000000000, -0.125, 'ñandú', 'x', '2026-01-02', NULL, NULL)"));
    // Besides plain columns there are a quoted name, an alias, expressions, a literal and a bare
    // NULL. The expressions have no declared type, so their type has to be worked out in some
    // other way.
    const QString select = QStringLiteral(
        "SELECT T.I, \"R\", S AS \"Alias\", C, D, B, F, I + 1 AS SUMA, 'lit' AS L, R * 2 AS DOBLE, NULL AS NADA "
        "FROM T WHERE K = ");
    // The two queries differ only in how they give the 1. Ordering by ROWID pairs the rows, since
    // K is the same in all of them.
    const PResultSet driver = conn.Fetch({}, select + QStringLiteral("1 ORDER BY ROWID"), {});
    const PResultSet prepared =
        conn.Fetch({}, select + QStringLiteral(":K ORDER BY ROWID"), {P(QStringLiteral("K"), 1)});
    // ASSERT and not EXPECT, because the loop below reads both lists with one index.
    ASSERT_EQ(prepared.columns.size(), driver.columns.size());
    for (int i = 0; i < driver.columns.size(); ++i) {
        SCOPED_TRACE(driver.columns[i].name.toStdString());
        EXPECT_EQ(prepared.columns[i].name, driver.columns[i].name);
        EXPECT_EQ(prepared.columns[i].type, driver.columns[i].type);
        EXPECT_EQ(prepared.columns[i].size, driver.columns[i].size);
    }
    ASSERT_EQ(prepared.rows.size(), 3);
    ASSERT_EQ(driver.rows.size(), 3);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < driver.columns.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(driver.columns[i].name).toStdString());
            const rtl::Variant& a = prepared.rows[r][i];
            const rtl::Variant& b = driver.rows[r][i];
            // Checked apart from the value, as QVariant can call an int and a double equal when
            // their numbers agree.
            EXPECT_EQ(a.typeId(), b.typeId());
            EXPECT_EQ(rtl::VarIsNull(a), rtl::VarIsNull(b));
            EXPECT_EQ(a, b);
        }
    // The comparison above would also pass if both ways were wrong together. These two lines fix
    // the actual text, once in ASCII and once with accents.
    EXPECT_EQ(prepared.rows[0][2].toString(), "seis");
    EXPECT_EQ(prepared.rows[2][2].toString(), QString::fromUtf8("ñandú"));

    // What SQLite refuses comes with its own text and kind, as through the driver.
    try {
        // NADA was only an alias in the query above. T has no such column.
        conn.Fetch({}, QStringLiteral("SELECT NADA FROM T WHERE K = :K"), {P(QStringLiteral("K"), 1)});
        ADD_FAILURE() << "an unknown column was read";
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::ObjectNotFound);
        EXPECT_EQ(e.message(), "no such column: NADA");
    }
    // A second statement after the first is refused with an error, so that it is not dropped
    // without notice.
    EXPECT_THROW(conn.Fetch({}, QStringLiteral("SELECT 1 WHERE 1 = :K; SELECT 2"), {P(QStringLiteral("K"), 1)}),
                 db::EDbError);
}

// Two connections to one SQLite file holding T (1, 'uno').
struct TwoConnections {
    // Must stay the first member: the two connections take their path from it as they are built,
    // and they are closed before it removes the folder.
    QTemporaryDir dir;
    db::Connection conn{db::ConnectionProfile::SQLite(dir.filePath(QStringLiteral("x.db")))};
    db::Connection other{db::ConnectionProfile::SQLite(dir.filePath(QStringLiteral("x.db")))};
    TwoConnections()
    {
        // Runs when both connections are open, so conn was opened before the table existed.
        other.ExecuteScript(QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT); INSERT INTO T VALUES (1, 'uno')"));
    }
};

TEST(ReadPass, ReadsShareOneReadTransactionUntilTheLastPassEnds)
{
    TwoConnections two;
    db::Connection& reader = two.conn;
    db::Connection& other = two.other;
    const QString byKey = QStringLiteral("SELECT B FROM T WHERE A = :A");
    // Reads with a value, and returns a null text when there is no row.
    auto read = [&](int a) {
        const PResultSet rs = reader.Fetch({}, byKey, {P(QStringLiteral("A"), a)});
        return rs.rows.isEmpty() ? QString() : rs.rows.first().first().toString();
    };

    {
        // Opening a pass starts no transaction by itself. The first read inside it does, and that
        // transaction then stays open between reads.
        db::ReadPass outer(reader);
        EXPECT_FALSE(reader.HoldsReadTransaction()); // nothing read yet
        EXPECT_EQ(read(1), "uno");
        EXPECT_TRUE(reader.HoldsReadTransaction());
        {
            // A nested pass joins the outer one. Its end must leave the transaction open, as the
            // outer pass is still reading.
            db::ReadPass inner(reader);
            EXPECT_EQ(read(1), "uno");
        }
        EXPECT_TRUE(reader.HoldsReadTransaction());
    }
    EXPECT_FALSE(reader.HoldsReadTransaction());
    // The lock went with the pass: a writer does not wait.
    QElapsedTimer clock;
    clock.start();
    // Comes from the other connection, which could not commit while the reader kept its lock on
    // the file.
    other.Execute(QStringLiteral("INSERT INTO T VALUES (2, 'dos')"));
    EXPECT_LT(clock.elapsed(), 1000);
    // No pass is open any more, so this read sees what has been committed since. Row 2 did not
    // exist during the pass.
    EXPECT_EQ(read(2), "dos");
}

TEST(ReadPass, WritesInAPassAreCommittedAtOnceAndAFailedReadEndsTheTransaction)
{
    TwoConnections two;
    db::Connection& conn = two.conn;
    db::Connection& other = two.other;
    // The condition holds for every row and is there to give the query a value. The connection is
    // an argument, so that the same count can be asked from both sides.
    auto count = [](db::Connection& c) {
        return c.Fetch({}, QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE A > :A"), {P(QStringLiteral("A"), 0)})
            .rows.at(0).at(0).toInt();
    };

    // Stays open to the end of the test. Where no read transaction is held below, a statement
    // ended it, not the end of the pass.
    db::ReadPass pass(conn);
    EXPECT_EQ(count(conn), 1);
    // A statement of the connection's own ends the reads before it begins.
    conn.Execute(QStringLiteral("INSERT INTO T VALUES (2, 'dos')"));
    EXPECT_FALSE(conn.HoldsReadTransaction());
    // The other connection sees the row while the pass is still open, so the insert was committed
    // at once.
    EXPECT_EQ(count(other), 2);

    // A query that writes is committed as soon as it ran.
    EXPECT_EQ(count(conn), 2);
    // RETURNING makes the INSERT give back rows, so it comes in through Fetch like a read. The
    // count just before has opened a read transaction again, and this write must not stay
    // uncommitted inside it.
    const PResultSet made = conn.Fetch({}, QStringLiteral("INSERT INTO T VALUES (:A, 'tres') RETURNING A"),
                                       {P(QStringLiteral("A"), 3)});
    EXPECT_EQ(made.rows.at(0).at(0).toInt(), 3);
    EXPECT_FALSE(conn.HoldsReadTransaction());
    EXPECT_EQ(count(other), 3);

    // Opens a read transaction again, so that the failing query below has one to end.
    EXPECT_EQ(count(conn), 3);
    EXPECT_THROW(conn.Fetch({}, QStringLiteral("SELECT X FROM NO_TABLE WHERE A = :A"), {P(QStringLiteral("A"), 1)}),
                 db::EDbError);
    EXPECT_FALSE(conn.HoldsReadTransaction());
    EXPECT_EQ(count(conn), 3);
    // The pass outlives the failure: the next read simply opens a new transaction.
    EXPECT_TRUE(conn.HoldsReadTransaction());
}

TEST(ConnectionOpen, EachConnectionIsItsOwn)
{
    // In SQLite each connection to ":memory:" has a database of its own, so the table made through
    // a does not exist for b.
    db::Connection a(db::ConnectionProfile::SQLite(QStringLiteral(":memory:")));
    db::Connection b(db::ConnectionProfile::SQLite(QStringLiteral(":memory:")));
    a.ExecuteScript(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    EXPECT_THROW(b.Fetch({}, QStringLiteral("SELECT A FROM T"), {}), db::EDbError);
    EXPECT_EQ(a.dialect(), db::Dialect::SQLite);
}

} // namespace
