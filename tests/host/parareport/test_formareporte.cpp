/*
 * Exercises the base report window through a small derived class that records company changes,
 * with a scripted application server behind it. Creating the form fetches the company list, fills
 * the selector and runs the change handler for the session's company; later picks go through the
 * same handler. The tests share process-wide state (the application server, the application tag
 * and the gSt globals), which the fixture sets before each test. Errors are checked on two paths:
 * thrown to the caller during start-up, shown in a dialog when a pick fails.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "fixtures.h"
#include "parareport/FormaReporte.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "ui/scripteddialogs.h"

namespace {

// A module window as the base sees it: it records the company changes it gets.
class Ventana : public TfrmFormaReporte {
public:
    // Holds the application tag as it stood when the handler ran, not the selector's value, so it
    // shows whether the tag was already set by then.
    QList<int> changes;
    QList<QObject*> senders;
    bool failOnChange = false;
    void cmbEmpresaChange(QObject* sender) override {
        TfrmFormaReporte::cmbEmpresaChange(sender);
        changes << ApplicationTag();
        senders << sender;
        // Thrown after the base handler and the recording, so the change has been noted by the
        // time it fails.
        if (failOnChange)
            throw rtl::EDatabaseError("Empresa sin datos de reporte");
    }
};

class FormaReporteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        SetSessionAppServer(&server);
        ApplicationTag() = 7;
        gStCodiEmpr = "7";
        gStNombProg = "ZNmVexla";
        gStServerName = "ZNmVexla.ZNmVexlaDmr";
    }
    // Withdraws the pointer before the server member is destroyed with the fixture.
    void TearDown() override { SetSessionAppServer(nullptr); }

    CompaniesServer server;
    ui::ScriptedDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and never outlives the object it refers to.
    ui::ScopedDialogs scoped{dialogs};
};

} // namespace

TEST_F(FormaReporteTest, StartUpListsTheCompaniesAndSelectsTheSessionOne) {
    Ventana w;
    w.FormCreate();

    const auto calls = server.CallsTo("Fetch");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].provider, "DtsPTemporal");
    EXPECT_TRUE(calls[0].text.contains("GN_EMPRE"));
    EXPECT_TRUE(calls[0].params.isEmpty());
    ASSERT_EQ(w.cmbEmpresa->count(), 3);
    EXPECT_EQ(w.cmbEmpresa->currentData().toInt(), 7);
    // The selector shows code and name joined by " - ", while the item's data holds the bare code.
    EXPECT_EQ(w.cmbEmpresa->currentText(), "7 - ENTIDAD SIETE");
    EXPECT_EQ(w.ProgramName(), "ZNmVexla");
    // The start-up runs the change handler once, for the session company.
    EXPECT_EQ(w.changes, QList<int>{7});
    EXPECT_EQ(w.senders, QList<QObject*>{w.cmbEmpresa});
}

TEST_F(FormaReporteTest, PickingACompanySetsTheSessionCompanyBeforeTheHandlerRuns) {
    Ventana w;
    w.FormCreate();
    w.cmbEmpresa->setCurrentIndex(w.cmbEmpresa->findData(12));
    EXPECT_EQ(ApplicationTag(), 12);
    EXPECT_EQ(gStCodiEmpr, "12");
    EXPECT_EQ(w.changes, (QList<int>{7, 12}));
}

TEST_F(FormaReporteTest, AFailingCompanyChangeReachesTheErrorDisplayNotTheEventLoop) {
    Ventana w;
    w.FormCreate();
    w.failOnChange = true;
    // Index 0 is company 1, the first scripted row. The tag stays at 1 afterwards: a failing
    // handler does not bring back company 7.
    w.cmbEmpresa->setCurrentIndex(0);
    EXPECT_EQ(dialogs.errors(), QStringList{"Empresa sin datos de reporte"});
    EXPECT_EQ(ApplicationTag(), 1);
}

TEST_F(FormaReporteTest, AServerFailureWhileListingPropagatesFromStartUp) {
    // Must come before FormCreate, which is where the list is fetched.
    server.FailCompanies();
    Ventana w;
    EXPECT_THROW(w.FormCreate(), rtl::EDatabaseError);
}

TEST_F(FormaReporteTest, WithoutASessionServerTheSelectorStaysEmpty) {
    // Takes away the server that SetUp installed; start-up must then pass quietly, and only asking
    // for the server throws.
    SetSessionAppServer(nullptr);
    Ventana w;
    EXPECT_FALSE(w.DCOMCnction.Connected());
    w.FormCreate();
    EXPECT_EQ(w.cmbEmpresa->count(), 0);
    EXPECT_THROW(w.DCOMCnction.AppServer(), rtl::EDatabaseError);
}

TEST_F(FormaReporteTest, InheritedMembersAreNamedAndTheConnectionIsTheSessions) {
    Ventana w;
    EXPECT_EQ(&w.DCOMCnction.AppServer(), &server);
    EXPECT_EQ(w.DCOMCnction.ServerName, "ZNmVexla.ZNmVexlaDmr");
    EXPECT_EQ(w.findChild<QTableView*>("DBGFrm"), w.DBGFrm);
    EXPECT_EQ(w.findChild<QPushButton*>("DBQbe1"), w.DBQbe1);
    EXPECT_EQ(w.findChild<QPushButton*>("BitBtnImprimir"), w.BitBtnImprimir);
    EXPECT_EQ(w.findChild<QPushButton*>("BitBtnPrelimin"), w.BitBtnPrelimin);
    EXPECT_EQ(w.findChild<QComboBox*>("cmbEmpresa"), w.cmbEmpresa);
    EXPECT_EQ(w.findChild<QObject*>("DtsFrm"), w.DtsFrm);
}

TEST_F(FormaReporteTest, SizeCallsResizeTheWindow) {
    Ventana w;
    w.CambiarTamano(900, 640);
    EXPECT_EQ(w.size(), QSize(900, 640));
    // Changes the height alone; the width stays at the 900 set before.
    w.CambiarAltura(500);
    EXPECT_EQ(w.size(), QSize(900, 500));
}

