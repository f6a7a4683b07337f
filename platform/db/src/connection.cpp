#include "db/connection.h"
#include "db/binder.h"
#include "postgres.h"
#include "resultreader.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

// Prepared queries by statement text. The module runs a handful of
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
// SQLite's run on the SQL driver's own database handle, without the driver's
// result layer in between: a look-up is a few microseconds of SQLite and
// several times that of result records, cached rows and variants around it.
// PostgreSQL's are kept on the server (see postgres.h); other servers' are the
// SQL driver's prepared queries, bound afresh at each run.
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
    std::map<QString, std::unique_ptr<QSqlQuery>> driverQueries;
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

// The client library's handle under an open database of the SQL driver, or
// null when the driver is another.
template <class Handle>
Handle* DriverHandle(const QSqlDatabase& db, std::initializer_list<const char*> typeNames)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid())
        for (const char* name : typeNames)
            if (qstrcmp(handle.typeName(), name) == 0)
                return *static_cast<Handle* const*>(handle.constData());
    return nullptr;
}

const QString kSeveralStatements = SeveralStatementsMessage();
const QString kConnectionLost = QStringLiteral("Se perdió la conexión con la base de datos");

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
    }
    AttachHandles();
}

void Connection::AttachHandles()
{
    const QSqlDatabase db = database();
    if (m_dialect == Dialect::SQLite) {
        m_sqlite = DriverHandle<sqlite3>(db, {"sqlite3*"});
        // The extended codes tell apart why a write was refused (a file deleted
        // under the connection, or one opened read-only).
        if (m_sqlite)
            sqlite3_extended_result_codes(m_sqlite, 1);
    } else if (m_dialect == Dialect::PostgreSQL) {
        if (PGconn* pg = DriverHandle<PGconn>(db, {"PGconn*", "pg_conn*"}))
            m_pg = std::make_unique<detail::PgStatements>(pg);
    }
}

int Connection::PreparedCount() const
{
    if (m_pg)
        return m_pg->Kept();
    return m_prepared ? static_cast<int>(m_prepared->byText.size() + m_prepared->driverQueries.size()) : 0;
}

ParsedStatement Connection::Parse(const QString& sql) const
{
    ParsedStatement stmt = ParseParameters(ApplyDialectBlocks(sql, m_dialect), m_pg != nullptr);
    // A second statement never rides along with the first. SQLite (its
    // prepare reports the text left over) and PostgreSQL (whose extended
    // protocol takes one statement) refuse it themselves, and know where a
    // trigger's or a function's body ends; for other servers a ';' outside
    // quotes and comments followed by more text is refused here.
    if (stmt.severalStatements && m_dialect != Dialect::SQLite && !m_pg)
        throw EDbError(DbErrorKind::Syntax, kSeveralStatements);
    return stmt;
}

Connection::~Connection()
{
    DiscardAhead();
    m_prepared.reset();
    m_pg.reset();
    {
        QSqlDatabase db = database();
        if (m_txDepth > 0 || m_readTxOpen)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    // Whoever runs statements through the SQL driver finds the session idle.
    DiscardAhead();
    return QSqlDatabase::database(m_name, false);
}

void Connection::DiscardAhead() const
{
    if (m_pg)
        m_pg->Discard();
}

const ParsedStatement& Connection::ParsedFetch(const QString& commandText)
{
    if (!m_prepared)
        m_prepared = std::make_unique<PreparedQueries>();
    auto& parsed = m_prepared->parsed;
    auto it = parsed.find(commandText);
    if (it == parsed.end()) {
        ParsedStatement made = Parse(commandText);
        if (static_cast<int>(parsed.size()) >= PreparedQueries::kMax)
            parsed.clear();
        it = parsed.emplace(commandText, std::move(made)).first;
    }
    return it->second;
}

PResultSet Connection::Fetch(const QString& /*providerName*/, const QString& commandText,
                             const QVector<PParamValue>& params)
{
    const ParsedStatement& stmt = ParsedFetch(commandText);
    return RunQuery(stmt.text, ValuesByName(stmt, params, m_dialect));
}

PResultSet Connection::FetchPositional(const QString& sql, const rtl::VariantArray& values)
{
    const ParsedStatement stmt = Parse(sql);
    return RunQuery(stmt.text, ValuesByPosition(stmt, values, m_dialect));
}

int Connection::Execute(const QString& sql, const QVector<PParamValue>& params)
{
    const ParsedStatement stmt = Parse(sql);
    return RunInTransaction(stmt.text, ValuesByName(stmt, params, m_dialect));
}

int Connection::ExecutePositional(const QString& sql, const rtl::VariantArray& values)
{
    const ParsedStatement stmt = Parse(sql);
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
    const QString code = QString::number(sqlite3_extended_errcode(handle) ? sqlite3_extended_errcode(handle) : rc);
    const QString text = SqliteMessage(code, QString::fromUtf8(sqlite3_errmsg(handle)));
    return EDbError(ClassifyError(Dialect::SQLite, code, text), text, code);
}

} // namespace

