#pragma once
// The list dialog behind every look-up button of the workspace; one instance
// serves every look-up, shown modally. It fetches the rows of the button's
// statement through the application server (the statement's bound values go
// with every run), narrows them with its query-by-example button, finds a row
// by a column's value and hands back the values of the named columns of the
// row the user accepts.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include "ModalScript.h"
#include "data/rowsource.h"

class PClientDataSet;
class PDataSet;
class PDataSource;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TZNDBQbe;
class TZNavegador;
class TZPField;
class TZnCmbCodigo;
class TZorvanDBgrid;

class TCaptura : public QDialog {
    Q_OBJECT
public:
    explicit TCaptura(QWidget* owner = nullptr);
    ~TCaptura() override;

    // --- controls ---------------------------------------------------------------
    TZnCmbCodigo* CmbCampos;   // codes: column names; items: captions
    QLineEdit* edtBusqueda;    // incremental search
    QLineEdit* edtValor;       // search by value
    QToolButton* SpeedButton1; // starts the search by value
    TZorvanDBgrid* DBGrid1;
    TZNavegador* ZNavegador1;
    PDataSource* Datos1;
    PClientDataSet* CdsTmp;
    QPushButton* BitBtnAceptar;
    QPushButton* BitBtn2;      // "Cancelar"
    TZNDBQbe* ZNDBQbe1;
    QPushButton* BitBtn3;      // "Ayuda"
    QLabel* LblVersion;

    // --- state of one use ---------------------------------------------------------
    // Fetch every row as soon as the dialog shows, or open the conditions first.
    bool FBoAbrir = true;
    // Values of the accepted row, one per name of FVariables.
    QStringList FValores;
    // Column names to return; trimmed and upper-cased when a row is accepted.
    QStringList FVariables;

    // Shows the rows of `sql` (lines of one statement whose ":NAME" markers take
    // `parametros`) read through `conexion`. True when a row was accepted; then
    // `resultados` holds one text per name of `variables`, in their order. On a
    // cancel `resultados` is left as it was. A statement the server rejects fails
    // with the server's message before the dialog shows.
    bool MostrarCaptura(PRowSource* conexion, const QStringList& sql, const QVector<PParamValue>& parametros,
                        const QStringList& variables, const QString& titulo, const QStringList& titulos,
                        QStringList& resultados);

    // --- handlers -----------------------------------------------------------------
    void FormShow();
    void CdsTmpAfterOpen(PDataSet& dataSet);
    // Collects the values of the current row into FValores.
    void BitBtnAceptarClick();
    void Datos1DataChange();
    void DBGrid1DblClick();
    void CmbCamposClick();
    void edtBusquedaKeyPress();
    void edtBusquedaChange();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Mostrar();
    void AplicarParametros();

    QStringList m_titulos;
    QVector<PParamValue> m_parametros;
    bool m_dobleClic = false;
    QString m_ultimoBueno;
};

// Tests drive the dialog with a script in place of the user (ModalScript.h).
using ScopedCapturaScript = ScopedModalScript<TCaptura>;

extern TCaptura* Captura;

// Runs the look-up button's list through the module's dialog: the rows come at once
// when the button's Tag is 0, after the conditions otherwise. True when a row was
// accepted; its values are then in the button's Valores.
bool EjecutarCaptura(TZPField& campo);
