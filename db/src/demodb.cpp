/*
 * Builds the demo database from SQL scripts compiled in as resources, and serves template texts
 * out of a short-lived in-memory copy of it. Scripts are split into statements before they run,
 * which lets ApplySchema drop one table and LoadDemoData append a second script. The schema must
 * be in place before the data, since LoadDemoData also probes the tables to decide what to load.
 * WithSqlite wraps the private connection used for each of the two jobs.
 */
#include "demodb/demodb.h"

#include "script.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace zdemo {

namespace {

QString ResourceText(const QString& name)
{
    QFile f(QStringLiteral(":/zdemodb/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(QStringLiteral("Falta el recurso ") + name);
    return QString::fromUtf8(f.readAll());
}

QString UniqueConnectionName(const char* purpose)
{
    // addDatabase replaces an existing connection of the same name, so each use takes a new
    // number; the atomic counter keeps the names distinct across threads.
    static std::atomic<int> counter{0};
    return QStringLiteral("zdemodb-%1-%2").arg(QLatin1String(purpose)).arg(++counter);
}

// The same probe the module makes: the optional table exists when a select on it works.
bool HasNmPacpe(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT 1 FROM NM_PACPE WHERE 1 = 0"));
}

bool IsCreateOf(const QString& statement, const QString& table)
{
    static const QString create = QStringLiteral("CREATE TABLE ");
    // The table name is read up to the first space, so "CREATE TABLE NM_PACPE (" matches, while a
    // name joined to its parenthesis would not. The schema script has to keep that space for the
    // table to be left out.
    return statement.startsWith(create, Qt::CaseInsensitive)
        && statement.mid(create.size()).trimmed().section(u' ', 0, 0).compare(table, Qt::CaseInsensitive) == 0;
}

// Opens a private SQLite connection on file (or ":memory:"), runs work, and
// always closes and removes the connection afterwards.
template <typename Work>
void WithSqlite(const QString& file, const char* purpose, Work work)
{
    const QString name = UniqueConnectionName(purpose);
    try {
        // db lives inside this block because removeDatabase expects the QSqlDatabase and QSqlQuery
        // objects of the connection to be gone. Leaving the block, normally or by an exception,
        // destroys db before the removal. For the same reason work must not keep a query or a copy
        // of db after it returns.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            throw rtl::EDatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2")
                                          .arg(file, db.lastError().text()));
        try {
            work(db);
        } catch (...) {
            db.close();
            throw;
        }
        db.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QString SchemaText(Dialect d)
{
    return ResourceText(d == Dialect::Sqlite ? QStringLiteral("schema/sqlite.sql")
                                             : QStringLiteral("schema/postgres.sql"));
}

QString DemoDataText()
{
    return ResourceText(QStringLiteral("demo/demo.sql"));
}

void ApplySchema(QSqlDatabase& db, Dialect d, bool withNmPacpe)
{
    QStringList statements = detail::SplitStatements(SchemaText(d));
    // Only the CREATE TABLE statement is dropped; another statement naming the table would still
    // run.
    if (!withNmPacpe)
        statements.removeIf([](const QString& s) { return IsCreateOf(s, QStringLiteral("NM_PACPE")); });
    detail::ExecStatements(db, statements);
}

void LoadDemoData(QSqlDatabase& db)
{
    QStringList statements = detail::SplitStatements(DemoDataText());
    if (HasNmPacpe(db))
        statements += detail::SplitStatements(ResourceText(QStringLiteral("demo/demo_pacpe.sql")));
    detail::ExecStatements(db, statements);
}

void BuildSqliteDemo(const QString& path, bool withNmPacpe, bool institucion)
{
    const QFileInfo target(path);
    QDir dir = target.absoluteDir();
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw rtl::EInOutError(QStringLiteral("No se pudo crear la carpeta ") + dir.path());

    // The temporary file lives in the target's folder so that the final rename
    // stays on one file system and replaces the old file in one step.
    QString tmpPath;
    {
        QTemporaryFile tmp(dir.filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
        // The object serves only to reserve a unique name, and the file has to outlive it. The end
        // of the block closes the file so that SQLite can open it by name; being empty, it is
        // taken as a new database.
        tmp.setAutoRemove(false);
        if (!tmp.open())
            throw rtl::EInOutError(QStringLiteral("No se pudo crear el archivo temporal en ") + dir.path());
        tmpPath = tmp.fileName();
    }
    try {
        // The connection is closed and removed by the time this call returns, so the rename below
        // moves a finished file that is no longer open here.
        WithSqlite(tmpPath, "build", [&](QSqlDatabase& db) {
            ApplySchema(db, Dialect::Sqlite, withNmPacpe);
            LoadDemoData(db);
            // The flag is one row for the whole database.
            if (!institucion)
                ExecScript(db, QStringLiteral("UPDATE GN_DIGIF SET VAL_VARI = 'N' WHERE COD_VARI = 'Z0000017';\n"));
        });
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(tmpPath.toStdString()),
                                std::filesystem::path(target.absoluteFilePath().toStdString()), ec);
        if (ec)
            throw rtl::EInOutError(QStringLiteral("No se pudo reemplazar %1: %2")
                                       .arg(path, QString::fromStdString(ec.message())));
    } catch (...) {
        // Reached when either the build or the rename fails. SQLite names its rollback journal
        // after the database file plus -journal, so an interrupted write can leave that second
        // file behind.
        QFile::remove(tmpPath);
        QFile::remove(tmpPath + QStringLiteral("-journal"));
        throw;
    }
}

QString DemoTemplatesRtf(int codTrep, const QString& part)
{
    static const QStringList parts = {QStringLiteral("TEX_ENCA"), QStringLiteral("TEX_REPO"),
                                      QStringLiteral("TEX_REP2"), QStringLiteral("TEX_PIEP")};
    // The position in parts must match the order of the columns after COD_TREP in the SELECT
    // below: "tex_rep2" gives 2, which is filled from q.value(3). An unknown part returns before
    // any database is built.
    const qsizetype column = parts.indexOf(part.toUpper());
    if (column < 0)
        return {};
    // Read once from a private in-memory copy of the demo data.
    static const QHash<int, QStringList> templates = [] {
        QHash<int, QStringList> all;
        WithSqlite(QStringLiteral(":memory:"), "templates", [&](QSqlDatabase& db) {
            ApplySchema(db, Dialect::Sqlite);
            LoadDemoData(db);
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT COD_TREP, TEX_ENCA, TEX_REPO, TEX_REP2, TEX_PIEP "
                                       "FROM NM_PACAD WHERE COD_EMPR = 1")))
                throw rtl::EDatabaseError(q.lastError().text());
            while (q.next())
                all.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString(),
                                                q.value(3).toString(), q.value(4).toString()});
        });
        return all;
    }();
    const auto it = templates.constFind(codTrep);
    // A template that is not found gives an empty text, the same result as a part that is stored
    // empty or null.
    return it == templates.constEnd() ? QString() : it->at(column);
}

} // namespace zdemo
