#pragma once
// Internal: turns an executed query into a result set of the row-source contract.
#include <QSqlQuery>
#include <sqlite3.h>
#include "data/rowsource.h"
#include "db/dialect.h"

namespace db::detail {

PResultSet ReadResult(QSqlQuery& query, Dialect dialect);

// Steps a bound SQLite statement through its rows into rs; answers the last
// step's code: SQLITE_DONE when every row was read, an error code otherwise.
int ReadSqliteRows(sqlite3_stmt* stmt, PResultSet& rs);

// A column definition from a declared SQL type ("DATETIME", "CHAR(30)", "REAL" ...).
PColumnDef ColumnFromDeclaredType(const QString& name, const QString& declared);

// A PostgreSQL column by its type's oid; length is the declared size of a text type.
PColumnDef PostgresColumn(const QString& name, int typeId, int length);
// A value the database gave as its column's type gives it.
rtl::Variant ConvertValue(const QVariant& raw, const PColumnDef& col);

} // namespace db::detail
