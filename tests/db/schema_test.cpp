// The schema in its two forms: same tables and columns, the storage
// conventions (dates, identifications, fixed-width codes), the optional table,
// and the script runner's transaction.
#include "support.h"

#include "demodb/demodb.h"
#include "rtl/exceptions.h"

#include <QDateTime>
#include <QRegularExpression>

#include <map>
#include <vector>

using namespace zntest;

namespace {

// One column of a table, in the form both readers below produce. Tables keeps the columns in the
// order of declaration, which the comparison of the two dialects relies on.
struct Column {
    QString name;
    QString type; // as declared, upper case
};
using Tables = std::map<QString, std::vector<Column>>;

// Reads the schema back from a live database, so it shows what SQLite took in and not what the
// script says. Names and types are put in upper case to match PostgresTables.
Tables SqliteTables(QSqlDatabase& db)
{
    Tables out;
    QSqlQuery t(db);
    EXPECT_TRUE(t.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")));
    // The names are collected first, so that the catalogue query is finished before the queries on
    // the single tables begin.
    QStringList names;
    while (t.next())
        names << t.value(0).toString();
    for (const QString& name : names) {
        QSqlQuery c(db);
        // table_info takes no bound table name; these come from the catalogue.
        EXPECT_TRUE(c.exec(QStringLiteral("PRAGMA table_info(%1)").arg(name)));
        // In a table_info row, value 1 is the column name and value 2 the declared type; value 0
        // is the position.
        while (c.next())
            out[name.toUpper()].push_back({c.value(1).toString().toUpper(), c.value(2).toString().toUpper()});
    }
    return out;
}

// The PostgreSQL file read as text: table and column names with their types.
Tables PostgresTables()
{
    Tables out;
    const QString text = zdemo::SchemaText(zdemo::Dialect::Postgres);
    // Relies on the layout of the script: CREATE TABLE in capitals, one column per line, and the
    // closing ");" at the start of its own line. The lazy match ends at that line, so the
    // parentheses of a type such as char(10) do not cut the table short.
    static const QRegularExpression table(QStringLiteral(R"(CREATE TABLE (\w+) \((.*?)\n\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    auto it = table.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        for (QString line : m.captured(2).split(u'\n', Qt::SkipEmptyParts)) {
            line = line.trimmed();
            if (line.endsWith(u','))
                line.chop(1);
            // The key clause is a line of its own within the table and not a column.
            if (line.startsWith(QLatin1String("PRIMARY KEY")))
                continue;
            const QString name = line.section(u' ', 0, 0);
            QString type = line.section(u' ', 1).toUpper();
            // Drops an identity clause: "INTEGER GENERATED BY DEFAULT AS IDENTITY" becomes
            // "INTEGER". Other words after the type stay in it, so a NOT NULL there would make the
            // type comparison fail.
            type = type.section(QStringLiteral(" GENERATED"), 0, 0);
            out[m.captured(1).toUpper()].push_back({name.toUpper(), type});
        }
    }
    return out;
}

// Recognises a date column by its name alone. The comparison is case-sensitive, so it expects the
// upper-case names that SqliteTables returns.
bool IsDateColumn(const QString& name)
{
    return name.startsWith(QLatin1String("FEC_")) || name == QLatin1String("ACT_HORA");
}

// Gives each test its own in-memory database with the schema and no rows, so these tests may
// insert and update freely, unlike those that share one loaded database.
class SqliteSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db.get().setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_db.get().open());
        zdemo::ApplySchema(m_db.get(), zdemo::Dialect::Sqlite);
    }
    QSqlDatabase& db() { return m_db.get(); }
    Db m_db{QStringLiteral("QSQLITE"), "schema"};
};

} // namespace

