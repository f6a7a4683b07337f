#pragma once
// Private databases for the tests: an in-memory SQLite one per test, and a
// PostgreSQL schema of its own when ZN_TEST_PG names a server.
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>

namespace zntest {

inline QString NextName(const char* what)
{
    static std::atomic<int> n{0};
    return QStringLiteral("zdemodb-test-%1-%2").arg(QLatin1String(what)).arg(++n);
}

// Owns one named connection and removes it when the test ends.
class Db {
public:
    Db(const QString& driver, const char* what) : m_name(NextName(what))
    {
        m_db = QSqlDatabase::addDatabase(driver, m_name);
    }
    ~Db()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    QSqlDatabase& get() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

inline QVariant Scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.value(0);
}

inline bool Exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}, QString* error = nullptr)
{
    QSqlQuery q(db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql); // statements PostgreSQL cannot prepare (DDL, SET) go as they are
    } else {
        ok = q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

// A libpq-style "host=... port=... dbname=... user=..." string applied to a connection.
inline void ApplyPgConnectionString(QSqlDatabase& db, const QString& conninfo)
{
    QStringList options;
    for (const QString& pair : conninfo.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0).trimmed();
        const QString value = pair.section(u'=', 1).trimmed();
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (key == QLatin1String("user"))
            db.setUserName(value);
        else if (key == QLatin1String("password"))
            db.setPassword(value);
        else
            options << pair;
    }
    db.setConnectOptions(options.join(u';'));
}

// A PostgreSQL connection working in a fresh schema that is dropped afterwards.
class PgSchema {
public:
    PgSchema() : m_db(QStringLiteral("QPSQL"), "pg") {}
    // False (with the reason) when the environment names no server.
    bool open(QString* why)
    {
        const QString conninfo = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZN_TEST_PG"));
        if (conninfo.isEmpty()) {
            *why = QStringLiteral("ZN_TEST_PG is not set");
            return false;
        }
        ApplyPgConnectionString(m_db.get(), conninfo);
        if (!m_db.get().open()) {
            ADD_FAILURE() << "PostgreSQL: " << m_db.get().lastError().text().toStdString();
            *why = QStringLiteral("no connection");
            return false;
        }
        Exec(m_db.get(), QStringLiteral("SET client_min_messages TO warning"));
        m_schema = QStringLiteral("zn_demodb_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(NextName("s").section(u'-', -1));
        // Schema names cannot be bound; this one is built here from digits.
        Exec(m_db.get(), QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        if (!Exec(m_db.get(), QStringLiteral("CREATE SCHEMA %1").arg(m_schema))
            || !Exec(m_db.get(), QStringLiteral("SET search_path TO %1").arg(m_schema))) {
            ADD_FAILURE() << "cannot create schema " << m_schema.toStdString();
            return false;
        }
        return true;
    }
    ~PgSchema()
    {
        if (!m_schema.isEmpty() && m_db.get().isOpen())
            Exec(m_db.get(), QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    }
    QSqlDatabase& get() { return m_db.get(); }

private:
    Db m_db;
    QString m_schema;
};

} // namespace zntest
