/*
 * Builds a PResultSet, columns first and then rows, from a Qt query or straight from an SQLite
 * statement, and holds the column typing and value conversion that the PostgreSQL code shares.
 * Each column gets a field type from its oid, its Qt type or its declared SQLite type, and Convert
 * gives each value the form of that type. SQLite expressions have no declared type: their columns
 * stay Unknown while rows are read, and TypeUndeclaredColumns settles them from the values
 * afterwards. That step therefore has to come after the last row.
 */
#include "resultreader.h"
#include "db/binder.h"
#include "db/errors.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <limits>
#include <sqlite3.h>

namespace db::detail {

namespace {

// Takes the first number after a parenthesis: VARCHAR(30) gives 30, and a type without one gives
// 0, meaning no size.
int SizeOf(const QString& declared)
{
    static const QRegularExpression size(QStringLiteral(R"(\(\s*(\d+))"));
    const QRegularExpressionMatch m = size.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The SQLite statement under a query, or null.
sqlite3_stmt* SqliteStatement(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // The type name is checked because each driver returns its own kind of handle. The variant
    // holds the pointer itself, so constData() points to a pointer and is dereferenced once.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt* const*>(handle.constData());
    return nullptr;
}

PColumnDef FromPostgres(const QSqlField& field)
{
    return PostgresColumn(field.name(), field.typeID(), field.length() > 0 ? static_cast<int>(field.length()) : 0);
}

// Used for the dialects other than SQLite and PostgreSQL. A Qt type not listed is read as text,
// and the size is filled in for text alone.
PColumnDef FromField(const QSqlField& field)
{
    PColumnDef c;
    c.name = field.name();
    switch (field.metaType().id()) {
    case QMetaType::Bool: c.type = PFieldType::Boolean; break;
    case QMetaType::Short: case QMetaType::UShort: c.type = PFieldType::SmallInt; break;
    case QMetaType::Int: case QMetaType::UInt: c.type = PFieldType::Integer; break;
    case QMetaType::LongLong: case QMetaType::ULongLong: c.type = PFieldType::LargeInt; break;
    case QMetaType::Double: case QMetaType::Float: c.type = PFieldType::Float; break;
    case QMetaType::QDate: c.type = PFieldType::Date; break;
    case QMetaType::QTime: c.type = PFieldType::Time; break;
    case QMetaType::QDateTime: c.type = PFieldType::DateTime; break;
    case QMetaType::QByteArray: c.type = PFieldType::Blob; break;
    default:
        c.type = PFieldType::String;
        c.size = field.length() > 0 ? static_cast<int>(field.length()) : 0;
        break;
    }
    return c;
}

// A value as its column's type gives it; a stored value the type cannot hold
// (SQLite keeps what it is given) comes as it is.
rtl::Variant Convert(const QVariant& raw, const PColumnDef& col)
{
    bool ok = true;
    // Dates and numbers differ on a value that does not fit: a date that cannot be read throws,
    // while a number that cannot be converted comes back as it was stored.
    switch (col.type) {
    case PFieldType::Date:
    case PFieldType::DateTime:
    case PFieldType::Time: {
        // Date, time and timestamp columns all yield a QDateTime. A date starts at the beginning
        // of its day, and a bare time is placed on 1899-12-30, so 14:30 becomes 1899-12-30 14:30.
        QDateTime dt;
        if (raw.typeId() == QMetaType::QDateTime) {
            dt = raw.toDateTime();
            // Made again it would be the same value, at the price of asking the
            // C library for the zone's offset once more.
            if (dt.isValid() && dt.timeSpec() == Qt::LocalTime)
                return raw;
        }
        else if (raw.typeId() == QMetaType::QDate)
            dt = raw.toDate().startOfDay();
        else if (raw.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), raw.toTime());
        else if (const QDateTime stored = ParseStoredDate(raw.toString()); stored.isValid())
            return stored; // already the wall-clock value in local time
        if (!dt.isValid())
            throw EDbError(DbErrorKind::Other, QStringLiteral("El valor '%1' de la columna %2 no es una fecha")
                                                   .arg(raw.toString(), col.name));
        // Stored dates carry no time zone: the wall-clock value, in local time.
        return QDateTime(dt.date(), dt.time());
    }
    case PFieldType::SmallInt:
    case PFieldType::Integer: {
        // A stored fraction is not cut off in an integer column: 2.5 stays a double, while 2.0
        // goes on and becomes 2.
        if (raw.typeId() == QMetaType::Double && raw.toDouble() != static_cast<double>(raw.toLongLong()))
            return raw;
        const qlonglong v = raw.toLongLong(&ok);
        if (!ok)
            return raw;
        // A whole number beyond 32 bits keeps its 64-bit form: 3000000000 is returned as it is
        // instead of wrapping round in the cast.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return v;
        return static_cast<int>(v);
    }
    case PFieldType::LargeInt: {
        const qlonglong v = raw.toLongLong(&ok);
        return ok ? QVariant(v) : raw;
    }
    case PFieldType::Float: {
        const double v = raw.toDouble(&ok);
        return ok ? QVariant(v) : raw;
    }
    case PFieldType::Boolean:
        return raw.toBool();
    case PFieldType::Blob:
        return raw.toByteArray();
    case PFieldType::FixedChar: {
        // Fixed-width texts come without their padding blanks, whichever database pads them.
        QString text = raw.toString();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        return text;
    }
    default:
        // Bytes stored in a text column stay bytes, because turning them into a QString could
        // change them.
        return raw.typeId() == QMetaType::QByteArray ? raw : QVariant(raw.toString());
    }
}

// Columns without a declared type (expressions) take the type of their values.
PFieldType TypeFromValues(const QVector<QVector<rtl::Variant>>& rows, int col)
{
    // Widens the type row by row, ignoring nulls: 1 and 3000000000 give LargeInt, 1 and 2.5 give
    // Float. A mix with no common type, such as 1 and "a", ends at once as String, and so does a
    // column with nothing but nulls.
    PFieldType t = PFieldType::Unknown;
    for (const auto& row : rows) {
        const QVariant& v = row[col];
        if (rtl::VarIsNull(v))
            continue;
        PFieldType vt = PFieldType::String;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            // SQLite integers arrive as 64-bit values whatever their size, so the range of the
            // value decides between Integer and LargeInt.
            vt = (v.toLongLong() < std::numeric_limits<int>::min() || v.toLongLong() > std::numeric_limits<int>::max())
                     ? PFieldType::LargeInt : PFieldType::Integer;
            break;
        case QMetaType::Double: vt = PFieldType::Float; break;
        case QMetaType::QByteArray: vt = PFieldType::Blob; break;
        default: vt = PFieldType::String; break;
        }
        if (t == PFieldType::Unknown || t == vt)
            t = vt;
        else if ((t == PFieldType::Integer || t == PFieldType::LargeInt)
                 && (vt == PFieldType::Integer || vt == PFieldType::LargeInt))
            t = PFieldType::LargeInt;
        else if ((t == PFieldType::Integer || t == PFieldType::LargeInt || t == PFieldType::Float)
                 && (vt == PFieldType::Integer || vt == PFieldType::LargeInt || vt == PFieldType::Float))
            t = PFieldType::Float;
        else
            return PFieldType::String;
    }
    return t == PFieldType::Unknown ? PFieldType::String : t;
}

} // namespace

