// The progress window as the processes drive it: counter, gauge colour, times,
// messages and errors, the stop button, the details toggle and the run it holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <memory>
#include <vector>

#include "UINFOP50.h"
#include "fixtures.h"
#include "os/clock.h"
#include "ui/guard.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

class Progress : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override { w = std::make_unique<TFrmInfoP50>(); }

    Rgb Gauge() const {
        const QColor c = w->ColorBarra();
        return {c.red(), c.green(), c.blue()};
    }
    QString Text(const char* label) const { return w->findChild<QLabel*>(QLatin1String(label))->text(); }
    QAbstractButton* Button(const char* name) const { return w->findChild<QAbstractButton*>(QLatin1String(name)); }

    // One item the way every process runs it.
    void Item(double id, const char* name) {
        w->EmpleadoActual(id, QString::fromUtf8(name));
        w->MensajeDelProceso("Validando Empleados...");
        w->EmpleadoActualTerminado();
    }

    os::FixedClock clock{rtl::EncodeDate(2026, 12, 15) + rtl::EncodeTime(9, 0, 0, 0)};
    os::ScopedClock scopedClock{clock};
    std::unique_ptr<TFrmInfoP50> w;
};

} // namespace

TEST_F(Progress, HiddenUntilARunStartsThenShownWithItsCaptions) {
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Información del Proceso"));
    EXPECT_EQ(w->GBTiempos->title(), QString::fromUtf8(" Estadísticas "));
    EXPECT_EQ(Button("SBVerDetalles")->text(), "&Ver Detalles");
    EXPECT_EQ(Button("BDetenerProceso")->text(), "Detener Proceso");
    EXPECT_EQ(Button("BSalir")->text(), "&Salir");
    for (const char* name : {"PSuperior", "PSuperior1", "LNombreItemActual", "LItemActual", "LMensajeDelProceso",
                             "LUltimoError", "LNumeroDeErroresProducidos", "LUltimoTiempo", "LTiempoTranscurrido",
                             "GBarraDeAvance"})
        EXPECT_NE(w->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    w->Inicializar(2, true);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(Text("LItemActual"), "0 de 2");
    EXPECT_EQ(Text("LUltimoTiempo"), "00m:00s:00ms");
    EXPECT_EQ(Text("LTiempoTranscurrido"), "0h:00m:00s");
    EXPECT_FALSE(Button("BSalir")->isEnabled());
    EXPECT_TRUE(Button("BDetenerProceso")->isEnabled());
    EXPECT_TRUE(w->ContinuarProceso());

    w->Finalizar();
    Button("BSalir")->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Progress, TheGaugeRunsFromGreenThroughYellowToRedThenTurnsBlue) {
    struct Caso {
        int items;
        std::vector<Rgb> afterEach;
    };
    const Caso casos[] = {
        {4, {{127, 255, 0}, {255, 255, 0}, {255, 127, 0}, {255, 0, 0}}},
        {3, {{170, 255, 0}, {170, 85, 0}, {170, 0, 0}}},
        {1, {{0, 0, 0}}}, // the one step is twice the green: it goes dark, never red
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.items);
        w->Inicializar(c.items, true);
        EXPECT_EQ(Gauge(), (Rgb{0, 255, 0}));
        EXPECT_EQ(w->GBarraDeAvance->maximum(), c.items);
        for (size_t i = 0; i < c.afterEach.size(); ++i) {
            Item(79100001 + i, "EMPLEADO");
            EXPECT_EQ(Text("LItemActual"), QStringLiteral("%1 de %2").arg(i + 1).arg(c.items));
            EXPECT_EQ(w->GBarraDeAvance->value(), static_cast<int>(i + 1));
            EXPECT_EQ(Gauge(), c.afterEach[i]) << "after item " << i + 1;
        }
        w->Finalizar();
        EXPECT_EQ(Gauge(), (Rgb{0, 0, 255}));
        // What the gauge draws, not only what it was told.
        const QImage drawn = w->GBarraDeAvance->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(0, 0, 255));
    }
}

TEST_F(Progress, ARunOfNoItemsCountsZeroOfZeroAndFinishesAsUsual) {
    w->Inicializar(0, true);
    EXPECT_EQ(Text("LItemActual"), "0 de 0");
    EXPECT_EQ(Gauge(), (Rgb{0, 255, 0}));
    w->Finalizar();
    EXPECT_EQ(Text("LMensajeDelProceso"), "PROCESO TERMINADO");
    EXPECT_TRUE(Button("BSalir")->isEnabled());
    EXPECT_FALSE(Button("BDetenerProceso")->isEnabled());
    EXPECT_EQ(Gauge(), (Rgb{0, 0, 255}));
}

