#pragma once
// The engine as the module makes it: the data module first, then a workspace
// whose server connection it reads through. The session is company 1 of the
// demo institution unless a test says otherwise.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "fixtures.h"
#include "parareport/Upararep.h"
#include "ui/scripteddialogs.h"

namespace zntest {

// A demo database file with the in-process server over it.
class DemoServer {
public:
    explicit DemoServer(bool withNmPacpe = true) {
        const QString file = m_dir.filePath(QStringLiteral("demo.sqlite"));
        zdemo::BuildSqliteDemo(file, withNmPacpe);
        m_conn = std::make_unique<db::Connection>(db::ConnectionProfile::SQLite(file));
        m_server = appsrv::CreateLocalServer(*m_conn, m_dir.filePath(QStringLiteral("store")));
    }
    appsrv::IAppServer& server() { return *m_server; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<appsrv::IAppServer> m_server;
};

// Tests that read one demo database, built once for their suite.
class DemoSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_demo = new DemoServer();
    }
    static void TearDownTestSuite() {
        delete s_demo;
        s_demo = nullptr;
    }
    static appsrv::IAppServer& demo() { return s_demo->server(); }

private:
    static inline DemoServer* s_demo = nullptr;
};

// Makes the engine and the workspace on `server` and frees them afterwards.
class EngineSession {
public:
    explicit EngineSession(appsrv::IAppServer& server, int company = 1) {
        EnsureApp();
        SetSessionAppServer(&server);
        ApplicationTag() = company;
        gStCodiEmpr = QString::number(company);
        DtmNmVexla = new TDtmNmVexla();
        FrmNmVexla = new TFrmNmVexla();
        DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
    }
    ~EngineSession() {
        TFrmNmVexla* w = FrmNmVexla;
        FrmNmVexla = nullptr;
        delete w;
        TDtmNmVexla* e = DtmNmVexla;
        DtmNmVexla = nullptr;
        delete e;
        SetSessionAppServer(nullptr);
    }
    TDtmNmVexla& engine() { return *DtmNmVexla; }
    TFrmNmVexla& workspace() { return *FrmNmVexla; }

private:
    ui::ScriptedDialogs m_dialogs;
    ui::ScopedDialogs m_scoped{m_dialogs};
};

} // namespace zntest
