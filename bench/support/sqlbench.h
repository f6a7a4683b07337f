#pragma once
// One prepared statement with its positional values, for the benchmarks that
// build their databases row by row; a failure stops the program with the SQL.
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "rtl/exceptions.h"

namespace znbench {

inline void Ejecutar(QSqlQuery& q, const QString& sql, const QVariantList& valores = {}) {
    if (!q.prepare(sql))
        throw rtl::EDatabaseError(sql);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw rtl::EDatabaseError(sql);
}

} // namespace znbench
