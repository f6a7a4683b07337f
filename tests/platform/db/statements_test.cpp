// Statements kept prepared between runs, one statement per command, read
// passes and lost sessions, on SQLite and PostgreSQL.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include "db/connection.h"
#include "testdb.h"

using db::DbErrorKind;

namespace {

PParamValue P(const QString& name, const rtl::Variant& value)
{
    return PParamValue{name, PFieldType::Unknown, PParamType::Input, value};
}

class StatementsTest : public zntest::BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn->ExecuteScript(QStringLiteral("CREATE TABLE ZT_T (A INTEGER PRIMARY KEY, B VARCHAR(10));"
                                           "INSERT INTO ZT_T VALUES (1, 'uno'); INSERT INTO ZT_T VALUES (2, 'dos')"));
    }

    QStringList Read(int a)
    {
        QStringList out;
        const PResultSet rs = conn->Fetch({}, QStringLiteral("SELECT * FROM ZT_T WHERE A = :A"), {P("A", a)});
        for (const PColumnDef& c : rs.columns)
            out << c.name;
        for (const auto& row : rs.rows)
            for (const rtl::Variant& v : row)
                out << v.toString();
        return out;
    }

    bool TableExists(const QString& name)
    {
        try {
            conn->Fetch({}, QStringLiteral("SELECT COUNT(*) AS N FROM ") + name, {});
            return true;
        } catch (const db::EDbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::ObjectNotFound) << e.what();
            return false;
        }
    }
};

