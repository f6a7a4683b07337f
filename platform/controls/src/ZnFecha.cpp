/*
 * A "..." button that asks for a date in a dialog and keeps the answer as text in m_fecha, then
 * emits Click.
 */
#include "controls/ZnFecha.h"

#include <QMouseEvent>

#include "os/clock.h"
#include "rtl/sysutils.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

TZnFecha::TZnFecha(QWidget* parent) : QPushButton(QStringLiteral("..."), parent), Titulo(QStringLiteral("Fecha")) {
    setFixedWidth(28);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, ui::GuardedSlot([this] { Elegir(); }));
}

void TZnFecha::mousePressEvent(QMouseEvent* event) {
    ui::Guarded([&] {
        // Sent before the base class handles the press, hence ahead of the click that opens the
        // picker.
        emit MouseDown(event->button(), event->modifiers(), event->position().toPoint().x(),
                       event->position().toPoint().y());
    });
    QPushButton::mousePressEvent(event);
}

void TZnFecha::Elegir() {
    // The picker opens on the kept date, or on today when there is none.
    rtl::TDateTime inicial = 0;
    if (!rtl::TryStrToDate(rtl::Trim(m_fecha), inicial))
        inicial = os::Date();
    const std::optional<QDate> elegida = ui::Dialogs().PickDate(Titulo, rtl::ToQDate(inicial));
    // Cancelling overwrites the former date with kUnknown, and Click still follows, so handlers
    // cannot take it as proof of a chosen date.
    m_fecha = elegida ? rtl::DateToStr(rtl::FromQDate(*elegida)) : QString::fromLatin1(kUnknown);
    emit Click();
}
