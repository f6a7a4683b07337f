/*
 * Converts values between the form callers give, the form cells keep and text. ToStorage picks the
 * kept form by field type, TextOf writes a kept value as text and CompareCells orders two values.
 * The Parse functions serve both ToStorage and the getters of PField. A null is kept as an invalid
 * Variant, which is what PField::IsNull looks for. The only state is a small per-thread store of
 * converted dates in LocalDateTime.
 */
#include "fieldvalues.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include "rtl/exceptions.h"
#include "rtl/cp1252.h"
#include "rtl/sysutils.h"

namespace pdata_detail {

bool IsText(PFieldType t)
{
    return t == PFieldType::String || t == PFieldType::FixedChar || t == PFieldType::WideString;
}

bool IsLongText(PFieldType t) { return t == PFieldType::Memo || t == PFieldType::WideMemo; }

bool IsWhole(PFieldType t)
{
    switch (t) {
    case PFieldType::SmallInt: case PFieldType::Integer: case PFieldType::Word: case PFieldType::LargeInt:
    case PFieldType::ShortInt: case PFieldType::Byte: case PFieldType::LongWord:
        return true;
    default:
        return false;
    }
}

// Currency and BCD belong here too, so they are kept as doubles and carry a double's precision.
bool IsFloat(PFieldType t)
{
    return t == PFieldType::Float || t == PFieldType::Currency || t == PFieldType::Single || t == PFieldType::BCD;
}

bool IsDate(PFieldType t) { return t == PFieldType::Date || t == PFieldType::Time || t == PFieldType::DateTime; }

bool IsBinary(PFieldType t) { return t == PFieldType::Blob || t == PFieldType::Graphic; }

// A text field declared without a positive size gets 20; for other types the size passes
// unchanged.
int DeclaredSize(PFieldType t, int size) { return IsText(t) && size <= 0 ? 20 : size; }

namespace {

[[noreturn]] void NotValid(const QString& text, const char* what)
{
    throw rtl::EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

struct Range {
    qlonglong min, max;
};

// False means that there is no range to check: a LargeInt takes whatever a qlonglong holds.
bool RangeOf(PFieldType t, Range& r)
{
    switch (t) {
    case PFieldType::SmallInt: r = {-32768, 32767}; return true;
    case PFieldType::ShortInt: r = {-128, 127}; return true;
    case PFieldType::Byte: r = {0, 255}; return true;
    case PFieldType::Word: r = {0, 65535}; return true;
    case PFieldType::Integer: r = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}; return true;
    case PFieldType::LongWord: r = {0, 4294967295LL}; return true;
    default: return false;
    }
}

// Brings a value to a whole number, checks the range of the type and throws when it is exceeded.
// Blank text becomes null, not 0.
rtl::Variant WholeStorage(PFieldType type, const rtl::Variant& v, const QString& fieldName)
{
    qlonglong n = 0;
    if (rtl::VarIsStr(v)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return rtl::Variant();
        n = ParseLargeInt(s);
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong) {
        n = v.toLongLong();
    } else if (v.typeId() == QMetaType::Bool) {
        // True counts as -1, so it fails the range check of types that start at 0.
        n = v.toBool() ? -1 : 0;
    } else {
        // In the default rounding mode nearbyint takes halves to the even neighbour, so 2.5 gives
        // 2 and 3.5 gives 4. llround alone would turn 2.5 into 3.
        n = std::llround(std::nearbyint(rtl::VarToFloat(v)));
    }
    Range r{};
    if (RangeOf(type, r) && (n < r.min || n > r.max))
        throw rtl::EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                      .arg(n).arg(fieldName).arg(r.min).arg(r.max));
    // A LongWord can reach 4294967295, which an int cannot hold, so it is kept in 64 bits like a
    // LargeInt.
    if (type == PFieldType::LargeInt || type == PFieldType::LongWord)
        return rtl::Variant(n);
    return rtl::Variant(static_cast<int>(n));
}

QDateTime DateStorage(PFieldType type, rtl::TDateTime dt)
{
    // Of a day count of 2.75 a Date keeps 2 and a Time keeps 0.75; a DateTime keeps both.
    if (type == PFieldType::Date)
        dt = rtl::DateOf(dt);
    else if (type == PFieldType::Time)
        dt = rtl::TimeOf(dt);
    return LocalDateTime(dt);
}

} // namespace

