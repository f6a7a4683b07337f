#include "db/binder.h"
#include "db/errors.h"

#include <QDateTime>
#include <cstdlib>
#include <optional>
#include <string>

namespace db {

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Walks a statement and hands each piece of plain text, quoted text and parameter
// to the visitor; comments are dropped (a block comment leaves one blank so the
// words around it stay apart).
template <typename Plain, typename Quoted, typename Param>
void Scan(const QString& sql, Plain&& plain, Quoted&& quoted, Param&& param)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar closing = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) == closing) {
                    // A doubled quote stands for itself inside the quotes.
                    if (j + 1 < n && sql.at(j + 1) == closing)
                        ++j;
                    else
                        break;
                }
            }
            const qsizetype end = j < n ? j + 1 : n;
            quoted(QStringView(sql).mid(i, end - i));
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = i + 2;
            while (j < n && sql.at(j) != QLatin1Char('\n'))
                ++j;
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            plain(u" ");
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            plain(u"::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameChar(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(sql.at(j)))
                ++j;
            param(sql.mid(i + 1, j - i - 1));
            i = j;
        } else if (c == QLatin1Char('?')) {
            param(QString());
            ++i;
        } else {
            plain(QStringView(sql).mid(i, 1));
            ++i;
        }
    }
}

QString Describe(const QVariant& v) { return QString::fromLatin1(v.typeName() ? v.typeName() : "?"); }

} // namespace

ParsedStatement ParseParameters(const QString& sql, bool numbered)
{
    ParsedStatement out;
    out.text.reserve(sql.size());
    bool ended = false; // a ';' closed a statement
    auto more = [&] {
        if (ended)
            out.severalStatements = true;
    };
    Scan(
        sql,
        [&](QStringView s) {
            for (QChar c : s) {
                if (c == QLatin1Char(';'))
                    ended = true;
                else if (!c.isSpace())
                    more();
            }
            out.text += s;
        },
        [&](QStringView s) {
            more();
            out.text += s;
        },
        [&](const QString& name) {
            more();
            out.names << name;
            if (numbered)
                out.text += QLatin1Char('$') + QString::number(out.names.size());
            else
                out.text += QLatin1Char('?');
        });
    return out;
}

QStringList SplitScript(const QString& script)
{
    QStringList out;
    QString current;
    auto flush = [&] {
        if (!current.trimmed().isEmpty())
            out << current.trimmed();
        current.clear();
    };
    // Parameters do not occur in scripts; a colon or '?' is kept as written.
    Scan(
        script,
        [&](QStringView s) {
            for (QChar c : s) {
                if (c == QLatin1Char(';'))
                    flush();
                else
                    current += c;
            }
        },
        [&](QStringView s) { current += s; },
        [&](const QString& name) { current += name.isNull() ? QStringLiteral("?") : QLatin1Char(':') + name; });
    flush();
    return out;
}

QVector<QVariant> ValuesByName(const ParsedStatement& stmt, const QVector<PParamValue>& params, Dialect dialect)
{
    QVector<QVariant> values;
    values.reserve(stmt.names.size());
    for (const QString& name : stmt.names) {
        if (name.isEmpty())
            throw EDbError(DbErrorKind::Other,
                           QStringLiteral("La sentencia tiene un parámetro '?' sin nombre; sus valores van por posición"));
        const PParamValue* found = nullptr;
        for (const PParamValue& p : params) {
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        }
        if (!found)
            throw EDbError(DbErrorKind::Other, QStringLiteral("No hay valor para el parámetro %1").arg(name));
        values << ToBindValue(found->value, dialect, found->dataType);
    }
    return values;
}

QVector<QVariant> ValuesByPosition(const ParsedStatement& stmt, const rtl::VariantArray& values, Dialect dialect)
{
    if (values.size() != stmt.names.size())
        throw EDbError(DbErrorKind::Other, QStringLiteral("La sentencia tiene %1 parámetros y recibió %2 valores")
                                               .arg(stmt.names.size())
                                               .arg(values.size()));
    QVector<QVariant> out;
    out.reserve(values.size());
    for (const rtl::Variant& v : values)
        out << ToBindValue(v, dialect);
    return out;
}

