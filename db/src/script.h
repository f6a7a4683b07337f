#pragma once
// Statement splitting shared by the schema and data loaders.
#include <QStringList>

class QSqlDatabase;

namespace zdemo::detail {

// Statements of a script: each ends with ';' as the last thing on its line
// outside quotes; '--' comments outside quotes are dropped.
QStringList SplitStatements(const QString& sqlText);

// Runs the statements in one transaction; rolls back and throws on the first failure.
void ExecStatements(QSqlDatabase& db, const QStringList& statements);

} // namespace zdemo::detail
