#pragma once
// Internal: the providers whose statement lives on the server. The client sends
// only the parameter values; the fields it gets are fixed.
#include <QString>
#include <QVector>
#include "data/rowsource.h"

namespace appsrv {

struct ServerStatement {
    QString provider;
    QString sql;
    QVector<PColumnDef> columns; // the fields the client relies on
    bool latestOnly = false;     // the statement orders its rows; the client gets the first
};

// Null when the provider runs the client's own command text.
const ServerStatement* FindServerStatement(const QString& provider);

// Gives the rows the fixed fields: their types and sizes, dates as dates.
PResultSet ShapeResult(PResultSet rs, const ServerStatement& stmt);

} // namespace appsrv