TEST_F(SqliteSchema, BothDialectsDeclareTheSameColumnsWithMatchingTypes)
{
    const Tables lite = SqliteTables(db());
    const Tables pg = PostgresTables();
    ASSERT_EQ(lite.size(), 54u);
    // Equal sizes together with finding each SQLite table in the other map prove that both hold
    // the same set; the lookup alone would miss a table that only PostgreSQL has.
    ASSERT_EQ(pg.size(), lite.size());
    for (const auto& [table, cols] : lite) {
        SCOPED_TRACE(table.toStdString());
        const auto other = pg.find(table);
        ASSERT_NE(other, pg.end());
        // Must be an ASSERT: the loop indexes the second vector with positions of the first and
        // would read past its end if the lengths differed.
        ASSERT_EQ(other->second.size(), cols.size());
        for (size_t i = 0; i < cols.size(); ++i) {
            const Column& a = cols[i];
            const Column& b = other->second[i];
            SCOPED_TRACE(a.name.toStdString());
            // Columns are paired by position, so the same columns in a different order fail too.
            EXPECT_EQ(a.name, b.name);
            // TEXT is expected unless a branch below says otherwise, so a SQLite type without a
            // branch has to be TEXT in PostgreSQL. A new type in the schema needs a branch of its
            // own here.
            QString expected = QStringLiteral("TEXT");
            if (a.type == QLatin1String("DATETIME"))
                expected = QStringLiteral("TIMESTAMP");
            else if (a.type == QLatin1String("REAL"))
                expected = QStringLiteral("DOUBLE PRECISION");
            else if (a.type.startsWith(QLatin1String("CHAR(")))
                expected = a.type; // fixed-width code: char(n) of the same width
            else if (a.type == QLatin1String("INTEGER"))
                expected = QStringLiteral("INTEGER");
            else if (a.type == QLatin1String("BLOB"))
                expected = QStringLiteral("BYTEA");
            EXPECT_EQ(b.type, expected);
        }
    }
}

// An index missing from one form makes lookups there read the whole table.
TEST_F(SqliteSchema, BothDialectsDeclareTheSameIndexes)
{
    QStringList lite;
    QSqlQuery q(db());
    // SQLite creates indexes of its own for primary keys and unique constraints and stores no SQL
    // for them; the NULL test leaves them out, since the PostgreSQL text has no CREATE INDEX for
    // them either.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")));
    while (q.next())
        lite << q.value(0).toString().simplified().toUpper();
    QStringList pg;
    // Stops before the semicolon, because the statement stored in sqlite_master has none. On both
    // sides simplified() then reduces line breaks and runs of blanks to single blanks.
    static const QRegularExpression index(QStringLiteral(R"(CREATE INDEX [^;]*)"));
    for (auto it = index.globalMatch(zdemo::SchemaText(zdemo::Dialect::Postgres)); it.hasNext();)
        pg << it.next().captured(0).simplified().toUpper();
    // Sorted so that the order of the statements in each script does not matter.
    lite.sort();
    pg.sort();
    // Two empty lists would compare as equal, so a query or pattern that found nothing must fail
    // here.
    EXPECT_FALSE(lite.isEmpty());
    EXPECT_EQ(lite, pg);
}

TEST_F(SqliteSchema, DatesAreDatetimeAndIdentificationsReal)
{
    // These columns hold numbers stored as REAL, which is DOUBLE PRECISION in the other dialect;
    // this is why the tests bind them as double.
    const QStringList identifications = {QStringLiteral("COD_EMPL"), QStringLiteral("COD_RESP"),
                                         QStringLiteral("COD_RTEM")};
    for (const auto& [table, cols] : SqliteTables(db()))
        for (const Column& c : cols) {
            SCOPED_TRACE((table + u'.' + c.name).toStdString());
            if (IsDateColumn(c.name)) {
                EXPECT_EQ(c.type, QStringLiteral("DATETIME"));
            }
            if (identifications.contains(c.name)) {
                EXPECT_EQ(c.type, QStringLiteral("REAL"));
            }
        }
}

