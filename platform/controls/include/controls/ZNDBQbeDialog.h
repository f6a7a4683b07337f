#pragma once
// The condition dialog of the query-by-example button: rows of column, operator
// and value, and a column to order by. Columns are chosen from a list, never typed.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include "controls/ZNDBQbe.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

class TZNDBQbeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TZNDBQbeDialog(const QList<TZQbeCampo>& campos, QWidget* parent = nullptr);

    // Child widgets, by object name: row i has "CmbCampo<i>", "CmbOperador<i>",
    // "EdtValor<i>" and "EdtValor2<i>" (the upper bound of "Entre"); then "CmbOrden",
    // "ChkDescendente", "BtnAgregar", "BtnLimpiar", "BtnAceptar", "BtnCancelar".
    void SetCondiciones(const QList<TZQbeCondicion>& condiciones, const QString& orden, bool descendente);
    // A new row, filled with `condicion`; answers its number.
    int AgregarCondicion(const TZQbeCondicion& condicion = {});
    int Filas() const { return static_cast<int>(m_filas.size()); }
    // The rows that name a column, in order.
    QList<TZQbeCondicion> Condiciones() const;
    QString Orden() const;
    bool Descendente() const;

    // Checks the rows when the user accepts; a failure is shown and the dialog stays open.
    std::function<void(const QList<TZQbeCondicion>&, const QString&, bool)> Validar;

public slots:
    void accept() override;

private:
    struct Fila {
        QComboBox* campo;
        QComboBox* operador;
        QLineEdit* valor;
        QLineEdit* valor2;
    };
    void LlenarOperadores(const Fila& fila);
    void Limpiar();

    QList<TZQbeCampo> m_campos;
    QList<Fila> m_filas;
    QGridLayout* m_grid;
    QComboBox* m_orden;
    QCheckBox* m_descendente;
};