TEST_P(StatementsTest, ACommandOfTwoStatementsIsRefusedOnEveryPath)
{
    struct Case {
        const char* sql;
        bool withValue;
    };
    const Case cases[] = {
        {"SELECT 1 AS A; CREATE TABLE ZT_X (A INTEGER)", false},
        {"SELECT :V AS A; CREATE TABLE ZT_X (A INTEGER)", true},
        {"UPDATE ZT_T SET B = 'x' WHERE A = 1;CREATE TABLE ZT_X (A INTEGER)", false},
        {"UPDATE ZT_T SET B = :V WHERE A = 1; /* comment */ DROP TABLE ZT_T", true},
        {"SELECT 1 AS A;; SELECT 'text' AS B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromLatin1(c.sql);
        const QVector<PParamValue> params = c.withValue ? QVector<PParamValue>{P("V", 5)} : QVector<PParamValue>{};
        const auto expectRefused = [](const auto& run) {
            try {
                run();
                ADD_FAILURE() << "two statements ran";
            } catch (const db::EDbError& e) {
                EXPECT_EQ(e.kind(), DbErrorKind::Syntax);
                EXPECT_TRUE(e.message().contains(QStringLiteral("más de una sentencia"))) << e.what();
            }
        };
        expectRefused([&] { conn->Fetch({}, sql, params); });
        expectRefused([&] { conn->Execute(sql, params); });
        expectRefused([&] {
            conn->ExecutePositional(sql, c.withValue ? rtl::VariantArray{5} : rtl::VariantArray{});
        });
        expectRefused([&] { conn->FetchPositional(sql, c.withValue ? rtl::VariantArray{5} : rtl::VariantArray{}); });
    }
    EXPECT_FALSE(TableExists(QStringLiteral("ZT_X")));
    EXPECT_EQ(Read(1), (QStringList{"A", "B", "1", "uno"}));

    // One statement, with ';' in quotes, comments, a body of its own or at its end, runs.
    conn->Execute(IsPostgres()
                      ? QStringLiteral("CREATE FUNCTION ZT_F() RETURNS INTEGER AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql")
                      : QStringLiteral("CREATE TRIGGER ZT_TR BEFORE INSERT ON ZT_T WHEN NEW.B = 'no' "
                                       "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_EQ(conn->Fetch({}, QStringLiteral("SELECT ';' AS A -- ; SELECT 2\n;"), {}).rows.at(0).at(0).toString(), ";");
    EXPECT_EQ(conn->Fetch({}, QStringLiteral("SELECT B /* ; */ FROM ZT_T WHERE A = :A ; "), {P("A", 2)})
                  .rows.at(0).at(0).toString(),
              "dos");
}

TEST_P(StatementsTest, AKeptStatementFollowsItsTableAndOutlivesAFailure)
{
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Read(1 + i % 2).size(), 4);
    const int kept = conn->PreparedCount();
    EXPECT_GE(kept, 1);

    // Rows changed, a column added: the same text reads what is there now.
    conn->Execute(QStringLiteral("UPDATE ZT_T SET B = :B WHERE A = 1"), {P("B", QStringLiteral("otro"))});
    EXPECT_EQ(Read(1), (QStringList{"A", "B", "1", "otro"}));
    conn->Execute(QStringLiteral("ALTER TABLE ZT_T ADD COLUMN C INTEGER"));
    EXPECT_EQ(Read(1), (QStringList{"A", "B", "C", "1", "otro", ""}));
    {
        db::ReadPass pass(*conn);
        conn->Execute(QStringLiteral("ALTER TABLE ZT_T ADD COLUMN D INTEGER"));
        EXPECT_EQ(Read(2), (QStringList{"A", "B", "C", "D", "2", "dos", "", ""}));
    }

    // A kept statement whose run failed runs again, prepared afresh.
    const QString insert = QStringLiteral("INSERT INTO ZT_T (A, B) VALUES (:A, :B)");
    EXPECT_THROW(conn->Execute(insert, {P("A", 1), P("B", QStringLiteral("repetido"))}), db::EDbError);
    EXPECT_EQ(conn->Execute(insert, {P("A", 3), P("B", QStringLiteral("tres"))}), 1);
    if (IsPostgres()) { // SQLite takes any value
        EXPECT_THROW(conn->Fetch({}, QStringLiteral("SELECT * FROM ZT_T WHERE A = :A"), {P("A", QStringLiteral("x"))}),
                     db::EDbError);
    }
    EXPECT_EQ(Read(3).mid(4, 2), (QStringList{"3", "tres"}));

    // Statements are kept by text, not once more per run.
    for (int i = 0; i < 50; ++i)
        Read(i);
    EXPECT_LE(conn->PreparedCount(), kept + 2);
}

ZN_INSTANTIATE_BACKENDS(StatementsTest);

// PostgreSQL only: what the server shows of the session.
class PostgresSession : public StatementsTest {
protected:
    void SetUp() override
    {
        StatementsTest::SetUp();
        if (!IsSkipped() && !IsPostgres())
            GTEST_SKIP() << "PostgreSQL only";
    }
    QString One(const QString& sql) { return conn->Fetch({}, sql, {}).rows.at(0).at(0).toString(); }

    // The server ends the session from another one; answers its process id.
    QString endSession()
    {
        if (!m_killer)
            m_killer = std::make_unique<db::Connection>(
                db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), qEnvironmentVariable("ZN_TEST_PG")));
        const QString pid = One(QStringLiteral("SELECT pg_backend_pid() AS P"));
        m_killer->Fetch({}, QStringLiteral("SELECT pg_terminate_backend(:P) AS K"), {P("P", pid.toInt())});
        return pid;
    }
    template <class Run>
    static void expectLost(const Run& run)
    {
        try {
            run();
            ADD_FAILURE() << "ran on a session that is gone";
        } catch (const db::EDbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Connection) << e.what();
            EXPECT_FALSE(e.message().isEmpty());
        }
    }

private:
    std::unique_ptr<db::Connection> m_killer;
};

