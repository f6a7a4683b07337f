/*
 * Builds for each test what the general services module runs on: a temporary root, the demo schema
 * on the base fixture's connection, and a database object and the module over that same
 * connection. Teardown releases them in reverse, so the module goes before the connection and the
 * root path is cleared before its directory is deleted.
 */
#include "support.h"

#include "demodb/demodb.h"
#include "os/paths.h"

#include <QApplication>

namespace zntest {

void EnsureApp()
{
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char nombre[] = "common_gnlibre_tests";
    static char* argv[] = {nombre, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

void GnLibreTest::SetUp()
{
    BackendTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this override has to stop by
    // itself.
    if (IsSkipped())
        return;
    root = std::make_unique<QTemporaryDir>();
    os::SetRoot(root->path());
    QSqlDatabase qdb = conn->database();
    zdemo::ApplySchema(qdb, IsPostgres() ? zdemo::Dialect::Postgres : zdemo::Dialect::Sqlite, false);
    database = std::make_unique<db::Database>(*conn);
    dtm = std::make_unique<TDtmGnLibre>();
    dtm->DBGnLibre.Attach(*conn);
}

void GnLibreTest::TearDown()
{
    // Also runs after a skipped SetUp, when the pointers are still null and reset does nothing.
    dtm.reset();
    database.reset();
    os::SetRoot(QString());
    root.reset();
    BackendTest::TearDown();
}

rtl::Variant GnLibreTest::Scalar(const QString& sql, const QVector<PParamValue>& params)
{
    const PResultSet r = conn->Fetch(QString(), sql, params);
    return r.rows.isEmpty() ? rtl::Variant() : r.rows[0].value(0);
}

void GnLibreTest::Exec(const QString& sql, const QVector<PParamValue>& params) { conn->Execute(sql, params); }

} // namespace zntest
