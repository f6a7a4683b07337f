#pragma once
// Test databases for the suites that run on both SQLite and PostgreSQL.
// PostgreSQL cases need ZN_TEST_PG (see scripts/start-test-postgres.sh); each
// test gets a schema of its own there, and an in-memory database on SQLite.
#include <gtest/gtest.h>
#include <QString>
#include <memory>
#include "db/connection.h"

namespace zntest {

// Fixture files are written for SQLite; for PostgreSQL the column types of
// their CREATE TABLE statements are translated.
void LoadFixture(db::Connection& conn, const QString& path);
QString FixturePath(const QString& relativeToTests);

class BackendTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool IsPostgres() const;

    std::unique_ptr<db::Connection> conn;

private:
    QString m_schema;
};

// The schema a PostgreSQL test's tables are in (the session's current one).
QString FixtureSchemaOf(db::Connection& conn);

// The parameter's name in test names.
std::string BackendName(const ::testing::TestParamInfo<const char*>& info);

#define ZN_INSTANTIATE_BACKENDS(Suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values("sqlite", "postgres"), ::zntest::BackendName)

} // namespace zntest