void Connection::EnterReadPass() { ++m_readPassDepth; }

void Connection::LeaveReadPass()
{
    if (m_readPassDepth > 0 && --m_readPassDepth == 0) {
        DiscardAhead();
        if (m_readTxOpen)
            EndReadTransaction(true);
    }
}

bool Connection::Announce(const QString& /*providerName*/, const QString& commandText,
                          const QVector<PParamValue>& params)
{
    if (!m_pg || m_readPassDepth == 0 || m_txDepth > 0 || !m_readTxOpen || m_pg->Lost())
        return false;
    // The read transaction is renewed when nothing waits in it; until then
    // what comes is not sent ahead.
    if (m_readTxAge.elapsed() >= kReadTransactionAge) {
        if (m_pg->Ahead() > 0)
            return false;
        StartReadTransaction();
        if (!m_readTxOpen)
            return false;
    }
    try {
        const ParsedStatement& stmt = ParsedFetch(commandText);
        return m_pg->SendAhead(stmt.text, ValuesByName(stmt, params, m_dialect));
    } catch (const EDbError&) {
        return false; // the Fetch reports it
    }
}

int Connection::Announced() const { return m_pg ? m_pg->Ahead() : 0; }

void Connection::StartReadTransaction()
{
    if (m_readPassDepth == 0 || m_txDepth > 0)
        return;
    if (m_readTxOpen && m_readTxAge.elapsed() < kReadTransactionAge)
        return;
    if (m_readTxOpen)
        EndReadTransaction(true);
    if (m_pg) {
        try {
            m_pg->Command("BEGIN READ ONLY");
        } catch (const EDbError&) {
            return; // the read runs on its own and tells what went wrong
        }
        m_readTxOpen = true;
    } else if (database().transaction()) { // SQLite's is deferred: the lock comes with the first read
        m_readTxOpen = true;
    }
    if (m_readTxOpen)
        m_readTxAge.start();
}

void Connection::EndReadTransaction(bool commit)
{
    m_readTxOpen = false;
    if (m_pg) {
        try {
            m_pg->Command(commit ? "COMMIT" : "ROLLBACK");
        } catch (const EDbError&) {
            // Nothing was written in it; a session that is gone is opened again at the next statement.
        }
        return;
    }
    QSqlDatabase db = database();
    if (!commit || !db.commit())
        db.rollback();
}

void Connection::ReviveWhenLost()
{
    if (!m_pg)
        return;
    if (std::optional<EDbError> loss = m_pg->TakeLoss()) {
        // Lost while statements were sent ahead: this statement would have
        // found it so.
        m_readTxOpen = false;
        throw *loss;
    }
    if (!m_pg->Lost())
        return;
    if (m_txDepth > 0)
        throw EDbError(DbErrorKind::Connection, kConnectionLost);
    m_readTxOpen = false;
    m_pg.reset();
    if (m_prepared)
        m_prepared->driverQueries.clear();
    QSqlDatabase db = database();
    db.close();
    if (!db.open()) {
        const EDbError cause = ToDbError(m_dialect, db.lastError());
        throw EDbError(DbErrorKind::Connection, kConnectionLost + QStringLiteral(": ") + cause.message(),
                       cause.nativeCode());
    }
    AttachHandles();
}

namespace {

// Run again on a fresh statement and outside the read transaction: a table
// changed under a kept statement (PostgreSQL refuses a plan whose columns
// changed), or a read of a pass that writes.
bool RunsAgainFresh(const EDbError& e, bool wasReading)
{
    return e.nativeCode() == QLatin1String("0A000") || (wasReading && e.nativeCode() == QLatin1String("25006"));
}

} // namespace

PResultSet Connection::TakenAhead(const QString& text, const QVector<QVariant>& values, const pg_result* result)
{
    if (detail::PgSucceeded(result))
        return detail::ReadPgResult(result);
    // As a failure of the statement run now (see below).
    const EDbError error = m_pg->Failure(text, result);
    const bool wasReading = m_readTxOpen;
    if (m_readTxOpen)
        EndReadTransaction(false);
    DiscardAhead();
    m_pg->TakeLoss(); // reported here
    if (m_pg->Lost() || !RunsAgainFresh(error, wasReading))
        Fail(error);
    return RunQueryAsIs(text, values);
}

