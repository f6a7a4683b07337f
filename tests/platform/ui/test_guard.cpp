/*
 * Checks the wrappers that turn exceptions into error dialogs and the guard that lets one run
 * proceed at a time. The fixture installs scripted dialogs, so a caught error can be read back
 * instead of opening a window. The guard tests use process-wide state, so each must leave it free
 * for the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <stdexcept>

#include "rtl/exceptions.h"
#include "ui/guard.h"
#include "ui/scripteddialogs.h"

namespace {

// The scope is declared after the dialogs it refers to, so it is destroyed first and the global
// never points to a dead object.
class GuardTest : public ::testing::Test {
protected:
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
};

} // namespace

TEST_F(GuardTest, ShowsTheMessageOfWhatWasThrownAndSwallowsIt) {
    struct Case {
        std::function<void()> body;
        QString shown;
    };
    const Case cases[] = {
        {[] { throw rtl::EConvertError("'x' is not a valid integer value"); }, "'x' is not a valid integer value"},
        {[] { throw rtl::EDatabaseError("Conexión al servidor de aplicaciones no establecida"); },
         "Conexión al servidor de aplicaciones no establecida"},
        {[] { throw std::runtime_error("disco lleno"); }, "disco lleno"},
    };
    for (const Case& c : cases) {
        // Clearing the record leaves just this case's error to compare.
        dialogs.clear();
        EXPECT_FALSE(ui::Guarded(c.body));
        EXPECT_EQ(dialogs.errors(), QStringList{c.shown});
    }
}

TEST_F(GuardTest, NormalRunShowsNothing) {
    int ran = 0;
    EXPECT_TRUE(ui::Guarded([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(GuardTest, GuardedSlotKeepsAClickHandlersFailureOutOfTheEventLoop) {
    // QApplication keeps references to argc and argv, so both are declared before it and outlive
    // it.
    int argc = 1;
    char name[] = "test_ui";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QPushButton button;
    bool sawChecked = false;
    // clicked(bool) connected to a handler without arguments and one with the bool.
    QObject::connect(&button, &QPushButton::clicked, &button,
                     ui::GuardedSlot([] { throw rtl::Exception("Valide los siguientes errores:"); }));
    // The button is not checkable, so click() passes false; the negation makes sawChecked true
    // only if the handler ran. It also shows that the first handler's exception did not stop the
    // second.
    QObject::connect(&button, &QPushButton::clicked, &button,
                     ui::GuardedSlot([&](bool checked) { sawChecked = !checked; }));
    button.click();
    EXPECT_EQ(dialogs.errors(), QStringList{"Valide los siguientes errores:"});
    EXPECT_TRUE(sawChecked);
}

TEST(RunGuard, RefusesASecondRunUntilTheFirstEnds) {
    EXPECT_FALSE(ui::RunGuard::Busy());
    {
        ui::RunGuard first;
        ASSERT_TRUE(first);
        EXPECT_TRUE(ui::RunGuard::Busy());
        {
            ui::RunGuard second;
            EXPECT_FALSE(second);
        }
        // The refused guard must not release the run it never held.
        EXPECT_TRUE(ui::RunGuard::Busy());
    }
    EXPECT_FALSE(ui::RunGuard::Busy());
}

// Leaving the try block by exception destroys the guard during unwinding, so the run is already
// released when the checks follow.
TEST(RunGuard, AFailingRunReleasesTheGuard) {
    try {
        ui::RunGuard run;
        ASSERT_TRUE(run);
        throw rtl::Exception("No existen empleados que cumplan con la condición!!");
    } catch (const rtl::Exception&) {
    }
    EXPECT_FALSE(ui::RunGuard::Busy());
    ui::RunGuard next;
    EXPECT_TRUE(next);
}
