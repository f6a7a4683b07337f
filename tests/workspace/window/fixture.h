#pragma once
// The workspace as the module makes it: the engine and the report set first,
// then the window on the session's server, its start-up run on a fixed day
// (15 March 2026) with the suite's folders under a temporary root. The demo
// database comes with the engine's test session.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "DNmVexla.h"
#include "DReporte.h"
#include "UNmVexla.h"
#include "appserver/recordingserver.h"
#include "engine_session.h"
#include "fixtures.h"
#include "os/clock.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "ui/scripteddialogs.h"

namespace zntest {

class WorkspaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    void SetUp() override {
        os::SetRoot(m_root.path());
        QDir(m_root.path()).mkpath("Tolm/nm/wrk");
        ApplicationTag() = 1;
        gStCodiEmpr = "1";
        gStCodiUsua = "ADMIN";
        gStPassUsua = "clave";
        gStTipoUsuario = "U";
        gBoUsuaAudi = false;
        gBoVesk = false;
        gBoExisNmPacpe = false;
        gStUsuario.clear();
    }

    void TearDown() override {
        Close();
        os::SetRoot(QString());
    }

    // Frees the module's objects, in unload order.
    void Close() {
        Free(FrmNmVexla);
        Free(DtmReporte);
        Free(DtmNmVexla);
        SetSessionAppServer(nullptr);
    }

    // Makes the module's objects on `server`; with `start` the window's start-up runs.
    TFrmNmVexla& Open(appsrv::IAppServer& server, bool start = true) {
        SetSessionAppServer(&server);
        DtmNmVexla = new TDtmNmVexla();
        DtmReporte = new TDtmReporte();
        FrmNmVexla = new TFrmNmVexla();
        DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
        if (start)
            FrmNmVexla->FormCreate();
        return *FrmNmVexla;
    }

    QString IniPath() const { return m_root.filePath("Tolm/nm/wrk/ZNmVexla.ini"); }

    template <class T>
    static T* Find(QObject& w, const char* name) {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Shown as far as the window is concerned (the window itself is never shown).
    static bool Shown(QWidget* w) { return w->isVisibleTo(w->window()); }

    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
    os::FixedClock clock{rtl::EncodeDate(2026, 3, 15) + 10.5 / 24};
    os::ScopedClock scopedClock{clock};

private:
    template <class T>
    static void Free(T*& object) {
        T* doomed = object;
        object = nullptr;
        delete doomed;
    }
    QTemporaryDir m_root;
};

} // namespace zntest
