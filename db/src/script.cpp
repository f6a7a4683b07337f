/*
 * Cuts an SQL script into single statements and runs them as one transaction. ExecScript hands the
 * whole text to SplitStatements, which works on characters alone and never touches the database,
 * and passes the resulting list to ExecStatements. Failures leave as rtl::EDatabaseError, and one
 * in a statement carries its position in the list, counted from 1. No state is kept between calls.
 */
#include "script.h"

#include "demodb/demodb.h"
#include "rtl/exceptions.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace zdemo::detail {

namespace {

// True when nothing but blanks (or a comment) follows position i on its line.
bool RestOfLineIsEmpty(const QString& s, qsizetype i)
{
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\n')
            return true;
        // A comment after the semicolon counts as blank, so "DELETE FROM T; -- all" still ends its
        // statement.
        if (c == u'-' && i + 1 < s.size() && s.at(i + 1) == u'-')
            return true;
        if (!c.isSpace())
            return false;
    }
    // The end of the text serves as the end of a line, so a last semicolon needs no newline after
    // it.
    return true;
}

// Blanks and line breaks are collapsed before measuring, so indentation does not use up the room.
// A text of 121 characters is cut to 117 plus the dots, 120 in all.
QString Head(const QString& statement)
{
    QString h = statement.simplified();
    if (h.size() > 120)
        h = h.left(117) + QStringLiteral("...");
    return h;
}

} // namespace

// A semicolon with more text behind it on its line stays inside the statement: "A; B;" on one line
// gives the single statement "A; B", without the last semicolon.
QStringList SplitStatements(const QString& sqlText)
{
    QStringList out;
    QString current;
    QChar quote; // the open quote character, null outside quotes
    const qsizetype n = sqlText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sqlText.at(i);
        if (!quote.isNull()) {
            // Inside quotes everything is copied as it is, so semicolons and double dashes there
            // neither end a statement nor start a comment.
            current += c;
            if (c == quote)
                quote = QChar(); // a doubled quote closes and reopens at once
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u'-' && i + 1 < n && sqlText.at(i + 1) == u'-') {
            // This loop stops on the newline and the outer loop then steps over it, so the newline
            // is added by hand below; without it the words on both sides of the comment could run
            // together.
            while (i < n && sqlText.at(i) != u'\n')
                ++i;
            current += u'\n';
        } else if (c == u';' && RestOfLineIsEmpty(sqlText, i + 1)) {
            const QString statement = current.trimmed();
            if (!statement.isEmpty())
                out << statement;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last statement may lack its semicolon; a quote left open also brings the rest of the
    // script here as one piece.
    const QString tail = current.trimmed();
    if (!tail.isEmpty())
        out << tail;
    return out;
}

void ExecStatements(QSqlDatabase& db, const QStringList& statements)
{
    if (!db.isOpen())
        throw rtl::EDatabaseError(QStringLiteral("La base de datos no está abierta."));
    if (!db.transaction())
        throw rtl::EDatabaseError(QStringLiteral("No se pudo iniciar la transacción: ")
                                  + db.lastError().text());
    int number = 0;
    for (const QString& statement : statements) {
        ++number;
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            // The reason is copied first, then the query is finished so that no statement is still
            // active when the transaction is rolled back.
            const QString reason = q.lastError().text();
            q.finish();
            db.rollback();
            // The reason and the statement go in through one two-argument call, which fills both
            // places at once; a "%3" inside the server's message is therefore not taken for a
            // place marker.
            throw rtl::EDatabaseError(QStringLiteral("Error en la sentencia %1 del guion: %2\n%3")
                                          .arg(number)
                                          .arg(reason, Head(statement)));
        }
    }
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        throw rtl::EDatabaseError(QStringLiteral("No se pudo confirmar la transacción: ") + reason);
    }
}

} // namespace zdemo::detail

namespace zdemo {

// The split is complete before the transaction opens. A script with no statements still opens and
// commits an empty transaction.
void ExecScript(QSqlDatabase& db, const QString& sqlText)
{
    detail::ExecStatements(db, detail::SplitStatements(sqlText));
}

} // namespace zdemo
