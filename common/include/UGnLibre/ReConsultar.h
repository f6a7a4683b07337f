#pragma once
// Re-running a parameterised data set with positional values: the values stand in
// the order of the data set's parameters, and the data set is queried again only
// when something changed, then left on its first row.
#include <QVariantList>
#include "data/PClientDataSet.h"
#include "data/PQuery.h"

namespace UGnLibre {

// Re-opens the data set when it is closed, when no values are given, when a value
// is null or empty, or when a value differs from its parameter's current value
// (with force: always). Null or empty values leave their parameter as it was.
// An input parameter still without a value fails with
// "No se ha asignado el parámetro <position from 1> de la consulta <name>".
void ReConsultar(PClientDataSet& dataSet, const QVariantList& values);
void ReConsultar(PQuery& query, const QVariantList& values);
void ReConsultar(PClientDataSet& dataSet, const QVariantList& values, bool force);
void ReConsultar(PQuery& query, const QVariantList& values, bool force);

// Whether every value is present and equal to the current value of the parameter
// at its position; no values at all count as different.
bool ParametrosIguales(PClientDataSet& dataSet, const QVariantList& values);
bool ParametrosIguales(PQuery& query, const QVariantList& values);

} // namespace UGnLibre