TEST_P(PostgresSession, TheServerKeepsOneStatementPerTextAndTheReadPassIsReadOnly)
{
    for (int i = 0; i < 20; ++i)
        Read(1);
    // The server holds the statement once; no statement is prepared per run.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = 'SELECT * FROM ZT_T WHERE A = $1'")),
              "1");
    EXPECT_EQ(One(QStringLiteral("SELECT current_setting('transaction_read_only') AS R")), "off");

    db::Connection other(db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), qEnvironmentVariable("ZN_TEST_PG")));
    other.ExecuteScript(QStringLiteral("SET search_path TO ") + zntest::FixtureSchemaOf(*conn));
    auto countElsewhere = [&] {
        return other.Fetch({}, QStringLiteral("SELECT COUNT(*) AS N FROM ZT_T"), {}).rows.at(0).at(0).toInt();
    };
    {
        db::ReadPass pass(*conn);
        EXPECT_EQ(One(QStringLiteral("SELECT current_setting('transaction_read_only') AS R")), "on");
        EXPECT_TRUE(conn->HoldsReadTransaction());
        EXPECT_EQ(One(QStringLiteral("SELECT current_setting('transaction_isolation') AS I")), "read committed");

        // A write ends the read transaction first and is committed on its own.
        conn->Execute(QStringLiteral("INSERT INTO ZT_T VALUES (3, 'tres')"));
        EXPECT_FALSE(conn->HoldsReadTransaction());
        EXPECT_EQ(countElsewhere(), 3);

        // A query that writes runs outside the read transaction that refused it.
        const PResultSet made = conn->Fetch({}, QStringLiteral("INSERT INTO ZT_T VALUES (:A, 'cuatro') RETURNING A"),
                                            {P("A", 4)});
        EXPECT_EQ(made.rows.at(0).at(0).toInt(), 4);
        EXPECT_EQ(countElsewhere(), 4);
        EXPECT_EQ(Read(4).mid(2), (QStringList{"4", "cuatro"}));
        EXPECT_TRUE(conn->HoldsReadTransaction());
    }
    EXPECT_FALSE(conn->HoldsReadTransaction());
    EXPECT_EQ(One(QStringLiteral("SELECT current_setting('transaction_read_only') AS R")), "off");
}

TEST_P(PostgresSession, ASessionTheServerEndedIsSaidAndTheNextStatementRunsOnAFreshOne)
{
    const QString table = zntest::FixtureSchemaOf(*conn) + QStringLiteral(".ZT_T");

    // In the middle of a read pass.
    QString pid;
    {
        db::ReadPass pass(*conn);
        Read(1);
        pid = endSession();
        expectLost([&] { Read(1); });
        EXPECT_FALSE(conn->HoldsReadTransaction());
        // The next statement reconnects (with a new session's settings).
        EXPECT_NE(One(QStringLiteral("SELECT pg_backend_pid() AS P")), pid);
    }

    // In the middle of a transaction: nothing of it stays, and it says so to its end.
    {
        db::Transaction tx(*conn);
        conn->Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (3, 'tres')"));
        pid = endSession();
        expectLost([&] { conn->Execute(QStringLiteral("DELETE FROM ") + table); });
        expectLost([&] { conn->Execute(QStringLiteral("DELETE FROM ") + table); });
        EXPECT_THROW(tx.Commit(), db::EDbError);
    }
    EXPECT_NE(One(QStringLiteral("SELECT pg_backend_pid() AS P")), pid);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ") + table), "2");
}