QString StoredDateText(const QDateTime& dt)
{
    const int ms = dt.time().msec();
    // Moving a local time goes through the time zone; a whole second needs no move.
    const QDateTime whole = ms == 0 ? dt : dt.addMSecs(ms >= 500 ? 1000 - ms : -ms);
    const QDate d = whole.date();
    const QTime t = whole.time();
    if (d.year() < 1000 || d.year() > 9999)
        return whole.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char text[20];
    auto put = [&](int at, int value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            text[i] = static_cast<char>('0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = '-';
    put(5, d.month(), 2);
    text[7] = '-';
    put(8, d.day(), 2);
    text[10] = ' ';
    put(11, t.hour(), 2);
    text[13] = ':';
    put(14, t.minute(), 2);
    text[16] = ':';
    put(17, t.second(), 2);
    return QString::fromLatin1(text, 19);
}

namespace {

// A wall-clock value in local time. Making one asks the C library for the
// zone's offset, which reads the zone file again each time; a fetch gives the
// same few dates over and over, so the last ones made are kept, as long as
// the zone named by TZ stays the same.
QDateTime LocalDateTime(QDate date, QTime time)
{
    struct Made {
        qint64 day = 0;
        int msecs = -1;
        QDateTime value;
    };
    constexpr int kKept = 8;
    thread_local Made kept[kKept];
    thread_local int next = 0;
    thread_local std::optional<std::string> zone;
    const char* tz = std::getenv("TZ");
    if (zone.has_value() != (tz != nullptr) || (tz && *zone != tz)) {
        zone = tz ? std::optional<std::string>(tz) : std::nullopt;
        for (Made& m : kept)
            m = Made();
    }
    const qint64 day = date.toJulianDay();
    const int msecs = time.msecsSinceStartOfDay();
    for (const Made& m : kept)
        if (m.day == day && m.msecs == msecs)
            return m.value;
    Made& m = kept[next];
    next = (next + 1) % kKept;
    m.day = day;
    m.msecs = msecs;
    m.value = QDateTime(date, time);
    return m.value;
}

// The forms this layer and the suite write, read by position: "yyyy-MM-dd",
// "yyyy-MM-dd HH:mm", and "yyyy-MM-dd HH:mm:ss" with ' ' or 'T' and an optional
// ".zzz". Anything else is left to the general reader. Reading them by hand
// matters: every date of every fetched row comes through here.
std::optional<QDateTime> ParseStoredDateFast(QStringView s)
{
    const qsizetype n = s.size();
    if (n != 10 && n != 16 && n != 19 && n != 23)
        return std::nullopt;
    auto digits = [&](qsizetype from, qsizetype count, int& out) {
        out = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    if (!digits(0, 4, y) || s[4] != u'-' || !digits(5, 2, mo) || s[7] != u'-' || !digits(8, 2, d))
        return std::nullopt;
    const bool separator = n >= 16 && (s[10] == u' ' || (n >= 19 && s[10] == u'T'));
    if (n >= 16 && (!separator || !digits(11, 2, h) || s[13] != u':' || !digits(14, 2, mi)))
        return std::nullopt;
    if (n >= 19 && (s[16] != u':' || !digits(17, 2, sec)))
        return std::nullopt;
    if (n == 23 && (s[19] != u'.' || !digits(20, 3, ms)))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return LocalDateTime(date, time);
}

} // namespace

QDateTime ParseStoredDate(const QString& text)
{
    const QString s = text.trimmed();
    if (const std::optional<QDateTime> fast = ParseStoredDateFast(s))
        return *fast;
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
        if (dt.isValid())
            return dt;
    }
    return {};
}

QVariant ToBindValue(const rtl::Variant& value, Dialect dialect, PFieldType declared)
{
    if (rtl::VarIsEmptyOrNull(value))
        return QVariant();
    // SQL Server and Oracle read date texts by the session's date format; they get
    // the date as a date.
    const bool nativeDates = dialect == Dialect::MSSQL || dialect == Dialect::Oracle;
    auto date = [&](const QDateTime& dt) -> QVariant {
        if (!dt.isValid())
            throw EDbError(DbErrorKind::Other, QStringLiteral("Fecha no válida como valor de parámetro"));
        if (nativeDates) {
            const int ms = dt.time().msec();
            return dt.addMSecs(ms >= 500 ? 1000 - ms : -ms);
        }
        return StoredDateText(dt);
    };
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return date(value.toDateTime());
    case QMetaType::QDate:
        return date(value.toDate().startOfDay());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QChar:
        return QString(value.toChar());
    default:
        break;
    }
    if (rtl::VarIsNumeric(value)) {
        // A day count declared as a date is a date.
        if (declared == PFieldType::Date || declared == PFieldType::DateTime || declared == PFieldType::Time)
            return date(rtl::ToQDateTime(value.toDouble()));
        // The drivers bind int, 64-bit and double natively and other widths as text.
        switch (value.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double:
            return value;
        case QMetaType::Float:
            return value.toDouble();
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
        case QMetaType::UChar:
            return value.toInt();
        default:
            return value.toLongLong();
        }
    }
    throw EDbError(DbErrorKind::Other, QStringLiteral("Tipo de valor no admitido como parámetro: %1").arg(Describe(value)));
}

} // namespace db
