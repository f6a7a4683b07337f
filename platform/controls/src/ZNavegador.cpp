/*
 * Builds a row of four tool buttons that move the cursor of the data set behind a data source. A
 * click goes through BtnClick to the data set; the source's dataChanged and stateChanged signals
 * come back to ActualizarBotones, which enables the buttons from Bof and Eof. The kBotones table
 * serves both directions, since a button's index there is also its index in m_botones.
 */
#include "controls/ZNavegador.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "data/PDataSource.h"
#include "ui/guard.h"

namespace {

struct DefBoton {
    TNavigateBtn boton;
    const char* nombre;
    Qt::ArrowType flecha;
    const char* texto;
    const char* ayuda;
};
constexpr DefBoton kBotones[] = {
    {nbFirst, "nbFirst", Qt::NoArrow, "|<", "Primero"},
    {nbPrior, "nbPrior", Qt::LeftArrow, "<", "Anterior"},
    {nbNext, "nbNext", Qt::RightArrow, ">", "Siguiente"},
    {nbLast, "nbLast", Qt::NoArrow, ">|", "Último"},
};

// Table index of a button: nbLast gives 3. A value absent from the table falls back to 0, the
// first button.
int Posicion(TNavigateBtn boton) {
    for (int i = 0; i < 4; ++i)
        if (kBotones[i].boton == boton)
            return i;
    return 0;
}

} // namespace

TZNavegador::TZNavegador(QWidget* parent) : QWidget(parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        const DefBoton& b = kBotones[i];
        auto* t = new QToolButton(this);
        t->setObjectName(QString::fromLatin1(b.nombre));
        if (b.flecha != Qt::NoArrow)
            t->setArrowType(b.flecha);
        else
            t->setText(QString::fromLatin1(b.texto));
        t->setToolTip(QString::fromUtf8(b.ayuda));
        t->setFocusPolicy(Qt::NoFocus);
        h->addWidget(t);
        m_botones[i] = t;
        const TNavigateBtn boton = b.boton;
        connect(t, &QToolButton::clicked, this, ui::GuardedSlot([this, boton] { BtnClick(boton); }));
    }
    ActualizarBotones();
}

QToolButton* TZNavegador::Boton(TNavigateBtn button) const { return m_botones[Posicion(button)]; }

void TZNavegador::SetDataSource(PDataSource* source) {
    if (m_source == source)
        return;
    // Without this the former source would go on triggering refreshes here after being replaced.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &PDataSource::dataChanged, this, &TZNavegador::ActualizarBotones);
        connect(m_source, &PDataSource::stateChanged, this, &TZNavegador::ActualizarBotones);
    }
    ActualizarBotones();
}

void TZNavegador::SetVisibleButtons(TNavigateBtns buttons) {
    m_visible = buttons;
    for (int i = 0; i < 4; ++i)
        m_botones[i]->setVisible(m_visible.testFlag(kBotones[i].boton));
}

void TZNavegador::BtnClick(TNavigateBtn button) {
    PDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    }
    // Emitted after the move, so a handler already sees the new current row; with no active data
    // set nothing is emitted.
    emit Click(button);
}

void TZNavegador::ActualizarBotones() {
    PDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    const bool activo = ds && m_source->Enabled() && ds->Active();
    // At Bof but not Eof, arriba is false and abajo true, so just nbNext and nbLast are enabled. A
    // null ds makes activo false, which keeps Bof and Eof from being called on it.
    const bool arriba = activo && !ds->Bof();
    const bool abajo = activo && !ds->Eof();
    m_botones[Posicion(nbFirst)]->setEnabled(arriba);
    m_botones[Posicion(nbPrior)]->setEnabled(arriba);
    m_botones[Posicion(nbNext)]->setEnabled(abajo);
    m_botones[Posicion(nbLast)]->setEnabled(abajo);
}
