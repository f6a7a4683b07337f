/*
 * Checks the module from outside, through the names its shared library exports. The fixture opens
 * the library, and Entry turns a name into a typed function pointer that the tests call through.
 * One test looks at which symbols resolve, one reads the identity texts, and one runs load and
 * unload twice inside a real QApplication. Module state such as gStParHpv is read directly as a
 * variable, so library and test program have to share one instance of it.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QApplication>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include "CNmVexla.h"
#include "parareport/Upararep.h"
#include "ui/scripteddialogs.h"

namespace {

// The library opened as the host opens it; each test gets a fresh dlopen.
class ModuleLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here
        // with dlerror's text and not at some later call.
        handle = dlopen(ZN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown runs even after the assertion in SetUp has failed, and handle is null then.
        if (handle)
            dlclose(handle);
    }
    template <class F>
    F* Entry(const char* name) {
        // F must be the entry's exact function type, since the cast checks nothing; an unknown
        // name gives null.
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
    void* handle = nullptr;
};

} // namespace

TEST_F(ModuleLibrary, ExportsTheTwelveEntriesAndNothingOfItsInsides) {
    for (const char* name : {"ZOpLoadDll", "ZOpLoadDllW", "ZOpUnLoadDll", "getServerGuidNet", "getServerNameNet",
                             "getServerPublicT", "getServerGuidNetW", "getServerNameNetW", "getServerPublicTW",
                             "CambiarAltura", "CambiarTamano", "CambiarTamanoW"})
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    // The splitter and the module's object references stay inside.
    EXPECT_EQ(dlsym(handle, "_Z17SepararParametrosRK7QString"), nullptr);
    EXPECT_EQ(dlsym(handle, "FrmNmVexla"), nullptr);
}

TEST_F(ModuleLibrary, ServerIdentityWithoutALoad) {
    const char16_t* w[3] = {};
    Entry<void(const char16_t**)>("getServerGuidNetW")(&w[0]);
    Entry<void(const char16_t**)>("getServerNameNetW")(&w[1]);
    Entry<void(const char16_t**)>("getServerPublicTW")(&w[2]);
    ZnWideStr s[3] = {};
    Entry<void(ZnWideStr*)>("getServerGuidNet")(&s[0]);
    Entry<void(ZnWideStr*)>("getServerNameNet")(&s[1]);
    Entry<void(ZnWideStr*)>("getServerPublicT")(&s[2]);

    const QString guid = QString::fromUtf16(w[0]);
    EXPECT_EQ(guid.size(), 38);
    // The brace and eight digits put the first hyphen at index 9, and four more digits put the
    // second at 14.
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}') && guid[9] == '-' && guid[14] == '-');
    EXPECT_EQ(QString::fromUtf16(w[1]), "ZNmVexlaBD.ZNmVexla");
    const QString token = QString::fromUtf16(w[2]);
    EXPECT_EQ(token.size(), 16);
    EXPECT_TRUE(token.contains(QRegularExpression("^[0-9a-f]{16}$"))) << token.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i].data, w[i]); // the same module text in both forms
        EXPECT_EQ(s[i].length, QString::fromUtf16(w[i]).size());
    }
    // Asking for the identity loads nothing.
    EXPECT_EQ(gStServerNameNet, "");
}

TEST_F(ModuleLibrary, LoadShowsTheWorkspaceInTheHostsApplicationAndUnloadsCleanly) {
    int argc = 1;
    char name[] = "test_module_library";
    char* argv[] = {name, nullptr};
    // QApplication refers to argc and argv for as long as it lives, so both are locals declared
    // before it.
    QApplication app(argc, argv);
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);

    auto load = Entry<decltype(ZOpLoadDllW)>("ZOpLoadDllW");
    auto unload = Entry<decltype(ZOpUnLoadDll)>("ZOpUnLoadDll");
    for (int round = 0; round < 2; ++round) {
        const uint64_t id = load(u"", u"DCOM", u"ZORVAN", u"", u"NOMINA", u"", u"1", u"AND COD_EMPL>0", u"1.0;");
        ASSERT_NE(id, 0u) << dialogs.errors().join('\n').toStdString();
        QWidget* w = QWidget::find(static_cast<WId>(id));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), "FrmNmVexla");
        EXPECT_EQ(w->windowTitle(), "GESTION ADMON. DE REC. HUMANOS - Nómina - Resoluciones Vesk");
        EXPECT_EQ(gStParHpv, "AND");
        unload();
        EXPECT_EQ(QWidget::find(static_cast<WId>(id)), nullptr);
        // A second unload in a row finds nothing loaded and must do no harm to the next round.
        unload();
    }
}