PResultSet Connection::RunQuery(const QString& text, const QVector<QVariant>& values)
{
    if (m_pg && m_pg->Ahead() > 0) {
        if (std::optional<detail::PgResult> taken = m_pg->TakeAhead(text, values))
            return TakenAhead(text, values, taken->get());
        // Something else: the results sent ahead wait behind it, unless one
        // failed and left the read transaction in error.
        if (m_pg->Drain() && m_readTxOpen)
            EndReadTransaction(false);
    }
    ReviveWhenLost();
    RefuseWhenAborted();
    StartReadTransaction();
    try {
        PResultSet rows = RunQueryAsIs(text, values);
        // A statement that wrote keeps nothing waiting for the end of the pass.
        if (m_readTxOpen && m_sqlite && sqlite3_txn_state(m_sqlite, nullptr) == SQLITE_TXN_WRITE) {
            m_readTxOpen = false;
            CommitOrThrow(database(), m_dialect);
        }
        return rows;
    } catch (const EDbError& e) {
        const bool wasReading = m_readTxOpen;
        if (m_readTxOpen)
            EndReadTransaction(false);
        DiscardAhead();
        if (m_txDepth > 0 || !m_pg || m_pg->Lost() || !RunsAgainFresh(e, wasReading))
            throw;
    } catch (...) {
        if (m_readTxOpen)
            EndReadTransaction(false);
        throw;
    }
    return RunQueryAsIs(text, values);
}

QSqlQuery& Connection::RunDriverPrepared(const QString& text, const QVector<QVariant>& values)
{
    if (!m_prepared)
        m_prepared = std::make_unique<PreparedQueries>();
    auto& queries = m_prepared->driverQueries;
    auto it = queries.find(text);
    if (it == queries.end()) {
        if (static_cast<int>(queries.size()) >= PreparedQueries::kMax)
            queries.clear();
        auto q = std::make_unique<QSqlQuery>(database());
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!q->prepare(text))
            Fail(*q);
        it = queries.emplace(text, std::move(q)).first;
    }
    QSqlQuery& q = *it->second;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        // The failed statement is prepared afresh next time.
        const std::unique_ptr<QSqlQuery> failed = std::move(it->second);
        queries.erase(it);
        Fail(*failed);
    }
    return q;
}

PResultSet Connection::RunDriverQuery(const QString& text, const QVector<QVariant>& values)
{
    QSqlQuery& q = RunDriverPrepared(text, values);
    PResultSet rows = detail::ReadResult(q, m_dialect);
    q.finish();
    return rows;
}

PResultSet Connection::RunQueryAsIs(const QString& text, const QVector<QVariant>& values)
{
    if (m_pg) {
        detail::PgResult r;
        try {
            r = m_pg->Run(text, values, true);
        } catch (const EDbError& e) {
            Fail(e);
        }
        return detail::ReadPgResult(r.get());
    }
    if (m_dialect == Dialect::MSSQL || m_dialect == Dialect::Oracle)
        return RunDriverQuery(text, values);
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
            throw EDbError(DbErrorKind::Syntax, kSeveralStatements);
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
                // In the database's own encoding: Qt translates it faster than SQLite would.
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, place, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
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
    DiscardAhead();
    ReviveWhenLost();
    RefuseWhenAborted();
    if (m_pg) {
        detail::PgResult r;
        try {
            // Statements with values (the module's writes) are kept; schema
            // statements and scripts come once.
            r = m_pg->Run(text, values, !values.isEmpty());
        } catch (const EDbError& e) {
            Fail(e);
        }
        return detail::PgRowsAffected(r.get());
    }
    if (!values.isEmpty() && (m_dialect == Dialect::MSSQL || m_dialect == Dialect::Oracle)) {
        QSqlQuery& q = RunDriverPrepared(text, values);
        const int rows = q.numRowsAffected();
        q.finish();
        return rows < 0 ? 0 : rows;
    }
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

void Connection::Fail(QSqlQuery& q) { Fail(ToDbError(m_dialect, q.lastError())); }

void Connection::Fail(const EDbError& error)
{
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
    if (m_txDepth > 0) {
        ++m_txDepth;
        return;
    }
    DiscardAhead();
    ReviveWhenLost();
    m_txDepth = 1;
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