// Turns a day count into a QDateTime and reuses the last eight results of the calling thread. The
// slots form a ring: next is the one to overwrite and used counts those filled, so a ninth
// distinct value replaces the first.
QDateTime LocalDateTime(rtl::TDateTime dt)
{
    struct Kept {
        rtl::TDateTime days = 0;
        QDateTime value;
    };
    constexpr int kSize = 8;
    thread_local Kept kept[kSize];
    thread_local int used = 0;
    thread_local int next = 0;
    thread_local std::optional<std::string> zone;
    const char* tz = std::getenv("TZ");
    // The kept results belong to one time zone, so a TZ that was set, removed or changed discards
    // them. Presence is compared first; past that test a non-null tz implies that zone has a
    // value, and *zone may be read.
    if (zone.has_value() != (tz != nullptr) || (tz && *zone != tz)) {
        zone = tz ? std::optional<std::string>(tz) : std::nullopt;
        used = next = 0;
    }
    for (int i = 0; i < used; ++i)
        if (kept[i].days == dt)
            return kept[i].value;
    Kept& k = kept[next];
    next = (next + 1) % kSize;
    used = std::min(used + 1, kSize);
    k.days = dt;
    k.value = rtl::ToQDateTime(dt);
    return k.value;
}

int ParseInt(const QString& text) { return rtl::StrToInt(text.trimmed()); }

qlonglong ParseLargeInt(const QString& text) { return rtl::StrToInt64(text.trimmed()); }

double ParseFloat(const QString& text)
{
    double d = 0.0;
    if (rtl::TryStrToFloat(text, d))
        return d;
    // Numbers written by a database or a program carry a point, whatever the session uses.
    bool ok = false;
    d = text.trimmed().toDouble(&ok);
    // Reached with a failed ok only after both readings refused the text, so StrToFloat is there
    // to raise the usual conversion error.
    return ok ? d : rtl::StrToFloat(text);
}

rtl::TDateTime ParseDateTime(const QString& text, PFieldType type)
{
    const QString s = text.trimmed();
    // The fixed forms below all carry a date, so a Time is read in the session's form alone.
    if (type == PFieldType::Time)
        return rtl::StrToTime(s);
    // The stored form of the database ("yyyy-MM-dd HH:mm:ss") first, then the session's.
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid())
            return rtl::FromQDateTime(dt);
    }
    // The forms above need a time of day, so a bare date such as "2024-03-05" gets this far.
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return rtl::FromQDate(d);
    return type == PFieldType::Date ? rtl::StrToDate(s) : rtl::StrToDateTime(s);
}

// Takes only these six words, in either case, and throws on the rest. "yes" is refused here,
// although PField::AsBoolean reads a text cell holding it as true.
bool ParseBool(const QString& text)
{
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("0"))
        return false;
    NotValid(text, "boolean value");
}

QString DateTimeText(rtl::TDateTime dt, PFieldType type)
{
    if (type == PFieldType::Time)
        return rtl::TimeToStr(dt);
    if (type == PFieldType::Date)
        return rtl::DateToStr(dt);
    return rtl::DateTimeToStr(dt);
}

namespace {

// The text a value of any kind takes in a text field.
QString AnyText(const rtl::Variant& v)
{
    // Dates are taken out before the switch, whose default would write them in Qt's form and not
    // the session's.
    if (rtl::VarIsDate(v))
        return DateTimeText(rtl::VarToDateTime(v), PFieldType::DateTime);
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return rtl::FloatToStr(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return rtl::FromCp1252(v.toByteArray());
    default:
        return v.toString();
    }
}

} // namespace

