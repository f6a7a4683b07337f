#pragma once
// A database file made from the suite schema and one small fixture script, with
// the in-process server over it; and a server in front of another that counts
// what it is asked, refuses a chosen fetch, and tells whether anything was written.
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "rtl/exceptions.h"

namespace zntest {

// Runs a process; answers the message it failed with, empty when it did not.
inline QString MensajeDeFalla(const std::function<void()>& process) {
    try {
        process();
        return QString();
    } catch (const rtl::Exception& e) {
        return e.message();
    }
}

inline QString FixtureText(const QString& relativePath) {
    QFile f(QStringLiteral(ZN_SOURCE_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(QStringLiteral("cannot read ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

class FixtureDatabase {
public:
    // script: statements run after the schema, in one transaction.
    explicit FixtureDatabase(const QString& script) {
        const QString file = m_dir.filePath(QStringLiteral("fixture.sqlite"));
        m_conn = std::make_unique<db::Connection>(db::ConnectionProfile::SQLite(file));
        QSqlDatabase d = m_conn->database();
        zdemo::ApplySchema(d, zdemo::Dialect::Sqlite);
        zdemo::ExecScript(d, script);
        m_server = appsrv::CreateLocalServer(*m_conn, m_dir.filePath(QStringLiteral("store")));
    }
    appsrv::IAppServer& server() { return *m_server; }
    db::Connection& connection() { return *m_conn; }
    QString path() const { return m_dir.filePath(QStringLiteral("fixture.sqlite")); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<appsrv::IAppServer> m_server;
};

class WatchingServer : public appsrv::IAppServer {
public:
    explicit WatchingServer(appsrv::IAppServer& inner) : m_inner(inner) {}

    // The n-th fetch (from 1) of `provider` fails as a database error with `message`.
    void FailFetch(const QString& provider, int n, const QString& message) {
        m_failProvider = provider;
        m_failAt = n;
        m_failMessage = message;
    }
    int Fetches(const QString& provider) const { return m_fetches.value(provider.toUpper()); }
    // Statements, file puts and mails: everything that could change something.
    int Writes() const { return m_writes; }

    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override {
        const int n = ++m_fetches[providerName.toUpper()];
        if (n == m_failAt && providerName.compare(m_failProvider, Qt::CaseInsensitive) == 0)
            throw rtl::EDatabaseError(m_failMessage);
        return m_inner.Fetch(providerName, commandText, params);
    }
    int EjecutarSQL(const rtl::VariantArray& statement, const rtl::VariantArray& extra, QString& error) override {
        ++m_writes;
        return m_inner.EjecutarSQL(statement, extra, error);
    }
    std::unique_ptr<appsrv::ReadPass> BeginReadPass() override { return m_inner.BeginReadPass(); }
    bool SendsAhead() const override { return m_inner.SendsAhead(); }
    bool Announce(const QString& providerName, const QString& commandText,
                  const QVector<PParamValue>& params) override {
        const bool sent = m_inner.Announce(providerName, commandText, params);
        m_announced += sent ? 1 : 0;
        return sent;
    }
    // Fetches told ahead that the server started.
    int Announcements() const { return m_announced; }
    int Announced() const override { return m_inner.Announced(); }
    rtl::Variant BuscarFechaServidor() override { return m_inner.BuscarFechaServidor(); }
    int Generic(rtl::VariantArray& request, rtl::Variant& reply) override {
        if (rtl::VarToStr(request.value(0)) != QLatin1String("GetFile"))
            ++m_writes;
        return m_inner.Generic(request, reply);
    }
    int DiviPol(const rtl::VariantArray& request, rtl::VariantArray& reply, QString& error) override {
        return m_inner.DiviPol(request, reply, error);
    }
    void BuscarPathProgramaArreglo(rtl::VariantArray& programs, const QString& user, QString& userType,
                                   QString& userCode, rtl::Variant& reply) override {
        m_inner.BuscarPathProgramaArreglo(programs, user, userType, userCode, reply);
    }

private:
    appsrv::IAppServer& m_inner;
    QHash<QString, int> m_fetches;
    QString m_failProvider;
    int m_failAt = 0;
    QString m_failMessage;
    int m_writes = 0;
    int m_announced = 0;
};

} // namespace zntest