// Makes a column from PostgreSQL's type oid, both for the libpq results and for the Qt driver's
// fields, so that the two ways agree on names and types. "id" becomes "ID", while a name with a
// capital in it, such as "MixedCase", must have been quoted and is kept.
PColumnDef PostgresColumn(const QString& name, int typeId, int length)
{
    PColumnDef c;
    c.name = name;
    // PostgreSQL folds unquoted names to lower case; the suite's names are upper case.
    if (c.name == c.name.toLower())
        c.name = c.name.toUpper();
    switch (typeId) {
    case 16: c.type = PFieldType::Boolean; break;
    case 17: c.type = PFieldType::Blob; break;
    case 20: c.type = PFieldType::LargeInt; break;
    case 21: c.type = PFieldType::SmallInt; break;
    case 23: case 26: c.type = PFieldType::Integer; break;
    case 700: case 701: case 1700: case 790: c.type = PFieldType::Float; break;
    case 1082: c.type = PFieldType::Date; break;
    case 1083: case 1266: c.type = PFieldType::Time; break;
    case 1114: case 1184: c.type = PFieldType::DateTime; break;
    case 1042: c.type = PFieldType::FixedChar; c.size = length; break;
    case 1043: c.type = PFieldType::String; c.size = length; break;
    // Types not listed are read as text, without a size.
    default: c.type = PFieldType::String; break;
    }
    return c;
}

