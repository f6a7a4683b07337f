#pragma once
// The progress window of a resolution run: current item, counter, message,
// last error, two times and a gauge that turns from green through yellow to
// red. The engine makes it and frees it; it stays hidden until a run starts.
//
// Every process drives it the same way: Inicializar(rows, true); per item
// EmpleadoActual, any MensajeDelProceso, EmpleadoActualTerminado; Finalizar.
// Before each item the process asks ContinuarProceso(), which the stop button
// clears. Pending events are processed when the window opens and at the start
// of every item, and meanwhile the window holds the run, so a second run
// started from those events is refused.
#include <QColor>
#include <QElapsedTimer>
#include <QWidget>
#include <optional>
#include "rtl/datetime.h"
#include "ui/guard.h"

class QAbstractButton;
class QGroupBox;
class QLabel;
class QProgressBar;

class TFrmInfoP50 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInfoP50(QWidget* parent = nullptr);
    ~TFrmInfoP50() override;

    void Inicializar(int pCantidadDeRegistros, bool pResetAll);
    // The item text is the identification without decimals, three blanks and the name.
    void EmpleadoActual(double pIdentificacion, const QString& pNombre);
    void EmpleadoActual(double pIdentificacion, const QString& pNombre, int pInRegActu);
    void NombreItemActual(const QString& Value);
    // pInRegActu is the item number shown and counted, in place of the next one.
    void NombreItemActual(const QString& Value, int pInRegActu);
    // Ignored once the run was asked to stop.
    void MensajeDelProceso(const QString& Value);
    void EmpleadoActualTerminado();
    void EmpleadoActualTerminado(int pInRegActu);
    void ItemActualTerminado();
    // An empty text clears the display and leaves the error count alone.
    void UltimoError(const QString& Value);
    void Finalizar();

    // False once "Detener Proceso" was pressed; true again at the next Inicializar.
    bool ContinuarProceso() const { return FContinuarProceso; }
    // The colour the gauge is drawn in (during a run, from its next painting on).
    QColor ColorBarra() const { return m_colorBarra; }

    void BDetenerProcesoClick();
    void BSalirClick();
    void SBVerDetallesClick();

    // Controls, by the names scripts and tests find them under.
    QWidget* PSuperior;
    QLabel* LNombreItemActual;
    QLabel* LItemActual;
    QLabel* LMensajeDelProceso;
    QLabel* LUltimoError;
    QLabel* LNumeroDeErroresProducidos;
    QGroupBox* GBTiempos;
    QWidget* PSuperior1;
    QLabel* LUltimoTiempo;
    QLabel* LTiempoTranscurrido;
    QProgressBar* GBarraDeAvance;
    QAbstractButton* SBVerDetalles;
    QAbstractButton* BDetenerProceso;
    QAbstractButton* BSalir;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void MostrarItemActual(int item);
    void IniciarItem(const QString& texto, int item);
    void TerminarItem(int progreso);
    void MostrarTiempoTranscurrido(rtl::TDateTime ahora);
    void PintarBarra(int rojo, int verde, int azul);
    void AplicarColorBarra();
    void Centrar();
    void ProcesarEventos();
    void ReanudarPintura();

    bool FContinuarProceso = false;
    int FItemActual = 0;
    int FItemsAProcesar = 0;
    bool FHoraDeInicioTransAsignada = false;
    rtl::TDateTime FHoraDeInicioTrans = 0;
    rtl::TDateTime FHoraDeInicioItem = 0;
    int FNumeroDeErroresProducidos = 0;
    bool FVerDetalles = true;
    double FColorRojo = 0;
    double FColorVerde = 0;
    double FPasosDeColor = 0;
    // The gauge's own position and end; a gauge of 0 items counts as never past half.
    int FProgreso = 0;
    int FMaximo = 0;

    QColor m_colorBarra;
    // The colour the gauge's style sheet has.
    QColor m_colorAplicado;
    // The value labels keep the sizes of the first showing, so a new text costs
    // no new layout of the window.
    bool m_etiquetasFijas = false;
    // Since the window was last painted during a run; painting waits in between.
    QElapsedTimer m_ultimaPintura;
    std::optional<ui::RunGuard> m_corrida;
};

extern TFrmInfoP50* FrmInfoP50;
