#pragma once
// Internal: turns an executed query into a result set of the row-source contract.
#include <QSqlQuery>
#include "data/rowsource.h"
#include "db/dialect.h"

namespace db::detail {

PResultSet ReadResult(QSqlQuery& query, Dialect dialect);

// A column definition from a declared SQL type ("DATETIME", "CHAR(30)", "REAL" ...).
PColumnDef ColumnFromDeclaredType(const QString& name, const QString& declared);

} // namespace db::detail