// Makes the conversion reachable from the libpq code, since Convert is local to its namespace
// here.
rtl::Variant ConvertValue(const QVariant& raw, const PColumnDef& col) { return Convert(raw, col); }

// The first test that matches decides, and several look for a part of the text, so a new test has
// to be placed with care. NVARCHAR(40) contains CHAR and VAR and gives String with size 40;
// CHAR(5) gives FixedChar with size 5; NUMERIC(10,2) gives Float. An empty declaration gives
// Unknown, the mark TypeUndeclaredColumns looks for.
PColumnDef ColumnFromDeclaredType(const QString& name, const QString& declared)
{
    PColumnDef c;
    c.name = name;
    const QString d = declared.trimmed().toUpper();
    // The part before the parenthesis, for the names that have to match as a whole: DATE must not
    // match every type that merely contains those letters.
    const QString base = d.section(QLatin1Char('('), 0, 0).trimmed();
    if (d.isEmpty()) {
        c.type = PFieldType::Unknown;
    } else if (d.contains(QLatin1String("DATETIME")) || d.contains(QLatin1String("TIMESTAMP"))) {
        c.type = PFieldType::DateTime;
    } else if (base == QLatin1String("DATE")) {
        c.type = PFieldType::Date;
    } else if (base == QLatin1String("TIME")) {
        c.type = PFieldType::Time;
    } else if (d.contains(QLatin1String("BOOL"))) {
        c.type = PFieldType::Boolean;
    } else if (d.contains(QLatin1String("INT"))) {
        c.type = base == QLatin1String("SMALLINT") || base == QLatin1String("TINYINT") ? PFieldType::SmallInt
                 : base == QLatin1String("BIGINT")                                       ? PFieldType::LargeInt
                                                                                         : PFieldType::Integer;
    } else if (d.contains(QLatin1String("CHAR"))) {
        const bool varying = d.contains(QLatin1String("VAR")) || d.contains(QLatin1String("VARYING"));
        c.type = varying ? PFieldType::String : PFieldType::FixedChar;
        c.size = SizeOf(d);
    } else if (d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("MEMO"))) {
        c.type = PFieldType::Memo;
    } else if (d.contains(QLatin1String("TEXT"))) {
        c.type = PFieldType::String;
        c.size = SizeOf(d);
    } else if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BYTEA"))) {
        c.type = PFieldType::Blob;
    } else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB"))
               || d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("DEC")) || d.contains(QLatin1String("MONEY"))) {
        c.type = PFieldType::Float;
    } else {
        c.type = PFieldType::String;
    }
    return c;
}

namespace {

// The column of an SQLite statement by its declared type (empty for
// expressions); a handful of declared types recur in every statement.
PColumnDef SqliteColumn(sqlite3_stmt* stmt, int i)
{
    // One store per thread, so no lock is needed. The kept columns have no name, because many
    // columns share one declared type; both callers set the name on their copy.
    thread_local QHash<QByteArray, PColumnDef> byDeclared;
    const char* decl = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
    // Wraps SQLite's own text without copying it, for the lookup only. An expression has no
    // declaration and falls under the empty key, whose column is Unknown.
    const QByteArray key = decl ? QByteArray::fromRawData(decl, qstrlen(decl)) : QByteArray();
    auto it = byDeclared.constFind(key);
    if (it == byDeclared.cend()) {
        if (byDeclared.size() >= 256)
            byDeclared.clear();
        // A real copy of the key, since the declaration belongs to the statement and goes away
        // with it, while the store lives as long as the thread.
        it = byDeclared.insert(QByteArray(key.constData(), key.size()),
                               ColumnFromDeclaredType(QString(), decl ? QString::fromUtf8(decl) : QString()));
    }
    return *it;
}

// Columns without a declared type take the type of their values once all rows are in.
void TypeUndeclaredColumns(PResultSet& rs)
{
    for (int i = 0; i < rs.columns.size(); ++i) {
        if (rs.columns[i].type != PFieldType::Unknown)
            continue;
        // With the type settled, all values of the column are brought to it: in a column holding 1
        // and 2.5 the 1 becomes 1.0, and in one holding 1 and "a" it becomes "1".
        rs.columns[i].type = TypeFromValues(rs.rows, i);
        for (auto& row : rs.rows)
            if (!rtl::VarIsNull(row[i]))
                row[i] = Convert(row[i], rs.columns[i]);
    }
}

} // namespace

