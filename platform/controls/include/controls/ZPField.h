#pragma once
// The look-up button: what a list dialog needs to show a list from the server and
// hand back one row. The statement comes with its bound values; after an accepted
// pick Valores holds one text per name of Variables, in the same order.
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include "data/rowsource.h"

class TZPField : public QPushButton {
    Q_OBJECT
public:
    explicit TZPField(QWidget* parent = nullptr);

    // The statement, one line per entry, and the values of its ":NAME" parameters.
    QStringList SQL;
    QVector<PParamValue> Parametros;
    // Column names to return, captions of the list's columns, the dialog's caption.
    QStringList Variables;
    QStringList Titulos;
    QString Titulo;
    // 0: the list is fetched as soon as the dialog opens; otherwise the conditions first.
    int Tag = 0;
    // Where the list is read (the window's server connection); not owned.
    PRowSource* Conexion = nullptr;
    // Sets SQL (and Parametros) before each use.
    std::function<void(TZPField&)> AssignSQL;
    // Values of the accepted row.
    QStringList Valores;

    // Raises AssignSQL.
    void AsignarSQL();
    QString SQLText() const { return SQL.join(QLatin1Char('\n')); }
};
