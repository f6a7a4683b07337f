// The calendar button and the help links.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "fixtures.h"
#include "controls/ZInfoAyuda.h"
#include "controls/ZnFecha.h"
#include "os/clock.h"
#include "ui/scripteddialogs.h"

namespace {

// Records the date each picker opens on.
class Calendario : public ui::ScriptedDialogs {
public:
    QList<QDate> iniciales;
    std::optional<QDate> PickDate(const QString& caption, const QDate& initial) override {
        // Noted before the base class answers, so a picker that is then cancelled is recorded too.
        iniciales << initial;
        return ScriptedDialogs::PickDate(caption, initial);
    }
};

class ControlsTest : public ::testing::Test {
protected:
    // Qt widgets need the application object before they are constructed, so it is made ahead of
    // the first test.
    static void SetUpTestSuite() { EnsureApp(); }
    Calendario dialogs;
    // Takes a reference to dialogs, so it must be declared after it; the clock pair below follows
    // the same order.
    ui::ScopedDialogs scoped{dialogs};
    // 0.4 of a day is 09:36, so today is 15 March 2026 whatever the real date.
    os::FixedClock clock{rtl::EncodeDate(2026, 3, 15) + 0.4};
    os::ScopedClock scopedClock{clock};
};

TEST_F(ControlsTest, CalendarKeepsThePickedDateAsTextAndUnknownOnCancel) {
    TZnFecha fecha;
    EXPECT_EQ(fecha.Fecha(), "Unknown");

    QStringList events;
    QObject::connect(&fecha, &TZnFecha::MouseDown, [&] { events << "down:" + fecha.Fecha(); });
    QObject::connect(&fecha, &TZnFecha::Click, [&] { events << "click:" + fecha.Fecha(); });

    // Nothing kept: the picker opens on today.
    dialogs.QueueDate(QDate(2024, 2, 29));
    QTest::mouseClick(&fecha, Qt::LeftButton);
    EXPECT_EQ(fecha.Fecha(), "29/02/2024");

    // The owner sets the date on mouse-down; the picker opens on it.
    QObject::connect(&fecha, &TZnFecha::MouseDown, [&] { fecha.SetFecha("10/01/2025"); });
    QTest::mouseClick(&fecha, Qt::LeftButton); // no date queued: cancelled
    EXPECT_EQ(fecha.Fecha(), "Unknown");

    // The kept text is read day first: 10/01/2025 opens the picker on 10 January.
    EXPECT_EQ(dialogs.iniciales, (QList<QDate>{QDate(2026, 3, 15), QDate(2025, 1, 10)}));
    EXPECT_EQ(events, (QStringList{"down:Unknown", "click:29/02/2024", "down:29/02/2024", "click:Unknown"}));
}

TEST_F(ControlsTest, HelpLinksAnnounceTheirPathAndKeyOnlyWhenTheyHaveAPath) {
    QLabel conRuta("Documento");
    QLabel sinRuta("Prototipo");
    TZInfoAyuda ayuda;
    ayuda.AsignarEventosMouseDown(&conRuta, "/ayuda/ZNmPacad");
    ayuda.CrearLlavesInformacion(&conRuta, "COD_TREP");
    ayuda.AsignarEventosMouseDown(&sinRuta, "");
    ayuda.CrearLlavesInformacion(&sinRuta, "COD_PROT");

    QSignalSpy spy(&ayuda, &TZInfoAyuda::Solicitada);
    QTest::mouseClick(&conRuta, Qt::LeftButton);
    // sinRuta has a key but an empty path, so its click must add no signal: the count stays at 1.
    QTest::mouseClick(&sinRuta, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][1].toString(), "/ayuda/ZNmPacad");
    EXPECT_EQ(spy[0][2].toString(), "COD_TREP");
    EXPECT_EQ(ayuda.Llave(&sinRuta), "COD_PROT");
}

} // namespace