TEST_F(SqliteSchema, ColumnsTheApplicationServerNeedsExist)
{
    const Tables lite = SqliteTables(db());
    // A minimum and not the full definition: the tables may have further columns, but each one
    // named here must be present.
    const std::vector<std::pair<QString, QStringList>> wanted = {
        {QStringLiteral("BI_CUENT"), {"COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_ENTI", "COD_ENTI", "COD_SUCU", "NRO_CUEN", "CLA_CUEN"}},
        {QStringLiteral("GN_AREAS"), {"COD_EMPR", "COD_AREA", "NOM_AREA"}},
        {QStringLiteral("NM_VACAC"), {"TIP_LIQU"}},
        {QStringLiteral("GN_PROGR"), {"COD_PROG", "RUT_PROG"}},
    };
    for (const auto& [table, names] : wanted) {
        const auto it = lite.find(table);
        // An ASSERT because the iterator is dereferenced next, which is not allowed for end().
        ASSERT_NE(it, lite.end()) << table.toStdString();
        QStringList have;
        for (const Column& c : it->second)
            have << c.name;
        for (const QString& n : names)
            EXPECT_TRUE(have.contains(n)) << (table + u'.' + n).toStdString();
    }
}

TEST_F(SqliteSchema, StoredDateFormIsEnforced)
{
    struct Case {
        QVariant value;
        bool accepted;
    };
    // The accepted forms are date, blank and time, with or without a fraction, and NULL. A date
    // without a time, a day-first date and one with a "T" are each close to the right form and
    // must still be refused.
    const std::vector<Case> cases = {
        {QStringLiteral("2026-12-31 00:00:00"), true},
        {QStringLiteral("2026-12-31 08:15:30.250"), true},
        {QVariant(), true}, // not yet set
        {QStringLiteral("2026-12-31"), false},
        {QStringLiteral("31/12/2026 00:00:00"), false},
        {QStringLiteral("2026-12-31T00:00:00"), false},
        {QStringLiteral(""), false}, // "not set" is NULL, never empty text
        {46387.0, false},            // a day count is no stored date
    };
    // Gives each row a new COD_EMPL, so that a clash with an earlier row cannot be the cause of a
    // refusal.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        QString error;
        const bool ok = Exec(db(),
                             QStringLiteral("INSERT INTO NM_CTPRE (COD_EMPR, COD_EMPL, NRO_CONT, FEC_PAGO) VALUES (1, ?, 'X', ?)"),
                             {double(++n), c.value}, &error);
        EXPECT_EQ(ok, c.accepted) << error.toStdString();
        if (!c.accepted) {
            // The refusal must come from a CHECK constraint; an error of another kind would hide
            // that the date rule is not working.
            EXPECT_TRUE(error.contains(QLatin1String("CHECK"), Qt::CaseInsensitive)) << error.toStdString();
        }
    }
}

TEST_F(SqliteSchema, WithoutNmPacpeTheDemoStillLoads)
{
    Db other(QStringLiteral("QSQLITE"), "nopacpe");
    other.get().setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(other.get().open());
    // With false the schema lacks NM_PACPE, so 53 of the 54 tables remain.
    zdemo::ApplySchema(other.get(), zdemo::Dialect::Sqlite, false);
    const Tables lite = SqliteTables(other.get());
    EXPECT_EQ(lite.count(QStringLiteral("NM_PACPE")), 0u);
    EXPECT_EQ(lite.size(), 53u);
    // LoadDemoData is not told that the table was left out, so it has to cope with its absence by
    // itself.
    EXPECT_NO_THROW(zdemo::LoadDemoData(other.get()));
    EXPECT_EQ(Scalar(other.get(), QStringLiteral("SELECT COUNT(*) FROM NM_PACAD")).toInt(), 26);
}