// Reads the rows that follow the query's current position, so the query must have been executed
// and not yet advanced; rows already passed would be missing.
PResultSet ReadResult(QSqlQuery& query, Dialect dialect)
{
    PResultSet rs;
    const QSqlRecord record = query.record();
    const int count = record.count();
    if (dialect == Dialect::SQLite) {
        // May be null when the driver gives no such handle; all columns are then Unknown and typed
        // from their values.
        sqlite3_stmt* stmt = SqliteStatement(query);
        rs.columns.reserve(count);
        for (int i = 0; i < count; ++i) {
            PColumnDef c = SqliteColumn(stmt, i);
            c.name = record.fieldName(i);
            rs.columns << c;
        }
    } else {
        for (int i = 0; i < count; ++i)
            rs.columns << (dialect == Dialect::PostgreSQL ? FromPostgres(record.field(i)) : FromField(record.field(i)));
    }
    while (query.next()) {
        QVector<rtl::Variant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (query.isNull(i)) {
                row << rtl::Null();
                continue;
            }
            const QVariant raw = query.value(i);
            // A value of an Unknown column is kept raw, because its type depends on rows not read
            // yet.
            row << (rs.columns[i].type == PFieldType::Unknown ? raw : Convert(raw, rs.columns[i]));
        }
        rs.rows << row;
    }
    // Acts on SQLite results alone, since the columns made for the other dialects never have the
    // type Unknown.
    TypeUndeclaredColumns(rs);
    return rs;
}

// Returns the last code of sqlite3_step: SQLITE_DONE means that rs is complete, while any other
// code is a failure, after which rs may hold part of the rows with some columns still Unknown. The
// values must be bound before the call, and resetting or finalizing the statement is left to the
// caller.
int ReadSqliteRows(sqlite3_stmt* stmt, PResultSet& rs)
{
    // The first step comes before the columns: a statement prepared before a
    // change of its tables is prepared again there, with the columns they have now.
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return rc;
    const int count = sqlite3_column_count(stmt);
    rs.columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        PColumnDef c = SqliteColumn(stmt, i);
        // Named as the SQL driver names them: without double quotes.
        c.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        c.name.remove(QLatin1Char('"'));
        rs.columns << c;
    }
    // The first row was already fetched by the step above, so the loop reads before it steps. A
    // result without rows skips the loop but still has its columns.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        QVector<rtl::Variant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            // The values the SQL driver gives for each storage class.
            QVariant raw;
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                row << rtl::Null();
                // Goes on with the next column of the loop, not merely out of the switch, so the
                // append below does not add a second value for the null.
                continue;
            case SQLITE_INTEGER:
                raw = static_cast<qlonglong>(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                raw = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_BLOB: {
                // The pointer is valid only until the next step or a conversion of the column, so
                // the bytes are copied at once.
                const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                raw = QByteArray(data, sqlite3_column_bytes(stmt, i));
                break;
            }
            default: {
                // Read as SQLite keeps it: its own translation to UTF-16 costs more than Qt's.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                // The length is asked after the text, so that it counts the UTF-8 bytes just
                // obtained. Passing it on also keeps a text that contains a NUL whole.
                raw = QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
                break;
            }
            }
            row << (rs.columns[i].type == PFieldType::Unknown ? raw : Convert(raw, rs.columns[i]));
        }
        rs.rows << row;
    }
    // After a failure the types are left unsettled, since they would rest on only part of the
    // rows.
    if (rc == SQLITE_DONE)
        TypeUndeclaredColumns(rs);
    return rc;
}

} // namespace db::detail
