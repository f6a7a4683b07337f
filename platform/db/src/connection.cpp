#include "db/connection.h"
#include "db/binder.h"
#include "resultreader.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace db {

// Prepared SQLite queries by statement text. The module runs a handful of
// statements again and again (a look-up per contract and per accrual), and
// preparing costs more than running them; a prepared statement is re-prepared
// by SQLite itself after a schema change. Kept small: the texts that come
// once (statements with values in them) must not make it grow without end.
//
// The statements as the client sends them are kept too, with the text the
// dialect and the binder make of them: that text depends only on the
// statement and the dialect, and making it walks the statement character by
// character.
//
// They run on the SQL driver's own database handle, without the driver's
// result layer in between: a look-up is a few microseconds of SQLite and
// several times that of result records, cached rows and variants around it.
namespace {

struct SqliteStatement {
    sqlite3_stmt* stmt = nullptr;
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() { sqlite3_finalize(stmt); }
};

} // namespace

struct Connection::PreparedQueries {
    static constexpr int kMax = 64;
    std::map<QString, std::unique_ptr<SqliteStatement>> byText;
    std::map<QString, ParsedStatement> parsed;
};

namespace {

std::atomic<int> g_connectionSerial{0};

struct DriverInfo {
    const char* qtDriver;
    Dialect dialect;
};

DriverInfo DriverFor(const QString& driver)
{
    const QString d = driver.trimmed().toLower();
    if (d == QLatin1String("sqlite"))
        return {"QSQLITE", Dialect::SQLite};
    if (d == QLatin1String("postgres") || d == QLatin1String("postgresql"))
        return {"QPSQL", Dialect::PostgreSQL};
    if (d == QLatin1String("odbc-mssql"))
        return {"QODBC", Dialect::MSSQL};
    throw EDbError(DbErrorKind::Connection, QStringLiteral("Controlador de base de datos desconocido: \"%1\"").arg(driver));
}

// The SQLite handle under an open database of the SQL driver, or null.
sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

} // namespace

QString ConnectionProfile::toString() const
{
    QStringList parts{QStringLiteral("driver=") + driver};
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + host;
    if (port > 0)
        parts << QStringLiteral("port=") + QString::number(port);
    if (!database.isEmpty())
        parts << QStringLiteral("database=") + database;
    if (!user.isEmpty())
        parts << QStringLiteral("user=") + user;
    if (!password.isEmpty())
        parts << QStringLiteral("password=********");
    return parts.join(QLatin1Char(' '));
}

ConnectionProfile ConnectionProfile::FromKeywords(const QString& driver, const QString& keywords)
{
    ConnectionProfile p;
    p.driver = driver;
    const QStringList words = keywords.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = w.left(eq).toLower();
        const QString value = w.mid(eq + 1);
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            p.host = value;
        else if (key == QLatin1String("port"))
            p.port = value.toInt();
        else if (key == QLatin1String("dbname") || key == QLatin1String("database"))
            p.database = value;
        else if (key == QLatin1String("user"))
            p.user = value;
        else if (key == QLatin1String("password"))
            p.password = value;
    }
    return p;
}

ConnectionProfile ConnectionProfile::SQLite(const QString& file)
{
    ConnectionProfile p;
    p.driver = QStringLiteral("sqlite");
    p.database = file;
    return p;
}

Connection::Connection(ConnectionProfile profile) : m_profile(std::move(profile))
{
    const DriverInfo info = DriverFor(m_profile.driver);
    m_dialect = info.dialect;
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(info.qtDriver)))
        throw EDbError(DbErrorKind::Connection,
                       QStringLiteral("El controlador %1 de QtSql no está instalado").arg(QString::fromLatin1(info.qtDriver)));
    m_name = QStringLiteral("zdb-%1").arg(++g_connectionSerial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(info.qtDriver), m_name);
        db.setDatabaseName(m_profile.database);
        if (!m_profile.host.isEmpty())
            db.setHostName(m_profile.host);
        if (m_profile.port > 0)
            db.setPort(m_profile.port);
        if (!m_profile.user.isEmpty())
            db.setUserName(m_profile.user);
        if (!m_profile.password.isEmpty())
            db.setPassword(m_profile.password);
        if (m_dialect == Dialect::SQLite)
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const EDbError error(DbErrorKind::Connection, ToDbError(m_dialect, db.lastError()).message(),
                                 db.lastError().nativeErrorCode());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw error;
        }
        if (m_dialect == Dialect::SQLite)
            m_sqlite = SqliteHandle(db);
    }
}

