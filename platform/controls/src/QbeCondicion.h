#pragma once
// The conditions of a query-by-example selection turned into statement text and
// bound values. Column names come only from the offered fields and values only
// travel as parameters ":QBE_n" of the column's own type.
#include <QList>
#include <QString>
#include <QVector>
#include "controls/ZNDBQbe.h"
#include "data/rowsource.h"

namespace zqbe {

enum class Operador { Igual, Distinto, Mayor, MayorIgual, Menor, MenorIgual, Contiene, EmpiezaPor, Entre, EsNulo };

// The operator as the dialog writes it; Parse answers false for any other text.
QString Texto(Operador op);
bool Parse(const QString& text, Operador& op);
// The operators a column of this type takes: the pattern ones only on texts.
QList<Operador> OperadoresPara(PFieldType type);
// Whether a field of this type can be part of a selection at all.
bool Seleccionable(PFieldType type);

struct Opciones {
    bool mayusculas = false; // texts are compared in upper case
    QString formatoFecha;    // empty: the session's short date format
};

struct Seleccion {
    QString texto; // " AND COL = :QBE_1 AND ...", empty when no condition was stated
    QString orden; // " ORDER BY COL [DESC]" or empty
    QVector<PParamValue> valores;
};

// Fails with rtl::EConvertError "El valor '<v>' no es válido para el campo <título>" for a value
// that is not of its column's type, and with rtl::EDatabaseError for a column or operator
// that is not offered. A row without a value (other than "Es nulo") states nothing.
Seleccion Construir(const QList<TZQbeCampo>& campos, const QList<TZQbeCondicion>& condiciones,
                    const QString& orden, bool descendente, const Opciones& opciones);

} // namespace zqbe