// Statements sent ahead inside a read pass: asked for in the order sent, skipped,
// with something else in between, and dropped by a write or the end of the pass.
TEST_P(PostgresSession, StatementsSentAheadAnswerTheSameRequestsOnlyAndAWriteDropsThem)
{
    const QString read = QStringLiteral("SELECT * FROM ZT_T WHERE A = :A");
    auto announce = [&](int a) { return conn->Announce({}, read, {P("A", a)}); };
    const QStringList uno{"A", "B", "1", "uno"};
    const QStringList dos{"A", "B", "2", "dos"};

    EXPECT_TRUE(conn->SendsAhead());
    EXPECT_FALSE(announce(1)) << "outside a read pass";
    std::optional<db::ReadPass> pass(std::in_place, *conn);
    EXPECT_FALSE(conn->Announce({}, QStringLiteral("SELECT B FROM ZT_T WHERE A = :A"), {P("A", 1)}))
        << "a text the server does not hold yet";
    EXPECT_EQ(Read(1), uno);

    // Taken in order, with another query and a request sent ahead with other values in between.
    ASSERT_TRUE(announce(1));
    ASSERT_TRUE(announce(2));
    EXPECT_EQ(conn->Announced(), 2);
    EXPECT_EQ(Read(1), uno);
    EXPECT_EQ(conn->Announced(), 1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) AS N FROM ZT_T")), "2");
    EXPECT_EQ(Read(5), (QStringList{"A", "B"}));
    EXPECT_EQ(conn->Announced(), 1);
    EXPECT_EQ(Read(2), dos);
    EXPECT_EQ(conn->Announced(), 0);

    // Not asked for: dropped when a later one is, and the same values asked twice run twice.
    ASSERT_TRUE(announce(1));
    ASSERT_TRUE(announce(2));
    EXPECT_EQ(Read(2), dos);
    EXPECT_EQ(conn->Announced(), 0);
    EXPECT_EQ(Read(2), dos);
    EXPECT_EQ(Read(1), uno);

    // A write drops them: the rows read after it are the written ones.
    ASSERT_TRUE(announce(1));
    ASSERT_TRUE(announce(2));
    conn->Execute(QStringLiteral("UPDATE ZT_T SET B = :B WHERE A = 1"), {P("B", QStringLiteral("nuevo"))});
    EXPECT_EQ(conn->Announced(), 0);
    EXPECT_FALSE(conn->HoldsReadTransaction());
    EXPECT_EQ(Read(1), (QStringList{"A", "B", "1", "nuevo"}));
    EXPECT_EQ(Read(2), dos);
    EXPECT_TRUE(conn->HoldsReadTransaction());

    // Inside a transaction nothing is sent ahead.
    {
        db::Transaction tx(*conn);
        EXPECT_FALSE(announce(1));
        tx.Commit();
    }

    // The end of the pass drops them; what comes after runs on its own.
    Read(1);
    ASSERT_TRUE(announce(2));
    pass.reset();
    EXPECT_EQ(conn->Announced(), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT current_setting('transaction_read_only') AS R")), "off");
    EXPECT_EQ(Read(2), dos);
}

TEST_P(PostgresSession, AFailureOfAStatementSentAheadIsSaidWhenItIsAskedForAndOnlyThen)
{
    const QString read = QStringLiteral("SELECT * FROM ZT_T WHERE A = :A");
    auto announce = [&](const rtl::Variant& a) { return conn->Announce({}, read, {P("A", a)}); };
    auto readBad = [&] { conn->Fetch({}, read, {P("A", QStringLiteral("x"))}); };
    db::ReadPass pass(*conn);
    Read(1);

    // Asked for: the server's text, the read transaction ended, what followed it dropped.
    ASSERT_TRUE(announce(1));
    ASSERT_TRUE(announce(QStringLiteral("x")));
    ASSERT_TRUE(announce(2));
    EXPECT_EQ(Read(1), (QStringList{"A", "B", "1", "uno"}));
    try {
        readBad();
        ADD_FAILURE() << "the failed statement gave rows";
    } catch (const db::EDbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("invalid input syntax"))) << e.what();
    }
    EXPECT_FALSE(conn->HoldsReadTransaction());
    EXPECT_EQ(conn->Announced(), 0);
    EXPECT_EQ(Read(2), (QStringList{"A", "B", "2", "dos"}));

    // Never asked for: it changes nothing of what comes after it, sent ahead or not.
    ASSERT_TRUE(announce(QStringLiteral("x")));
    ASSERT_TRUE(announce(2));
    EXPECT_EQ(Read(2), (QStringList{"A", "B", "2", "dos"}));
    ASSERT_TRUE(announce(QStringLiteral("x")));
    ASSERT_TRUE(announce(1));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) AS N FROM ZT_T")), "2");
    EXPECT_EQ(Read(1), (QStringList{"A", "B", "1", "uno"}));
    EXPECT_TRUE(conn->HoldsReadTransaction());
    EXPECT_EQ(One(QStringLiteral("SELECT current_setting('transaction_read_only') AS R")), "on");
}