Connection::~Connection()
{
    m_prepared.reset();
    {
        QSqlDatabase db = database();
        if (m_txDepth > 0 || m_readTxOpen)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

PResultSet Connection::Fetch(const QString& /*providerName*/, const QString& commandText,
                             const QVector<PParamValue>& params)
{
    if (!m_prepared)
        m_prepared = std::make_unique<PreparedQueries>();
    auto& parsed = m_prepared->parsed;
    auto it = parsed.find(commandText);
    if (it == parsed.end()) {
        ParsedStatement made = ParseParameters(ApplyDialectBlocks(commandText, m_dialect));
        if (static_cast<int>(parsed.size()) >= PreparedQueries::kMax)
            parsed.clear();
        it = parsed.emplace(commandText, std::move(made)).first;
    }
    const ParsedStatement& stmt = it->second;
    return RunQuery(stmt.text, ValuesByName(stmt, params, m_dialect));
}

PResultSet Connection::FetchPositional(const QString& sql, const rtl::VariantArray& values)
{
    const ParsedStatement stmt = ParseParameters(ApplyDialectBlocks(sql, m_dialect));
    return RunQuery(stmt.text, ValuesByPosition(stmt, values, m_dialect));
}

int Connection::Execute(const QString& sql, const QVector<PParamValue>& params)
{
    const ParsedStatement stmt = ParseParameters(ApplyDialectBlocks(sql, m_dialect));
    return RunInTransaction(stmt.text, ValuesByName(stmt, params, m_dialect));
}

int Connection::ExecutePositional(const QString& sql, const rtl::VariantArray& values)
{
    const ParsedStatement stmt = ParseParameters(ApplyDialectBlocks(sql, m_dialect));
    return RunInTransaction(stmt.text, ValuesByPosition(stmt, values, m_dialect));
}

int Connection::RunInTransaction(const QString& text, const QVector<QVariant>& values)
{
    Transaction tx(*this);
    const int rows = RunStatement(text, values);
    tx.Commit();
    return rows;
}

void Connection::ExecuteScript(const QString& script)
{
    const QStringList statements = SplitScript(ApplyDialectBlocks(script, m_dialect));
    Transaction tx(*this);
    for (const QString& s : statements)
        RunStatement(s, {});
    tx.Commit();
}

namespace {

// Statements without parameters go straight to the database: PostgreSQL
// prepares only queries and data changes, not schema statements.
bool Run(QSqlQuery& q, const QString& text, const QVector<QVariant>& values)
{
    if (values.isEmpty())
        return q.exec(text);
    if (!q.prepare(text))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

// A read transaction is renewed once older than this (milliseconds).
constexpr qint64 kReadTransactionAge = 100;

// Commits; a commit the database refuses is rolled back and thrown.
void CommitOrThrow(QSqlDatabase db, Dialect dialect)
{
    if (db.commit())
        return;
    const EDbError error = ToDbError(dialect, db.lastError());
    db.rollback();
    throw error;
}

// SQLite's own text and code of the last failure on the handle.
EDbError SqliteFailure(sqlite3* handle, int rc)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    const QString code = QString::number(rc);
    return EDbError(ClassifyError(Dialect::SQLite, code, text), text, code);
}

} // namespace

void Connection::EnterReadPass() { ++m_readPassDepth; }

void Connection::LeaveReadPass()
{
    if (m_readPassDepth > 0 && --m_readPassDepth == 0 && m_readTxOpen)
        EndReadTransaction(true);
}

void Connection::StartReadTransaction()
{
    if (m_dialect != Dialect::SQLite || m_readPassDepth == 0 || m_txDepth > 0)
        return;
    if (m_readTxOpen && m_readTxAge.elapsed() < kReadTransactionAge)
        return;
    if (m_readTxOpen)
        EndReadTransaction(true);
    // Deferred: the lock comes with the first read.
    if (database().transaction()) {
        m_readTxOpen = true;
        m_readTxAge.start();
    }
}

void Connection::EndReadTransaction(bool commit)
{
    m_readTxOpen = false;
    QSqlDatabase db = database();
    if (!commit || !db.commit())
        db.rollback();
}

PResultSet Connection::RunQuery(const QString& text, const QVector<QVariant>& values)
{
    RefuseWhenAborted();
    StartReadTransaction();
    if (!m_readTxOpen)
        return RunQueryAsIs(text, values);
    PResultSet rows;
    try {
        rows = RunQueryAsIs(text, values);
    } catch (...) {
        EndReadTransaction(false);
        throw;
    }
    // A statement that wrote keeps nothing waiting for the end of the pass.
    if (m_sqlite && sqlite3_txn_state(m_sqlite, nullptr) == SQLITE_TXN_WRITE) {
        m_readTxOpen = false;
        CommitOrThrow(database(), m_dialect);
    }
    return rows;
}

PResultSet Connection::RunQueryAsIs(const QString& text, const QVector<QVariant>& values)
{
    if (m_dialect != Dialect::SQLite || values.isEmpty()) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!Run(q, text, values))
            Fail(q);
        return detail::ReadResult(q, m_dialect);
    }

    sqlite3* const handle = m_sqlite;
    if (!handle)
        throw EDbError(DbErrorKind::Connection, QStringLiteral("La base de datos no está abierta"));

    if (!m_prepared)
        m_prepared = std::make_unique<PreparedQueries>();
    auto& byText = m_prepared->byText;
    auto it = byText.find(text);
    if (it == byText.end()) {
        if (static_cast<int>(byText.size()) >= PreparedQueries::kMax)
            byText.clear();
        auto made = std::make_unique<SqliteStatement>();
        const QByteArray utf8 = text.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v3(handle, utf8.constData(), static_cast<int>(utf8.size()),
                                          SQLITE_PREPARE_PERSISTENT, &made->stmt, &tail);
        if (rc != SQLITE_OK)
            throw SqliteFailure(handle, rc);
        if (tail && !QByteArray(tail).trimmed().isEmpty())
            throw EDbError(DbErrorKind::Syntax, QStringLiteral("Unable to execute multiple statements at a time"));
        if (!made->stmt) // only a comment
            return PResultSet{};
        it = byText.emplace(text, std::move(made)).first;
    }
    PResultSet rows;
    const std::optional<EDbError> error = RunSqlite(handle, it->second->stmt, values, rows);
    if (!error)
        return rows;
    // The failed statement is prepared afresh next time.
    byText.erase(it);
    throw *error;
}

