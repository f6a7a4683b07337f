#pragma once
// Our own parameter binder. Statements name their parameters ":NAME"; the text
// the database sees has a positional '?' in each place instead, and the values
// travel beside it, one per place, so a name used twice is bound twice. No value
// is ever written into the text.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include "data/rowsource.h"
#include "db/dialect.h"
#include "rtl/variant.h"

namespace db {

struct ParsedStatement {
    QString text;      // the statement with '?' in each parameter's place, comments dropped
    QStringList names; // one per '?', in order; empty for a '?' that was already there
    // Whether more than a statement stands in the text (after a ';' outside
    // quotes and comments, anything but blanks follows).
    bool severalStatements = false;
};

// ":NAME" is a parameter when NAME is letters, digits and '_' and the colon stands
// outside quotes ('...', "...", [...]) and comments (-- and /* */); "::" (a cast)
// is left alone. A bare '?' outside quotes is a positional parameter.
// numbered: "$1", "$2" ... in the places instead of '?' (PostgreSQL's own form).
ParsedStatement ParseParameters(const QString& sql, bool numbered = false);

// A script's statements, split at each ';' outside quotes and comments.
QStringList SplitScript(const QString& script);

// The values for each place, taken by name (case-insensitive). A place whose name
// has no value, or a bare '?', fails with EDbError.
QVector<QVariant> ValuesByName(const ParsedStatement& stmt, const QVector<PParamValue>& params, Dialect dialect);
// One value per place in order of appearance; a count that differs fails with EDbError.
QVector<QVariant> ValuesByPosition(const ParsedStatement& stmt, const rtl::VariantArray& values, Dialect dialect);

// A value as the database stores it: empty and null become NULL; dates (QDateTime,
// QDate, or a day count declared Date/DateTime/Time) become the one stored form,
// "YYYY-MM-DD HH:MM:SS" to the nearest second, midnight for a pure date, which
// PostgreSQL reads as a timestamp; numbers, texts, Booleans and byte arrays pass.
// Anything else fails with EDbError.
QVariant ToBindValue(const rtl::Variant& value, Dialect dialect, PFieldType declared = PFieldType::Unknown);

// The stored text form of a date-time.
QString StoredDateText(const QDateTime& dt);
// Reads the stored form back (also "YYYY-MM-DD", and 'T' or fractions as other
// writers leave them); an invalid QDateTime when the text is no date.
QDateTime ParseStoredDate(const QString& text);

} // namespace db
