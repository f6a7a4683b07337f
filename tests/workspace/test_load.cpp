/*
 * Calls the module's entries directly and checks what they leave behind in the global objects and
 * session variables. The module reports each object it makes or frees to a trace hook, and the
 * tests compare that trace with the expected order. The fixture installs the hook, a scripted
 * server and scripted dialogs before a test, and unloads before taking them away. The tests cover
 * loading, unloading, repeated and failed loads, how the arguments are split, and the resize
 * calls.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "CNmVexla.h"
#include "DLLUFORM.h"
#include "DNmVexla.h"
#include "DReporte.h"
#include "ModuleTrace.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "URichEditor.h"
#include "fixtures.h"
#include "parareport/Upararep.h"
#include "ui/scripteddialogs.h"

namespace {

// A plus marks an object made and a minus one freed.
const QStringList kCreated = {"+DtmNmVexla", "+FrmInfoP50", "+DtmReporte",
                              "+FrmNmVexla", "+FrmRichEditor", "+Captura"};
// This is not the creation order reversed: the window goes first, ahead of the report set and data
// module, and FrmInfoP50, made second, goes last.
const QStringList kFreed = {"-FrmNmVexla", "-FrmRichEditor", "-Captura",
                            "-DtmReporte", "-DtmNmVexla", "-FrmInfoP50"};

class ModuleEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        // The hook captures this fixture, so it must be cleared before the fixture is destroyed.
        ModuleTrace() = [this](const QString& e) { trace << e; };
        SetSessionAppServer(&server);
        // The same company as LoadW's seventh argument; the first load test expects 7 to be
        // selected in cmbEmpresa.
        ApplicationTag() = 7;
    }
    void TearDown() override {
        // Unloading comes first, while the hook and the server are still in place for the objects
        // being freed. It also covers tests that end loaded or stop at a failed assertion.
        ZOpUnLoadDll();
        ModuleTrace() = nullptr;
        SetSessionAppServer(nullptr);
    }
    static uint64_t LoadW(const char16_t* parametros = u"", const char16_t* versionFecha = u"3.2;2024-05-31") {
        return ZOpLoadDllW(u"", u"DCOM", u"ZORVAN", u"srvnom", u"NOMINA", u"s3creta", u"7", parametros, versionFecha);
    }

    QStringList trace;
    CompaniesServer server;
    ui::ScriptedDialogs dialogs;
    // Built from dialogs, so it has to be declared after it; members are destroyed in reverse,
    // which ends the scope before the dialogs go.
    ui::ScopedDialogs scoped{dialogs};
};

bool NothingLoaded() {
    // After an unload this holds only if the pointers were also set to null, not just their
    // objects deleted.
    return !DtmNmVexla && !FrmInfoP50 && !DtmReporte && !FrmNmVexla && !FrmRichEditor && !Captura;
}

} // namespace

TEST_F(ModuleEntry, LoadMakesTheObjectsInOrderAndAnswersTheWorkspacesWindow) {
    const uint64_t id = LoadW();
    EXPECT_EQ(trace, kCreated);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(QWidget::find(static_cast<WId>(id)), FrmNmVexla);
    EXPECT_TRUE(dialogs.errors().isEmpty());
    // The workspace's start-up ran with the report set already there.
    EXPECT_EQ(gStNombProg, "ZNmVexla");
    EXPECT_EQ(FrmNmVexla->ProgramName(), "ZNmVexla");
    // The preview list already holds DtmReporte, which is why the report set has to be made before
    // the window.
    EXPECT_EQ(FrmNmVexla->RptPreview(), QList<QObject*>{DtmReporte});
    EXPECT_EQ(FrmNmVexla->cmbEmpresa->currentData().toInt(), 7);
    EXPECT_EQ(FrmNmVexla->DCOMCnction.ServerName, "ZNmVexla.ZNmVexlaDmr");
    // Compares addresses: the window's connection must use the session's very server object.
    EXPECT_EQ(&FrmNmVexla->DCOMCnction.AppServer(), &server);
    EXPECT_FALSE(FrmInfoP50->isVisible());
}

TEST_F(ModuleEntry, UnloadFreesInOrderAndIsSafeToRepeat) {
    ZOpUnLoadDll(); // without a load
    EXPECT_TRUE(trace.isEmpty());

    // The second round shows that an unload leaves nothing that would change the next load's
    // trace.
    for (int round = 0; round < 2; ++round) {
        trace.clear();
        LoadW();
        ZOpUnLoadDll();
        EXPECT_EQ(trace, kCreated + kFreed) << "round " << round;
        EXPECT_TRUE(NothingLoaded());
        trace.clear();
        ZOpUnLoadDll();
        EXPECT_TRUE(trace.isEmpty());
    }
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(ModuleEntry, BothLoadEntriesStoreTheSession) {
    // The length counts char16_t units without the terminator, and data points at the literal
    // itself, which outlives the call.
    auto wide = [](const char16_t* s) { return ZnWideStr{static_cast<int32_t>(std::char_traits<char16_t>::length(s)), s}; };
    const ZnWideStr a[9] = {wide(u"x"),      wide(u"DCOM"), wide(u"ZORVAN"),
                            wide(u"srvnom"), wide(u"NOMINA"), wide(u"s3creta"),
                            wide(u"7"),      wide(u"uno AND COD_EMPL=1"), wide(u"3.2;2024-05-31")};
    const std::function<uint64_t()> loads[] = {
        [] { return ZOpLoadDllW(u"x", u"DCOM", u"ZORVAN", u"srvnom", u"NOMINA", u"s3creta", u"7",
                                u"uno AND COD_EMPL=1", u"3.2;2024-05-31"); },
        [&] { return ZOpLoadDll(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8]); },
    };
    for (const auto& load : loads) {
        ASSERT_NE(load(), 0u);
        EXPECT_EQ(gStProtocolo, "DCOM");
        EXPECT_EQ(gStAliasCnx, "ZORVAN");
        EXPECT_EQ(gStParSrv, "srvnom");
        EXPECT_EQ(gStParUsu, "NOMINA");
        EXPECT_EQ(gStParPas, "s3creta");
        EXPECT_EQ(gStParEmp, "7");
        EXPECT_EQ(*gSlParams, (QStringList{"uno", "AND", "COD_EMPL=1"}));
        // Of the three tokens just AND begins with that word, so the filter is that token and the
        // condition after it is not part of it.
        EXPECT_EQ(gStParHpv, "AND");
        EXPECT_EQ(gStVersionCliente, "3.2");
        EXPECT_EQ(gStFechaCliente, "2024-05-31");
        EXPECT_EQ(gStServerName, "ZNmVexla.ZNmVexlaDmr");
        EXPECT_EQ(gStServerNameNet, "ZNmVexlaBD.ZNmVexla");
        EXPECT_EQ(gStServerGUID.size(), 38);
        EXPECT_EQ(gStServerGUIDNet.size(), 38);
        EXPECT_TRUE(gStServerGUIDNet.startsWith('{') && gStServerGUIDNet.endsWith('}'));
        EXPECT_EQ(gStPublicKeyToken.size(), 16);
        // Equal to its own lower-case form, so it has no capital letters.
        EXPECT_EQ(gStPublicKeyToken, gStPublicKeyToken.toLower());
        ZOpUnLoadDll();
    }
}

TEST_F(ModuleEntry, NullTextsReadAsEmpty) {
    ASSERT_NE(ZOpLoadDllW(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(gStProtocolo, "");
    EXPECT_EQ(gStParHpv, "");
    EXPECT_EQ(gStVersionCliente, "");
    ZOpUnLoadDll();
    ASSERT_NE(ZOpLoadDll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(gStAliasCnx, "");
}

TEST_F(ModuleEntry, NinthArgumentSplitsAtTheFirstSemicolon) {
    struct Case {
        const char16_t* arg;
        const char* version;
        const char* fecha;
    };
    const Case cases[] = {
        {u"3.2;2024-05-31", "3.2", "2024-05-31"},
        {u"3.2", "3.2", ""},
        {u"", "", ""},
        {u";2024-05-31", "", "2024-05-31"},
        {u"3.2;2024;x", "3.2", "2024;x"},
    };
    for (const Case& c : cases) {
        // A leftover value makes the "3.2" case meaningful: with no semicolon the load must write
        // an empty date, not leave the old one.
        gStFechaCliente = "antes";
        LoadW(u"", c.arg);
        EXPECT_EQ(gStVersionCliente, c.version);
        EXPECT_EQ(gStFechaCliente, c.fecha);
        ZOpUnLoadDll();
    }
}

TEST_F(ModuleEntry, ABlankParameterStringLeavesTheListAsItWas) {
    LoadW(u"uno AND x=1");
    ZOpUnLoadDll();
    // The list outlives the unload, so its address can be compared across the next load.
    QStringList* before = gSlParams;
    LoadW(u"   ");
    EXPECT_EQ(gSlParams, before);
    EXPECT_EQ(*gSlParams, (QStringList{"uno", "AND", "x=1"}));
    // The filter, unlike the list, is overwritten: it takes the three blanks just as they came.
    EXPECT_EQ(gStParHpv, "   ");
}

TEST_F(ModuleEntry, AFailedLoadShowsTheErrorAndTheUnloadFreesWhatWasMade) {
    server.FailCompanies(); // the workspace's start-up cannot list the companies
    EXPECT_EQ(LoadW(), 0u);
    EXPECT_EQ(dialogs.errors(), QStringList{"Invalid object name 'GN_EMPRE'"});
    // A failed load answers 0 but keeps what it had made, so the caller still has to unload.
    EXPECT_TRUE(DtmNmVexla && DtmReporte && FrmNmVexla);
    EXPECT_FALSE(FrmRichEditor || Captura);
    trace.clear();
    ZOpUnLoadDll();
    // The usual freeing order, without the two objects that were never made.
    EXPECT_EQ(trace, (QStringList{"-FrmNmVexla", "-DtmReporte", "-DtmNmVexla", "-FrmInfoP50"}));
    EXPECT_TRUE(NothingLoaded());
}

TEST_F(ModuleEntry, ALoadWhileLoadedStartsOver) {
    LoadW();
    trace.clear();
    LoadW();
    // The second load frees the whole first set before it makes anything new.
    EXPECT_EQ(trace, kFreed + kCreated);
}

TEST_F(ModuleEntry, SizeCallsReachTheWorkspace) {
    CambiarTamano(800, 600); // nothing loaded: nothing happens
    CambiarAltura(300);
    // With nothing loaded the texts are not even converted, or "x" would have shown an error.
    CambiarTamanoW(u"x", u"y");
    EXPECT_TRUE(dialogs.errors().isEmpty());

    LoadW();
    CambiarTamano(800, 600);
    EXPECT_EQ(FrmNmVexla->size(), QSize(800, 600));
    // Changes the height alone; the width stays 800 from the call before.
    CambiarAltura(450);
    EXPECT_EQ(FrmNmVexla->size(), QSize(800, 450));
    // A leading blank is accepted, while the next test shows a trailing one refused.
    CambiarTamanoW(u"1024", u" 700");
    EXPECT_EQ(FrmNmVexla->size(), QSize(1024, 700));
}

TEST_F(ModuleEntry, CambiarTamanoWRefusesTextThatIsNoInteger) {
    LoadW();
    CambiarTamano(800, 600);
    struct Case {
        const char16_t* ancho;
        const char16_t* alto;
        const char* error;
    };
    // A null text reads as empty, and 99999999999 is refused because it exceeds the 32-bit limit
    // of 2147483647.
    const Case cases[] = {
        {u"abc", u"600", "'abc' is not a valid integer value"},
        {u"900", u"12px", "'12px' is not a valid integer value"},
        {u"900", u"", "'' is not a valid integer value"},
        {nullptr, u"600", "'' is not a valid integer value"},
        {u"900 ", u"600", "'900 ' is not a valid integer value"},
        {u"99999999999", u"600", "'99999999999' is not a valid integer value"},
        {u"9.5", u"600", "'9.5' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        CambiarTamanoW(c.ancho, c.alto);
        EXPECT_EQ(dialogs.errors(), QStringList{c.error});
        // In the cases with a good width of 900 and a bad height, the width stays 800 too, so both
        // texts must convert before anything is resized.
        EXPECT_EQ(FrmNmVexla->size(), QSize(800, 600));
    }
}