TEST_F(SqliteSchema, ScriptKeepsQuotedSemicolonsAndRollsBackOnFailure)
{
    // Each trap would mislead a plain split at semicolons: a comment holding an apostrophe and a
    // semicolon, a string with a semicolon, a line break, "--" and doubled quotes, and a note
    // after the last statement that must not run as a third one.
    const QString script = QStringLiteral(
        "-- a comment with a quote: don't split here;\n"
        "INSERT INTO GN_DIGIF (COD_VARI, VAL_VARI) VALUES ('A1', 'uno;\n"
        "dos -- no comment ''here'';');\n"
        "INSERT INTO GN_DIGIF (COD_VARI, VAL_VARI)\n"
        "  VALUES ('A2', 'x'); -- trailing note\n");
    zdemo::ExecScript(db(), script);
    // The value comes back with its line break and semicolons, and each doubled quote has become a
    // single one, as SQL defines.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT VAL_VARI FROM GN_DIGIF WHERE COD_VARI = 'A1'")).toString(),
              QStringLiteral("uno;\ndos -- no comment 'here';"));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GN_DIGIF")).toInt(), 2);

    // Two valid statements come before the bad one, so there is work to roll back when the third
    // fails.
    const QString failing = QStringLiteral(
        "INSERT INTO GN_DIGIF (COD_VARI, VAL_VARI) VALUES ('B1', 'b');\n"
        "INSERT INTO GN_DIGIF (COD_VARI, VAL_VARI) VALUES ('B2', 'b');\n"
        "INSERT INTO NO_SUCH_TABLE VALUES (1);\n");
    try {
        zdemo::ExecScript(db(), failing);
        // Reached only if no exception came; FAIL records the failure and returns from the test.
        FAIL() << "the third statement must fail";
    } catch (const rtl::EDatabaseError& e) {
        // The message counts statements from 1 and, as checked next, names the table, so that the
        // faulty place in a long script can be found.
        EXPECT_TRUE(e.message().contains(QLatin1String("sentencia 3"))) << e.what();
        EXPECT_TRUE(e.message().contains(QLatin1String("NO_SUCH_TABLE"))) << e.what();
    }
    // Still the two rows A1 and A2. Without the rollback B1 and B2 would have stayed, giving 4.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GN_DIGIF")).toInt(), 2);
}

// Fixed-width codes compare equal whatever trailing blanks either side has.
void ExpectCodesIgnoreTrailingBlanks(QSqlDatabase& db)
{
    struct Case {
        const char* sql;
        const char* value;
    };
    // Each value carries blanks that the stored code may lack. SQLite compares plain text byte by
    // byte, so 'ADMIN' and 'ADMIN   ' would differ unless the column is declared to ignore them.
    // The demo data must be loaded before this runs.
    const std::vector<Case> cases = {
        {"SELECT COUNT(*) FROM GN_USUAR WHERE COD_USUA = ?", "ADMIN   "},
        {"SELECT COUNT(*) FROM GN_PROGR WHERE COD_PROG = ?", "ZNmPacad  "},
        {"SELECT COUNT(*) FROM BI_CARGO WHERE COD_EMPR = 1 AND COD_CARG = ?", "204411    "},
        {"SELECT COUNT(*) FROM NM_ESCAR WHERE COD_EMPR = 1 AND COD_ESCA = ?", "CARRE "},
        {"SELECT COUNT(*) FROM NM_PACAD WHERE COD_EMPR = 1 AND COD_TREP = 4 AND USA_IFIR = ?", "S "},
        {"SELECT COUNT(*) FROM BI_CUENT WHERE CLA_CUEN = ?", "AHORROS  "},
        {"SELECT COUNT(*) FROM RL_NOPRO WHERE NUM_ROLE = ?", "222216 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // What matters is that the padded value finds a row; how many share the code is not
        // checked.
        EXPECT_GE(Scalar(db, QString::fromLatin1(c.sql), {QString::fromLatin1(c.value)}).toInt(), 1);
    }
    // and a join between two code columns
    Exec(db, QStringLiteral("UPDATE NM_CONTR SET COD_CARG = '2044' WHERE COD_EMPR = 2 AND COD_CARG = '204411'"));
    // The contracts now hold '2044' and the new job '2044  ', so the join below finds a row only
    // if blanks are ignored between two columns as well. These changes stay in the database, so
    // callers run this check last.
    Exec(db, QStringLiteral("INSERT INTO BI_CARGO (COD_EMPR, COD_CARG, NOM_CARG) VALUES (2, '2044  ', 'CORTO')"));
    EXPECT_GE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM NM_CONTR C JOIN BI_CARGO B ON B.COD_EMPR = C.COD_EMPR "
                                        "AND B.COD_CARG = C.COD_CARG WHERE C.COD_EMPR = 2 AND B.NOM_CARG = 'CORTO'"))
                  .toInt(),
              1);
}

