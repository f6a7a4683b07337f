/*
 * Gives database tests a connection to either an in-memory SQLite database or a PostgreSQL server,
 * chosen by the test parameter. On PostgreSQL, SetUp makes a schema for the one test and puts it
 * on the search path, so unqualified names land there until TearDown drops it. LoadFixture runs
 * one script on both, translating its table definitions for PostgreSQL.
 */
#include "testdb.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include "db/binder.h"

namespace zntest {

namespace {

QString ToPostgres(const QString& statement)
{
    // Other statements pass untouched, so a word such as REAL inside inserted data is not
    // rewritten.
    if (!statement.trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return statement;
    QString s = statement;
    // The word boundaries protect longer names: in "REAL_X REAL" only the second word changes.
    s.replace(QRegularExpression(QStringLiteral(R"(\bDATETIME\b)"), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("timestamp"));
    s.replace(QRegularExpression(QStringLiteral(R"(\bREAL\b)"), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("double precision"));
    s.replace(QRegularExpression(QStringLiteral(R"(\bBLOB\b)"), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("bytea"));
    // PostgreSQL has no built-in RTRIM collation, so the clause goes, along with the space before
    // it.
    s.replace(QRegularExpression(QStringLiteral(R"(\s+COLLATE\s+RTRIM\b)"), QRegularExpression::CaseInsensitiveOption),
              QString());
    return s;
}

} // namespace

QString FixturePath(const QString& relativeToTests)
{
    return QStringLiteral(ZN_SOURCE_DIR "/tests/") + relativeToTests;
}

void LoadFixture(db::Connection& conn, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing: " + path.toStdString());
    const QString script = QString::fromUtf8(f.readAll());
    if (conn.dialect() != db::Dialect::PostgreSQL) {
        conn.ExecuteScript(script);
        return;
    }
    // ToPostgres looks at how its text begins, so it must get one statement at a time.
    QStringList statements;
    for (const QString& s : db::SplitScript(script))
        statements << ToPostgres(s);
    conn.ExecuteScript(statements.join(QStringLiteral(";\n")));
}

bool BackendTest::IsPostgres() const { return QString::fromLatin1(GetParam()) == QLatin1String("postgres"); }

void BackendTest::SetUp()
{
    if (!IsPostgres()) {
        conn = std::make_unique<db::Connection>(db::ConnectionProfile::SQLite(QStringLiteral(":memory:")));
        return;
    }
    const QString keywords = qEnvironmentVariable("ZN_TEST_PG");
    // The skip returns with conn still null, so a derived SetUp must test IsSkipped() before using
    // it.
    if (keywords.isEmpty())
        GTEST_SKIP() << "ZN_TEST_PG is not set: PostgreSQL cases skipped (scripts/start-test-postgres.sh starts a server)";
    conn = std::make_unique<db::Connection>(db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), keywords));
    // Padded to 16 hex digits, 255 gives t_00000000000000ff; the random name keeps runs sharing a
    // server apart.
    m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    conn->ExecuteScript(
        QStringLiteral("SET client_min_messages TO WARNING; CREATE SCHEMA %1; SET search_path TO %1").arg(m_schema));
}

void BackendTest::TearDown()
{
    if (conn && !m_schema.isEmpty()) {
        // A failed drop is reported as a test failure, and the connection is still released below.
        try {
            conn->ExecuteScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "could not drop " << m_schema.toStdString() << ": " << e.what();
        }
    }
    conn.reset();
}

QString FixtureSchemaOf(db::Connection& conn)
{
    return conn.Fetch({}, QStringLiteral("SELECT current_schema() AS S"), {}).rows.at(0).at(0).toString();
}

// GoogleTest accepts only letters, digits and underscores here, which limits the parameter values.
std::string BackendName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

} // namespace zntest
