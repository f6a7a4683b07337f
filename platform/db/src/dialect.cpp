/*
 * Names the database dialects and resolves the dialect blocks of an SQL text. What stands between
 * {IF MSSQL} or {IF ORA} and {fi} is kept for that dialect and cut for the others, and the marks
 * themselves are removed in either case. For Oracle "SELECT 1{IF ORA} FROM DUAL{fi}" becomes
 * "SELECT 1 FROM DUAL", for SQLite "SELECT 1".
 */
#include "db/dialect.h"
#include "db/errors.h"

#include <QRegularExpression>

namespace db {

QString DialectName(Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite: return QStringLiteral("SQLite");
    case Dialect::PostgreSQL: return QStringLiteral("PostgreSQL");
    case Dialect::MSSQL: return QStringLiteral("MSSQL");
    case Dialect::Oracle: return QStringLiteral("ORA");
    }
    return {};
}

QString ApplyDialectBlocks(const QString& sql, Dialect dialect)
{
    static const QRegularExpression open(QStringLiteral(R"(\{\s*IF\s+(MSSQL|ORA)\s*\})"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close(QStringLiteral(R"(\{\s*fi\s*\})"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size());
    qsizetype pos = 0;
    for (;;) {
        const QRegularExpressionMatch o = open.match(sql, pos);
        if (!o.hasMatch()) {
            out += QStringView(sql).mid(pos);
            return out;
        }
        out += QStringView(sql).mid(pos, o.capturedStart() - pos);
        // A block ends at the first {fi} after its opening, so blocks do not nest. The search is
        // on plain text: marks inside a literal or an SQL comment count too.
        const QRegularExpressionMatch c = close.match(sql, o.capturedEnd());
        if (!c.hasMatch())
            throw EDbError(DbErrorKind::Syntax,
                           QStringLiteral("Bloque \"%1\" sin \"{fi}\" en la sentencia").arg(o.captured(0)));
        const bool mssql = o.captured(1).compare(QLatin1String("MSSQL"), Qt::CaseInsensitive) == 0;
        if ((mssql && dialect == Dialect::MSSQL) || (!mssql && dialect == Dialect::Oracle))
            out += QStringView(sql).mid(o.capturedEnd(), c.capturedStart() - o.capturedEnd());
        pos = c.capturedEnd();
    }
}

} // namespace db
