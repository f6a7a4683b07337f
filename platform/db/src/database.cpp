/*
 * Gives callers one handle over a database session that is either opened here from the handle's
 * own settings and owned, or borrowed from outside. m_conn points at the session in use, and
 * m_owned holds it only when Open made it. Queries and commands pass straight through
 * connection(), which throws while there is no session. A transaction is an object in m_tx built
 * on that session, so it is dropped before the session is.
 */
#include "db/database.h"

namespace db {

namespace {

const QString kNoConectada = QStringLiteral("Base de datos no conectada");
const QString kTransaccionAbierta = QStringLiteral("Ya hay una transacción abierta");
const QString kSinTransaccion = QStringLiteral("No hay una transacción abierta");

QString DriverOf(Dialect dialect)
{
    switch (dialect) {
    case Dialect::MSSQL: return QStringLiteral("MSSQL");
    case Dialect::Oracle: return QStringLiteral("ORA");
    case Dialect::PostgreSQL: return QStringLiteral("PG");
    case Dialect::SQLite: break;
    }
    return QStringLiteral("SQLite");
}

// Takes the names DriverOf gives, whatever their case or surrounding blanks, except ORA, which
// ends in the exception below. Attach changes m_driver and Close leaves it, so the driver of the
// last attached session decides here at a later Open.
QString ProfileDriver(const QString& driver)
{
    const QString d = driver.trimmed().toUpper();
    if (d == QLatin1String("MSSQL"))
        return QStringLiteral("odbc-mssql");
    if (d == QLatin1String("PG"))
        return QStringLiteral("postgres");
    if (d == QLatin1String("SQLITE"))
        return QStringLiteral("sqlite");
    throw EDbError(DbErrorKind::Connection, QStringLiteral("Controlador de base de datos desconocido: \"%1\"").arg(driver));
}

} // namespace

Database::Database(Connection& connection) : m_driver(DriverOf(connection.dialect())), m_conn(&connection) {}

Database::~Database()
{
    // Ends the transaction while an owned session still exists, whatever order the members are
    // declared in.
    m_tx.reset();
}

QString Database::DriverName() const { return m_driver; }

void Database::Open()
{
    if (m_conn)
        return;
    ConnectionProfile p;
    p.driver = ProfileDriver(m_driver);
    p.host = Server;
    p.port = Port;
    p.database = DatabaseName;
    p.user = UserName;
    p.password = Password;
    try {
        m_owned = std::make_unique<Connection>(p);
    } catch (const EDbError& e) {
        // Some drivers repeat the connection string in their text.
        QString text = e.message();
        // Replacing an empty text would insert the mask around every character of the message.
        if (!Password.isEmpty())
            text.replace(Password, QStringLiteral("********"));
        throw EDbError(e.kind(), text, e.nativeCode());
    }
    m_conn = m_owned.get();
    if (AfterConnect) {
        try {
            AfterConnect(*this);
        } catch (...) {
            // Without this m_conn would stay set, and the next Open would return at once without
            // running AfterConnect again.
            Close();
            throw;
        }
    }
}

void Database::Attach(Connection& connection)
{
    Close();
    m_driver = DriverOf(connection.dialect());
    m_conn = &connection;
}

void Database::Close()
{
    m_tx.reset();
    m_conn = nullptr;
    m_owned.reset();
}

Connection& Database::connection() const
{
    if (!m_conn)
        throw EDbError(DbErrorKind::Connection, kNoConectada);
    return *m_conn;
}

PResultSet Database::Fetch(const QString& providerName, const QString& commandText,
                           const QVector<PParamValue>& params)
{
    return connection().Fetch(providerName, commandText, params);
}

int Database::ExecSQL(const QString& sql, const QVector<PParamValue>& params)
{
    return connection().Execute(sql, params);
}

int Database::ExecSQLPositional(const QString& sql, const rtl::VariantArray& values)
{
    return connection().ExecutePositional(sql, values);
}

bool Database::InTransaction() const { return m_tx != nullptr; }

void Database::StartTransaction()
{
    if (m_tx)
        throw EDbError(DbErrorKind::Other, kTransaccionAbierta);
    m_tx = std::make_unique<Transaction>(connection());
}

void Database::Commit()
{
    if (!m_tx)
        throw EDbError(DbErrorKind::Other, kSinTransaccion);
    // m_tx is emptied before the commit runs: if it throws, InTransaction already answers false
    // and a new transaction can be started.
    std::unique_ptr<Transaction> tx = std::move(m_tx);
    tx->Commit();
}

void Database::Rollback()
{
    if (!m_tx)
        throw EDbError(DbErrorKind::Other, kSinTransaccion);
    std::unique_ptr<Transaction> tx = std::move(m_tx);
    tx->Rollback();
}

} // namespace db