TEST_F(Progress, TheItemTextAndTheGivenItemNumber) {
    w->Inicializar(5, true);
    w->EmpleadoActual(79100005.0, QString::fromUtf8("FABIAN ENRIQUE CASTAÑO ECHEVERRI"));
    EXPECT_EQ(Text("LNombreItemActual"), QString::fromUtf8("79100005   FABIAN ENRIQUE CASTAÑO ECHEVERRI"));
    EXPECT_EQ(Text("LItemActual"), "1 de 5");

    // With the number given, counter and gauge take it instead of counting.
    w->EmpleadoActual(1098765003.0, "ROSA", 4);
    EXPECT_EQ(Text("LItemActual"), "4 de 5");
    w->EmpleadoActualTerminado(4);
    EXPECT_EQ(w->GBarraDeAvance->value(), 4);
    EXPECT_EQ(Gauge().g, 255 - 102); // ratio 0.8: one step of 102 off the green
    w->NombreItemActual("Puesto 902");
    EXPECT_EQ(Text("LItemActual"), "5 de 5");
    w->NombreItemActual("Puesto 900", 2);
    EXPECT_EQ(Text("LNombreItemActual"), "Puesto 900");
    EXPECT_EQ(Text("LItemActual"), "2 de 5");
}

TEST_F(Progress, ErrorsNameTheirItemAndAreCountedUntilTheNextReset) {
    w->Inicializar(3, true);
    w->EmpleadoActual(79100011.0, "TEODORO VASCO VALDERRAMA");
    w->UltimoError("Cargo inexistente");
    EXPECT_EQ(Text("LUltimoError"), "79100011   TEODORO VASCO VALDERRAMA: Cargo inexistente");
    EXPECT_EQ(Text("LNumeroDeErroresProducidos"), "1");
    w->UltimoError("");
    EXPECT_EQ(Text("LUltimoError"), "");
    EXPECT_EQ(Text("LNumeroDeErroresProducidos"), "1");
    w->NombreItemActual("Segundo");
    w->UltimoError("Otro");
    EXPECT_EQ(Text("LNumeroDeErroresProducidos"), "2");

    // A continuation keeps the count; a new run starts from zero.
    w->Inicializar(3, false);
    EXPECT_EQ(Text("LNumeroDeErroresProducidos"), "2");
    w->Inicializar(3, true);
    EXPECT_EQ(Text("LNumeroDeErroresProducidos"), "0");
    EXPECT_EQ(Text("LUltimoError"), "");
}

TEST_F(Progress, TheTimesOfTheLastItemAndOfTheRun) {
    w->Inicializar(3, true);
    w->EmpleadoActual(1, "UNO");
    clock.AdvanceMs(2035);
    w->EmpleadoActualTerminado();
    EXPECT_EQ(Text("LUltimoTiempo"), "0m:2s:35ms");
    EXPECT_EQ(Text("LTiempoTranscurrido"), "0h:00m:02s");

    clock.AdvanceMs(1000); // between items: counts for the run, not for the next item
    w->EmpleadoActual(2, "DOS");
    clock.AdvanceMs(3 * 60000 + 7000 - 3035);
    w->EmpleadoActualTerminado();
    EXPECT_EQ(Text("LUltimoTiempo"), "3m:3s:965ms");
    EXPECT_EQ(Text("LTiempoTranscurrido"), "0h:03m:07s");

    // An item of over an hour shows its minutes only.
    w->EmpleadoActual(3, "TRES");
    clock.AdvanceMs(3600000 + 2 * 60000 + 3000 + 4);
    w->EmpleadoActualTerminado();
    EXPECT_EQ(Text("LUltimoTiempo"), "2m:3s:4ms");
    EXPECT_EQ(Text("LTiempoTranscurrido"), "1h:05m:10s");
    clock.AdvanceMs(50000);
    w->Finalizar();
    EXPECT_EQ(Text("LTiempoTranscurrido"), "1h:06m:00s");

    // The next run measures from its own first item.
    w->Inicializar(1, true);
    clock.AdvanceMs(5000);
    w->EmpleadoActual(4, "CUATRO");
    clock.AdvanceMs(1500);
    w->EmpleadoActualTerminado();
    EXPECT_EQ(Text("LTiempoTranscurrido"), "0h:00m:01s");
}

