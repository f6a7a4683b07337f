#include "UINFOP50.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

#include "ModuleTrace.h"
#include "os/clock.h"
#include "rtl/sysutils.h"

TFrmInfoP50* FrmInfoP50 = nullptr;

namespace {

const char* const kCaption = "Información del Proceso";
const char* const kTerminado = "PROCESO TERMINADO";
const char* const kDeteniendo = "DETENIENDO EL PROCESO...";

// Fixed geometry: the details toggle takes the panels' heights off the window.
// The item text has a line of its own, wide enough for an identification and
// the longest first names and surnames an employee usually has; the heights
// follow the font, so no line is cut or covered by the next.
constexpr int kAncho = 560;
constexpr int kAltoBarra = 18;
constexpr int kAltoBotones = 36;
constexpr int kMargen = 6;
constexpr int kEspacio = 4;
// During a run the window is painted at most this often (milliseconds); its
// events, the stop button among them, are heard at every item.
constexpr qint64 kIntervaloPintura = 50;
// The widest item counter the window makes room for.
const char* const kContadorMasAncho = "9999999 de 9999999";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

qint64 Milisegundos(rtl::TDateTime desde, rtl::TDateTime hasta) {
    return static_cast<qint64>(std::llround((hasta - desde) * rtl::MSecsPerDay));
}

// Minutes, seconds and milliseconds without leading zeros; the hours are dropped.
QString TextoUltimoTiempo(qint64 ms) {
    return QStringLiteral("%1m:%2s:%3ms").arg(ms / 60000 % 60).arg(ms / 1000 % 60).arg(ms % 1000);
}

// Hours of the day as they are, minutes and seconds in two digits.
QString TextoTranscurrido(qint64 ms) {
    return QStringLiteral("%1h:%2m:%3s")
        .arg(ms / 3600000 % 24)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

// An identification as the pattern "0" writes it; a whole number (every
// identification there is) is written directly, without reading the pattern.
QString TextoIdentificacion(double valor) {
    if (std::isfinite(valor) && std::fabs(valor) < 1e15 && valor == std::trunc(valor))
        return QString::number(static_cast<qint64>(valor));
    return rtl::FormatFloat(QStringLiteral("0"), valor);
}

QLabel* Etiqueta(const char* text, QWidget* parent) { return new QLabel(Utf8(text), parent); }

QLabel* Valor(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TFrmInfoP50::TFrmInfoP50(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("FrmInfoP50");
    TraceCreated(objectName());
    setWindowTitle(Utf8(kCaption));

    PSuperior = new QWidget(this);
    PSuperior->setObjectName("PSuperior");
    LNombreItemActual = Valor("LNombreItemActual", PSuperior);
    LItemActual = Valor("LItemActual", PSuperior);
    LItemActual->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrita = LItemActual->font();
    negrita.setBold(true);
    LItemActual->setFont(negrita);
    LItemActual->setMinimumWidth(LItemActual->fontMetrics().horizontalAdvance(QLatin1String(kContadorMasAncho)));
    QPalette azulMarino = LItemActual->palette();
    azulMarino.setColor(QPalette::WindowText, QColor(0, 0, 128));
    LItemActual->setPalette(azulMarino);
    LMensajeDelProceso = Valor("LMensajeDelProceso", PSuperior);
    LUltimoError = Valor("LUltimoError", PSuperior);
    LUltimoError->setWordWrap(true);
    LUltimoError->setFixedHeight(2 * LUltimoError->fontMetrics().lineSpacing() + 2);
    LUltimoError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LNumeroDeErroresProducidos = Valor("LNumeroDeErroresProducidos", PSuperior);

    auto* detalles = new QGridLayout(PSuperior);
    detalles->setContentsMargins(4, 4, 4, 4);
    detalles->addWidget(LNombreItemActual, 0, 0, 1, 3);
    detalles->addWidget(LItemActual, 1, 2);
    detalles->addWidget(Etiqueta("Mensaje del Proceso:", PSuperior), 2, 0);
    detalles->addWidget(LMensajeDelProceso, 2, 1, 1, 2);
    detalles->addWidget(Etiqueta("Ultimo Error:", PSuperior), 3, 0, Qt::AlignTop);
    detalles->addWidget(LUltimoError, 3, 1, 1, 2);
    detalles->addWidget(Etiqueta("Número de errores producidos:", PSuperior), 4, 0);
    detalles->addWidget(LNumeroDeErroresProducidos, 4, 1, 1, 2);
    detalles->setColumnStretch(1, 1);
    PSuperior->setFixedHeight(detalles->sizeHint().height());

    GBTiempos = new QGroupBox(Utf8(" Estadísticas "), this);
    GBTiempos->setObjectName("GBTiempos");
    PSuperior1 = new QWidget(GBTiempos);
    PSuperior1->setObjectName("PSuperior1");
    LUltimoTiempo = Valor("LUltimoTiempo", PSuperior1);
    LTiempoTranscurrido = Valor("LTiempoTranscurrido", PSuperior1);
    auto* tiempos = new QGridLayout(PSuperior1);
    tiempos->setContentsMargins(0, 0, 0, 0);
    tiempos->addWidget(Etiqueta("Ultimo tiempo Registrado:", PSuperior1), 0, 0);
    tiempos->addWidget(LUltimoTiempo, 0, 1);
    tiempos->addWidget(Etiqueta("Tiempo Transcurrido:", PSuperior1), 1, 0);
    tiempos->addWidget(LTiempoTranscurrido, 1, 1);
    tiempos->setColumnStretch(1, 1);
    PSuperior1->setFixedHeight(tiempos->sizeHint().height());
    GBarraDeAvance = new QProgressBar(GBTiempos);
    GBarraDeAvance->setObjectName("GBarraDeAvance");
    GBarraDeAvance->setFixedHeight(kAltoBarra);
    GBarraDeAvance->setTextVisible(false);
    GBarraDeAvance->setRange(0, 0);
    auto* grupo = new QVBoxLayout(GBTiempos);
    grupo->addWidget(PSuperior1);
    grupo->addWidget(GBarraDeAvance);
    GBTiempos->setFixedHeight(GBTiempos->sizeHint().height());

    auto* botones = new QWidget(this);
    auto* ver = new QToolButton(botones);
    ver->setText(Utf8("&Ver Detalles"));
    SBVerDetalles = ver;
    SBVerDetalles->setObjectName("SBVerDetalles");
    BDetenerProceso = new QPushButton(Utf8("Detener Proceso"), botones);
    BDetenerProceso->setObjectName("BDetenerProceso");
    BSalir = new QPushButton(Utf8("&Salir"), botones);
    BSalir->setObjectName("BSalir");
    auto* filaBotones = new QHBoxLayout(botones);
    filaBotones->setContentsMargins(0, 0, 0, 0);
    filaBotones->addWidget(SBVerDetalles);
    filaBotones->addStretch(1);
    filaBotones->addWidget(BDetenerProceso);
    filaBotones->addWidget(BSalir);
    botones->setFixedHeight(std::max(kAltoBotones, filaBotones->sizeHint().height()));

    auto* ventana = new QVBoxLayout(this);
    ventana->setContentsMargins(kMargen, kMargen, kMargen, kMargen);
    ventana->setSpacing(kEspacio);
    ventana->addWidget(PSuperior);
    ventana->addWidget(GBTiempos);
    ventana->addWidget(botones);
    ventana->addStretch(1);
    setFixedSize(kAncho, ventana->sizeHint().height());

    connect(BDetenerProceso, &QAbstractButton::clicked, this, [this] { BDetenerProcesoClick(); });
    connect(BSalir, &QAbstractButton::clicked, this, [this] { BSalirClick(); });
    connect(SBVerDetalles, &QAbstractButton::clicked, this, [this] { SBVerDetallesClick(); });
}

TFrmInfoP50::~TFrmInfoP50() { TraceFreed(objectName()); }

void TFrmInfoP50::Inicializar(int pCantidadDeRegistros, bool pResetAll) {
    NombreItemActual(QString());
    FItemsAProcesar = pCantidadDeRegistros;
    MostrarItemActual(0);
    if (pResetAll) {
        FNumeroDeErroresProducidos = 0;
        LNumeroDeErroresProducidos->setText(QStringLiteral("0"));
        LUltimoError->clear();
        LUltimoTiempo->setText(QStringLiteral("00m:00s:00ms"));
        LTiempoTranscurrido->setText(QStringLiteral("0h:00m:00s"));
        BSalir->setEnabled(false);
        BDetenerProceso->setEnabled(true);
        FHoraDeInicioTransAsignada = false;
        FContinuarProceso = true;
        // Whoever drives the window already holds the run, or the window holds it.
        if (!ui::RunGuard::Busy())
            m_corrida.emplace();
    }
    LMensajeDelProceso->clear();
    FMaximo = pCantidadDeRegistros;
    FProgreso = 0;
    GBarraDeAvance->setRange(0, std::max(FMaximo, 0));
    GBarraDeAvance->setValue(0);

    FColorRojo = 0;
    FColorVerde = 255;
    PintarBarra(0, 255, 0);
    FPasosDeColor = pCantidadDeRegistros > 0 ? 255.0 / (pCantidadDeRegistros / 2.0) : 0;

    if (!isVisible())
        Centrar();
    show();
    ReanudarPintura();
    ProcesarEventos();
}

void TFrmInfoP50::EmpleadoActual(double pIdentificacion, const QString& pNombre) {
    NombreItemActual(TextoIdentificacion(pIdentificacion) + QStringLiteral("   ") + pNombre);
}

void TFrmInfoP50::EmpleadoActual(double pIdentificacion, const QString& pNombre, int pInRegActu) {
    NombreItemActual(TextoIdentificacion(pIdentificacion) + QStringLiteral("   ") + pNombre,
                     pInRegActu);
}

void TFrmInfoP50::NombreItemActual(const QString& Value) { IniciarItem(Value, FItemActual + 1); }

void TFrmInfoP50::NombreItemActual(const QString& Value, int pInRegActu) { IniciarItem(Value, pInRegActu); }

void TFrmInfoP50::IniciarItem(const QString& texto, int item) {
    LNombreItemActual->setText(texto);
    MostrarItemActual(item);
    const rtl::TDateTime ahora = os::Now();
    if (!FHoraDeInicioTransAsignada) {
        FHoraDeInicioTrans = ahora;
        FHoraDeInicioTransAsignada = true;
    }
    FHoraDeInicioItem = ahora;
    // Keeps the window painted and lets the stop button be pressed between items.
    ProcesarEventos();
}

void TFrmInfoP50::MostrarItemActual(int item) {
    FItemActual = item;
    LItemActual->setText(QString::number(FItemActual) + QStringLiteral(" de ") + QString::number(FItemsAProcesar));
}

void TFrmInfoP50::MensajeDelProceso(const QString& Value) {
    if (FContinuarProceso)
        LMensajeDelProceso->setText(Value);
}

void TFrmInfoP50::EmpleadoActualTerminado() { ItemActualTerminado(); }

void TFrmInfoP50::EmpleadoActualTerminado(int pInRegActu) { TerminarItem(pInRegActu); }

void TFrmInfoP50::ItemActualTerminado() { TerminarItem(FProgreso + 1); }

void TFrmInfoP50::TerminarItem(int progreso) {
    // One reading of the clock for both times: each costs a look at the time zone.
    const rtl::TDateTime ahora = os::Now();
    LUltimoTiempo->setText(TextoUltimoTiempo(Milisegundos(FHoraDeInicioItem, ahora)));
    MostrarTiempoTranscurrido(ahora);

    FProgreso = progreso;
    GBarraDeAvance->setValue(std::clamp(FProgreso, 0, std::max(FMaximo, 0)));
    const double avance = FMaximo == 0 ? 0.0 : static_cast<double>(FProgreso) / FMaximo;
    // Green to yellow over the first half of the items, yellow to red over the second.
    if (avance > 0.5)
        FColorVerde = std::max(FColorVerde - FPasosDeColor, 0.0);
    else
        FColorRojo = std::min(FColorRojo + FPasosDeColor, 255.0);
    PintarBarra(static_cast<int>(FColorRojo), static_cast<int>(FColorVerde), 0);
}

void TFrmInfoP50::MostrarTiempoTranscurrido(rtl::TDateTime ahora) {
    LTiempoTranscurrido->setText(TextoTranscurrido(Milisegundos(FHoraDeInicioTrans, ahora)));
}

void TFrmInfoP50::UltimoError(const QString& Value) {
    if (Value.isEmpty()) {
        LUltimoError->clear();
        return;
    }
    LUltimoError->setText(LNombreItemActual->text() + QStringLiteral(": ") + Value);
    ++FNumeroDeErroresProducidos;
    LNumeroDeErroresProducidos->setText(QString::number(FNumeroDeErroresProducidos));
}

void TFrmInfoP50::Finalizar() {
    MostrarTiempoTranscurrido(os::Now());
    MensajeDelProceso(Utf8(kTerminado));
    BSalir->setEnabled(true);
    BDetenerProceso->setEnabled(false);
    PintarBarra(0, 0, 255);
    ReanudarPintura();
    m_corrida.reset();
}

void TFrmInfoP50::BDetenerProcesoClick() {
    // The message goes first: once the flag is down, messages are ignored.
    MensajeDelProceso(Utf8(kDeteniendo));
    FContinuarProceso = false;
}

void TFrmInfoP50::BSalirClick() { close(); }

void TFrmInfoP50::SBVerDetallesClick() {
    FVerDetalles = !FVerDetalles;
    const int alto = PSuperior->minimumHeight() + PSuperior1->minimumHeight();
    const int signo = FVerDetalles ? 1 : -1;
    PSuperior->setVisible(FVerDetalles);
    PSuperior1->setVisible(FVerDetalles);
    GBTiempos->setFixedHeight(GBTiempos->minimumHeight() + signo * PSuperior1->minimumHeight());
    setFixedHeight(minimumHeight() + signo * alto);
}

void TFrmInfoP50::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_etiquetasFijas)
        return;
    // The window has a fixed size, so its first layout is its layout for good.
    if (layout())
        layout()->activate();
    for (QLabel* l : {LNombreItemActual, LItemActual, LMensajeDelProceso, LUltimoError, LNumeroDeErroresProducidos,
                      LUltimoTiempo, LTiempoTranscurrido})
        l->setFixedSize(l->size());
    m_etiquetasFijas = true;
}

void TFrmInfoP50::hideEvent(QHideEvent* event) {
    // A window closed in the middle of a run (a failed process) ends the run too;
    // one minimised by the user does not.
    if (!event->spontaneous()) {
        ReanudarPintura();
        m_corrida.reset();
    }
    QWidget::hideEvent(event);
}

void TFrmInfoP50::ProcesarEventos() {
    // Painting the window at every item would cost more than many an item:
    // between two paintings its labels change without being painted.
    const bool pintar = !m_ultimaPintura.isValid() || m_ultimaPintura.elapsed() >= kIntervaloPintura;
    if (pintar) {
        setUpdatesEnabled(true);
        AplicarColorBarra();
        m_ultimaPintura.start();
    }
    QCoreApplication::processEvents();
    if (pintar && FContinuarProceso && BDetenerProceso->isEnabled())
        setUpdatesEnabled(false);
}

void TFrmInfoP50::ReanudarPintura() {
    m_ultimaPintura.invalidate();
    setUpdatesEnabled(true);
    AplicarColorBarra();
}

void TFrmInfoP50::PintarBarra(int rojo, int verde, int azul) {
    m_colorBarra = QColor(rojo, verde, azul);
    // Restyling the gauge costs a polish of the window: during a run it waits
    // for the next painting.
    if (updatesEnabled())
        AplicarColorBarra();
}

void TFrmInfoP50::AplicarColorBarra() {
    if (m_colorBarra == m_colorAplicado && !GBarraDeAvance->styleSheet().isEmpty())
        return;
    m_colorAplicado = m_colorBarra;
    // A style sheet draws the chunk in this colour on every style, and the gauge has no border.
    GBarraDeAvance->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; } QProgressBar::chunk { background-color: %1; }")
            .arg(m_colorAplicado.name()));
}

void TFrmInfoP50::Centrar() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    QRect marco = frameGeometry();
    marco.moveCenter(pantalla->availableGeometry().center());
    move(marco.topLeft());
}