rtl::Variant ToStorage(PFieldType type, int size, const rtl::Variant& v, const QString& fieldName)
{
    // What a fetch gives most, already as it is kept: a text that fits, a
    // fraction, a whole number in range.
    switch (v.typeId()) {
    case QMetaType::QString:
        if (IsText(type) && (size <= 0 || v.toString().size() <= size))
            return v;
        break;
    case QMetaType::Double:
        if (IsFloat(type))
            return v;
        break;
    case QMetaType::Int: {
        Range r{};
        // LargeInt and LongWord are left out because they are kept as qlonglong, so an int has to
        // be widened by WholeStorage first. An int out of range also falls through to it and
        // throws there.
        if (type != PFieldType::LargeInt && type != PFieldType::LongWord && IsWhole(type) && RangeOf(type, r) &&
            v.toInt() >= r.min && v.toInt() <= r.max)
            return v;
        break;
    }
    default:
        break;
    }
    // Past this point only blank text can still mean null: number, date and boolean fields turn it
    // into null, while text fields keep it as text.
    if (rtl::VarIsEmptyOrNull(v))
        return rtl::Variant();
    if (IsText(type)) {
        const QString s = AnyText(v);
        // Text that is too long is cut, where a number out of range throws: with size 5, "abcdefg"
        // is kept as "abcde". A size of 0 or less sets no limit.
        return size > 0 && s.size() > size ? rtl::Variant(s.left(size)) : rtl::Variant(s);
    }
    if (IsLongText(type))
        return rtl::Variant(AnyText(v));
    if (IsWhole(type))
        return WholeStorage(type, v, fieldName);
    if (IsFloat(type)) {
        if (rtl::VarIsStr(v)) {
            const QString s = v.toString();
            return s.trimmed().isEmpty() ? rtl::Variant() : rtl::Variant(ParseFloat(s));
        }
        return rtl::Variant(rtl::VarToFloat(v));
    }
    if (IsDate(type)) {
        if (rtl::VarIsStr(v)) {
            const QString s = v.toString();
            return s.trimmed().isEmpty() ? rtl::Variant() : rtl::Variant(DateStorage(type, ParseDateTime(s, type)));
        }
        return rtl::Variant(DateStorage(type, rtl::VarToDateTime(v)));
    }
    if (type == PFieldType::Boolean) {
        if (rtl::VarIsStr(v)) {
            const QString s = v.toString();
            return s.trimmed().isEmpty() ? rtl::Variant() : rtl::Variant(ParseBool(s));
        }
        return rtl::Variant(rtl::VarToBool(v));
    }
    if (IsBinary(type)) {
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        // Text becomes code page 1252 bytes, the same encoding AnyText reads them back with.
        return rtl::Variant(rtl::ToCp1252(AnyText(v)));
    }
    // A type in none of the groups above keeps the value as it came.
    return v;
}

QString TextOf(PFieldType type, const rtl::Variant& stored)
{
    if (!stored.isValid())
        return QString();
    // Here the field's type decides which parts are written. A date held by a field of another
    // type goes through AnyText and is written as a date-time.
    if (IsDate(type) && rtl::VarIsDate(stored))
        return DateTimeText(rtl::VarToDateTime(stored), type);
    return AnyText(stored);
}

namespace {

template <class T>
int Order(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool Numeric(const rtl::Variant& v) { return rtl::VarIsNumeric(v) || v.typeId() == QMetaType::Bool; }

} // namespace

// Orders two values as -1, 0 or 1, with nulls before everything else and equal to each other. A
// pair is read as dates if either is one, then as numbers if either is one, and otherwise as text.
// So the text "10" against the number 9 comes after it, but the texts "10" and "9" sort with "10"
// first.
int CompareCells(const rtl::Variant& a, const rtl::Variant& b, bool caseInsensitive)
{
    const bool an = rtl::VarIsEmptyOrNull(a), bn = rtl::VarIsEmptyOrNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    try {
        if (rtl::VarIsDate(a) || rtl::VarIsDate(b))
            return Order(rtl::VarToDateTime(a), rtl::VarToDateTime(b));
        if (Numeric(a) && Numeric(b))
            return Order(rtl::VarToFloat(a), rtl::VarToFloat(b));
        if (Numeric(a) || Numeric(b))
            return Order(rtl::VarToFloat(a), rtl::VarToFloat(b));
    } catch (const rtl::Exception&) {
        // A text that is no number or date against one: compare as texts.
    }
    const int c = QString::compare(AnyText(a), AnyText(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // QString::compare promises only the sign, so the result is brought to the same three values
    // that Order gives.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace pdata_detail
