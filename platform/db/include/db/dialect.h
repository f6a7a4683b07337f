#pragma once
// The databases the suite's statements are written for, and the text blocks
// that make one statement serve more than one of them.
#include <QString>

namespace db {

enum class Dialect { SQLite, PostgreSQL, MSSQL, Oracle };

// Keeps the text between "{IF MSSQL}" and "{fi}" only for SQL Server and the
// text between "{IF ORA}" and "{fi}" only for Oracle; for every other database
// the block goes, markers and all. Markers are read in any letter case. A block
// without its "{fi}" fails with EDbError (Syntax).
QString ApplyDialectBlocks(const QString& sql, Dialect dialect);

QString DialectName(Dialect dialect);

} // namespace db