TEST_F(Progress, StoppingEndsTheRunBeforeTheNextItemAndKeepsTheStopMessage) {
    w->Inicializar(3, true);
    Item(1, "UNO");
    // The click arrives while the window processes pending events at the next item.
    QTimer::singleShot(0, Button("BDetenerProceso"), &QAbstractButton::click);
    w->EmpleadoActual(2, "DOS");
    EXPECT_FALSE(w->ContinuarProceso());
    EXPECT_EQ(Text("LMensajeDelProceso"), "DETENIENDO EL PROCESO...");
    w->MensajeDelProceso("Insertando Empleado...");
    w->EmpleadoActualTerminado();
    w->Finalizar();
    EXPECT_EQ(Text("LMensajeDelProceso"), "DETENIENDO EL PROCESO...");
    EXPECT_TRUE(Button("BSalir")->isEnabled());
    EXPECT_FALSE(w->ContinuarProceso()); // Finalizar does not undo the stop

    w->Inicializar(2, true);
    EXPECT_TRUE(w->ContinuarProceso());
    EXPECT_EQ(Text("LMensajeDelProceso"), "");
}

TEST_F(Progress, PaintingWaitsDuringARunAndComesBackWhenItEndsOrTheWindowCloses) {
    w->Inicializar(3, true);
    const QSize tamano = w->size();
    const QRect contador = w->LItemActual->geometry();
    Item(1, "UNO");
    Item(2, "UN NOMBRE MUY LARGO QUE NO CABE EN LA VENTANA DEL PROGRESO DE NINGUNA MANERA POSIBLE");
    // The labels hold every item's values whether or not they were painted yet,
    // and a long text moves nothing.
    EXPECT_EQ(Text("LItemActual"), "2 de 3");
    EXPECT_EQ(w->size(), tamano);
    EXPECT_EQ(w->LItemActual->geometry(), contador);
    w->Finalizar();
    EXPECT_TRUE(w->updatesEnabled());
    EXPECT_EQ(w->LItemActual->width(), contador.width());

    w->Inicializar(3, true);
    Item(1, "UNO");
    w->EmpleadoActual(2, "DOS");
    w->close(); // a process that failed closes the window in the middle of its run
    EXPECT_TRUE(w->updatesEnabled());
    EXPECT_FALSE(ui::RunGuard::Busy());
}

TEST_F(Progress, DetailsHideAndComeBackWithTheirHeights) {
    w->Inicializar(1, true);
    const int window = w->height();
    const int group = w->GBTiempos->height();
    const int details = w->PSuperior->height();
    const int times = w->PSuperior1->height();
    ASSERT_GT(details, 0);
    ASSERT_GT(times, 0);

    Button("SBVerDetalles")->click();
    EXPECT_FALSE(w->PSuperior->isVisible());
    EXPECT_FALSE(w->PSuperior1->isVisible());
    EXPECT_EQ(w->height(), window - details - times);
    EXPECT_EQ(w->GBTiempos->height(), group - times);
    EXPECT_TRUE(w->GBarraDeAvance->isVisible());

    Button("SBVerDetalles")->click();
    EXPECT_TRUE(w->PSuperior->isVisible());
    EXPECT_TRUE(w->PSuperior1->isVisible());
    EXPECT_EQ(w->height(), window);
    EXPECT_EQ(w->GBTiempos->height(), group);
}

TEST_F(Progress, ASecondRunIsRefusedWhileOneIsInProgress) {
    std::vector<bool> tookTheRun;
    auto tryARun = [&] {
        ui::RunGuard second;
        tookTheRun.push_back(static_cast<bool>(second));
    };
    w->Inicializar(2, true);
    // "&Procesar" pressed while the window processes events at an item.
    QTimer::singleShot(0, tryARun);
    Item(1, "UNO");
    w->Finalizar();
    tryARun();
    EXPECT_EQ(tookTheRun, (std::vector<bool>{false, true}));

    // A run the window closes in the middle of (a failed process) is over too.
    w->Inicializar(2, true);
    Item(1, "UNO");
    w->close();
    tryARun();
    EXPECT_EQ(tookTheRun.back(), true);

    // When the run command already holds the run, the window leaves it to it.
    {
        ui::RunGuard command;
        ASSERT_TRUE(command);
        w->Inicializar(1, true);
        Item(1, "UNO");
        w->Finalizar();
        EXPECT_TRUE(ui::RunGuard::Busy());
    }
    EXPECT_FALSE(ui::RunGuard::Busy());
}