TEST_F(SqliteSchema, FixedWidthCodesIgnoreTrailingBlanks)
{
    zdemo::LoadDemoData(db());
    ExpectCodesIgnoreTrailingBlanks(db());
}

TEST(PostgresSchema, SchemaAndDemoLoadWithTheSameRowsAsSqlite)
{
    PgSchema pg;
    // Receives the reason when no PostgreSQL schema can be opened. The test is then skipped and
    // shows that reason, so the suite can run without a server.
    QString why;
    if (!pg.open(&why))
        GTEST_SKIP() << why.toStdString();
    zdemo::ApplySchema(pg.get(), zdemo::Dialect::Postgres);
    zdemo::LoadDemoData(pg.get());

    Db lite(QStringLiteral("QSQLITE"), "compare");
    lite.get().setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(lite.get().open());
    zdemo::ApplySchema(lite.get(), zdemo::Dialect::Sqlite);
    zdemo::LoadDemoData(lite.get());
    // The SQLite side supplies the table names for both counts. Numbers of rows are compared here,
    // not their contents.
    for (const auto& entry : SqliteTables(lite.get())) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + entry.first;
        EXPECT_EQ(Scalar(pg.get(), sql).toInt(), Scalar(lite.get(), sql).toInt()) << entry.first.toStdString();
    }
    // dates come back as dates, identifications as doubles
    const QVariant pago = Scalar(pg.get(), QStringLiteral("SELECT MIN(FEC_PAGO) FROM NM_VACAC WHERE NUM_RESO IS NULL"));
    // Comparing with a QDateTime shows that the column arrives as a real timestamp: the earliest
    // payment without a resolution is midnight on 30 November 2026.
    EXPECT_EQ(pago.toDateTime(), QDateTime(QDate(2026, 11, 30), QTime(0, 0)));
    // Comes after the row counts because it adds a row to BI_CARGO in this database alone, which
    // would make that table differ by one.
    ExpectCodesIgnoreTrailingBlanks(pg.get());
}

TEST(PostgresSchema, OptionalTableCanBeLeftOut)
{
    PgSchema pg;
    QString why;
    if (!pg.open(&why))
        GTEST_SKIP() << why.toStdString();
    zdemo::ApplySchema(pg.get(), zdemo::Dialect::Postgres, false);
    QString error;
    // The failure is the expected result: it proves that the table is absent. The error text is
    // collected but not compared.
    EXPECT_FALSE(Exec(pg.get(), QStringLiteral("SELECT 1 FROM NM_PACPE"), {}, &error));
    // In PostgreSQL a failed statement makes the rest of its transaction fail too, so a loader
    // working in one cannot simply try the missing table and ignore the error.
    EXPECT_NO_THROW(zdemo::LoadDemoData(pg.get()));
    EXPECT_EQ(Scalar(pg.get(), QStringLiteral("SELECT COUNT(*) FROM NM_PACAD")).toInt(), 26);
}