std::optional<EDbError> Connection::RunSqlite(sqlite3* handle, sqlite3_stmt* stmt, const QVector<QVariant>& values,
                                              PResultSet& rows)
{
    // A statement left on a row keeps the database's read lock, even when
    // reading the rows fails.
    struct Reset {
        sqlite3_stmt* stmt;
        ~Reset()
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } reset{stmt};
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        return EDbError(DbErrorKind::Other, QStringLiteral("Parameter count mismatch"));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int place = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, place);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, place, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, place, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, place, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, place, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString t = v.toString();
                rc = sqlite3_bind_text16(stmt, place, t.utf16(), static_cast<int>(t.size() * sizeof(char16_t)),
                                         SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return SqliteFailure(handle, rc);
    }
    const int rc = detail::ReadSqliteRows(stmt, rows);
    if (rc != SQLITE_DONE)
        return SqliteFailure(handle, rc);
    return std::nullopt;
}

int Connection::RunStatement(const QString& text, const QVector<QVariant>& values)
{
    RefuseWhenAborted();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!Run(q, text, values))
        Fail(q);
    const int rows = q.numRowsAffected();
    return rows < 0 ? 0 : rows;
}

namespace {
const QString kAborted = QStringLiteral("La transacción se anuló por un error anterior");
}

void Connection::RefuseWhenAborted() const
{
    if (m_aborted)
        throw EDbError(DbErrorKind::Other, kAborted);
}

void Connection::Fail(QSqlQuery& q)
{
    const EDbError error = ToDbError(m_dialect, q.lastError());
    // PostgreSQL refuses every further command of a transaction after an error;
    // it ends here, before the statement is freed, and the rest of the
    // transaction is refused until its owner ends it.
    if (m_txDepth > 0 && m_dialect == Dialect::PostgreSQL) {
        database().rollback();
        m_rollbackOnly = true;
        m_aborted = true;
    }
    throw error;
}

void Connection::Begin()
{
    if (m_txDepth++ > 0)
        return;
    // A write never joins the reads of a pass.
    if (m_readTxOpen)
        EndReadTransaction(true);
    m_rollbackOnly = m_aborted = false;
    QSqlDatabase db = database();
    if (!db.transaction()) {
        m_txDepth = 0;
        throw ToDbError(m_dialect, db.lastError());
    }
}

void Connection::Commit()
{
    if (m_txDepth > 1) {
        --m_txDepth;
        return;
    }
    QSqlDatabase db = database();
    m_txDepth = 0;
    if (m_rollbackOnly) {
        if (!m_aborted)
            db.rollback();
        m_rollbackOnly = m_aborted = false;
        throw EDbError(DbErrorKind::Other, kAborted);
    }
    CommitOrThrow(db, m_dialect);
}

void Connection::Rollback()
{
    if (m_txDepth > 1) {
        --m_txDepth;
        m_rollbackOnly = true;
        return;
    }
    m_txDepth = 0;
    if (!m_aborted)
        database().rollback();
    m_rollbackOnly = m_aborted = false;
}

ReadPass::ReadPass(Connection& conn) : m_conn(conn) { m_conn.EnterReadPass(); }

ReadPass::~ReadPass() { m_conn.LeaveReadPass(); }

Transaction::Transaction(Connection& conn) : m_conn(conn) { m_conn.Begin(); }

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_conn.Rollback();
        } catch (...) {
        }
    }
}

void Transaction::Commit()
{
    if (m_done)
        return;
    m_done = true;
    m_conn.Commit();
}

void Transaction::Rollback()
{
    if (m_done)
        return;
    m_done = true;
    m_conn.Rollback();
}

} // namespace db