TEST_P(PostgresSession, ASessionEndedUnderStatementsSentAheadIsSaidByTheNextAndNothingIsWritten)
{
    // By the schema's name: a new session has the default search path.
    const QString table = zntest::FixtureSchemaOf(*conn) + QStringLiteral(".ZT_T");
    const QString read = QStringLiteral("SELECT B FROM ") + table + QStringLiteral(" WHERE A = :A");
    auto readB = [&](int a) { return conn->Fetch({}, read, {P("A", a)}).rows.value(0).value(0).toString(); };
    {
        db::ReadPass pass(*conn);
        readB(1);
        endSession();
        conn->Announce({}, read, {P("A", 1)});
        conn->Announce({}, read, {P("A", 2)});
        expectLost([&] { readB(1); });
        EXPECT_FALSE(conn->HoldsReadTransaction());
        EXPECT_EQ(readB(2), "dos"); // on a fresh session
    }
    {
        db::ReadPass pass(*conn);
        readB(1);
        endSession();
        conn->Announce({}, read, {P("A", 1)});
        EXPECT_THROW(conn->Execute(QStringLiteral("DELETE FROM ") + table), db::EDbError);
    }
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ") + table), "2");
}

INSTANTIATE_TEST_SUITE_P(Backends, PostgresSession, ::testing::Values("postgres"), ::zntest::BackendName);

TEST(SqliteMessages, AWriteToADeletedFileSaysSo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    db::Connection conn(db::ConnectionProfile::SQLite(file));
    conn.ExecuteScript(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1)"));
    ASSERT_TRUE(QFile::remove(file));
    for (const QVector<PParamValue>& params : {QVector<PParamValue>{}, QVector<PParamValue>{P("A", 2)}}) {
        try {
            conn.Execute(params.isEmpty() ? QStringLiteral("INSERT INTO T VALUES (2)")
                                          : QStringLiteral("INSERT INTO T VALUES (:A)"),
                         params);
            ADD_FAILURE() << "wrote to a deleted file";
        } catch (const db::EDbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("se borró o se movió"))) << e.what();
            EXPECT_EQ(e.kind(), DbErrorKind::Connection);
        }
    }
}

} // namespace

// The ODBC path, on SQLite's ODBC driver where it is installed (the suite's own
// servers speak ODBC the same way to the SQL driver).
TEST(OdbcStatements, QueriesAndWritesAreKeptAndFollowTheData)
{
    QTemporaryDir dir;
    db::ConnectionProfile p;
    p.driver = QStringLiteral("odbc-mssql");
    p.database = QStringLiteral("DRIVER=SQLite3;Database=") + dir.filePath(QStringLiteral("x.db"));
    std::unique_ptr<db::Connection> conn;
    try {
        conn = std::make_unique<db::Connection>(p);
    } catch (const db::EDbError& e) {
        GTEST_SKIP() << "no SQLite ODBC driver: " << e.what();
    }
    conn->ExecuteScript(QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B VARCHAR(10))"));
    const QString insert = QStringLiteral("INSERT INTO T (A, B) VALUES (:A, :B)");
    const QString byKey = QStringLiteral("SELECT B FROM T WHERE A = :A");
    auto read = [&](int a) {
        const PResultSet rs = conn->Fetch({}, byKey, {P("A", a)});
        return rs.rows.isEmpty() ? QString() : rs.rows.first().first().toString();
    };
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(conn->Execute(insert, {P("A", i), P("B", QStringLiteral("v%1").arg(i))}), 1);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(read(i), QStringLiteral("v%1").arg(i));
    EXPECT_EQ(conn->PreparedCount(), 2);

    EXPECT_THROW(conn->Execute(insert, {P("A", 1), P("B", QStringLiteral("otra"))}), db::EDbError);
    EXPECT_EQ(conn->Execute(insert, {P("A", 21), P("B", QStringLiteral("v21"))}), 1);
    conn->Execute(QStringLiteral("UPDATE T SET B = :B WHERE A = 1"), {P("B", QStringLiteral("nueva"))});
    EXPECT_EQ(read(1), "nueva");
    EXPECT_EQ(read(21), "v21");

    {
        db::ReadPass pass(*conn);
        EXPECT_EQ(read(2), "v2");
        EXPECT_TRUE(conn->HoldsReadTransaction());
        conn->Execute(QStringLiteral("DELETE FROM T WHERE A = :A"), {P("A", 2)});
        EXPECT_FALSE(conn->HoldsReadTransaction());
        EXPECT_EQ(read(2), "");
    }
    EXPECT_FALSE(conn->HoldsReadTransaction());
    EXPECT_THROW(conn->Fetch({}, QStringLiteral("SELECT 1; SELECT 2"), {}), db::EDbError);
}
