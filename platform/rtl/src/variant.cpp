/*
 * Converts Variant values to text, numbers, dates and truth values, and compares them. Each
 * conversion settles empty and null before it looks at dates or text, giving an empty string, zero
 * or false. VarToFloat is the common path to a number: VarToInt, VarToBool and VarEquals call it
 * for the cases they do not settle themselves. A value that the number and date conversions cannot
 * read ends in CannotConvert, which throws EVariantError.
 */
#include "rtl/variant.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <cmath>
#include <limits>

namespace rtl {

// An invalid variant is empty, not null; VarEquals relies on the two being distinct.
bool VarIsNull(const Variant& v)
{
    return v.isValid() && (v.typeId() == QMetaType::Nullptr || v.isNull());
}

Variant VarFromDateTime(TDateTime dt) { return QVariant(ToQDateTime(dt)); }

bool VarIsDate(const Variant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDateTime || t == QMetaType::QDate;
}

// Bool is left out on purpose of the callers' branches: they treat it apart, with true counting as
// -1.
bool VarIsNumeric(const Variant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool VarIsStr(const Variant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

namespace {

// Being noreturn, it may stand as the last statement of a function that returns a value, as in
// VarToDateTime.
[[noreturn]] void CannotConvert(const Variant& v, const char* to)
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "Unknown"),
                                 QString::fromLatin1(to)));
}

} // namespace

QString VarToStr(const Variant& v)
{
    if (VarIsEmptyOrNull(v))
        return QString();
    // Dates and fractions read as the session's format profile writes them.
    if (VarIsDate(v))
        return DateTimeToStr(FromQDateTime(v.toDateTime()));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return FloatToStr(v.toDouble());
    return v.toString();
}

double VarToFloat(const Variant& v)
{
    // The types data sets store, first: neither is ever empty or null.
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    if (VarIsEmptyOrNull(v))
        return 0.0;
    if (VarIsDate(v))
        return FromQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (VarIsStr(v)) {
        bool ok = false;
        QString s = v.toString().trimmed();
        // Either decimal sign is read: "3,5" gives 3.5. Thousands separators are not, so "1.234,5"
        // turns into "1.234.5" and throws, as does text of blanks alone.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = s.toDouble(&ok);
        if (!ok)
            CannotConvert(v, "Double");
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        CannotConvert(v, "Double");
    return d;
}

int VarToInt(const Variant& v)
{
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    if (VarIsEmptyOrNull(v))
        return 0;
    if (VarIsStr(v)) {
        bool ok = false;
        // Text must be a whole number as written: "2,5" throws here although VarToFloat reads it.
        const int i = v.toString().trimmed().toInt(&ok);
        if (!ok)
            CannotConvert(v, "Integer");
        return i;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    // Whole-number conversion of a variant rounds, banker's style; a number the
    // 32-bit integer cannot hold fails rather than turn into another one.
    const double d = std::nearbyint(VarToFloat(v));
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        CannotConvert(v, "Integer");
    return static_cast<int>(d);
}

TDateTime VarToDateTime(const Variant& v)
{
    if (VarIsEmptyOrNull(v))
        return 0.0;
    if (VarIsDate(v))
        return FromQDateTime(v.toDateTime());
    // A number is taken as a date value as it stands; a Bool is not numeric here and ends in
    // CannotConvert.
    if (VarIsNumeric(v))
        return v.toDouble();
    if (VarIsStr(v)) {
        const QString s = v.toString().trimmed();
        // The whole text must fit one format. With slashes the day comes first, so "03/04/2024" is
        // 3 April, and a format without a time gives midnight.
        for (const char* fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
            if (dt.isValid())
                return FromQDateTime(dt);
        }
    }
    CannotConvert(v, "Date");
}

bool VarToBool(const Variant& v)
{
    if (VarIsEmptyOrNull(v))
        return false;
    if (VarIsStr(v)) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
        // Other text is read as a number: "2" is true, "0" is false, and "abc" throws.
        return VarToFloat(v) != 0.0;
    }
    return v.toBool();
}

bool VarEquals(const Variant& a, const Variant& b)
{
    // Empty equals only empty, and below null equals only null; settling both first keeps them
    // from being converted to 0 and matching a real zero.
    if (VarIsEmpty(a) || VarIsEmpty(b))
        return VarIsEmpty(a) && VarIsEmpty(b);
    if (VarIsNull(a) || VarIsNull(b))
        return VarIsNull(a) && VarIsNull(b);
    if (VarIsDate(a) || VarIsDate(b))
        return VarToDateTime(a) == VarToDateTime(b);
    // One number or Bool on either side is enough to compare as numbers: 3 equals "3,0", and true
    // equals -1 but not 1.
    if (VarIsNumeric(a) || VarIsNumeric(b) || a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        if (VarIsStr(a) || VarIsStr(b)) {
            // A text that is no number against a number: they differ.
            try {
                return VarToFloat(a) == VarToFloat(b);
            } catch (const EVariantError&) {
                return false;
            }
        }
        return VarToFloat(a) == VarToFloat(b);
    }
    // Neither side is a date, number or Bool by now; the texts must match exactly, letter case
    // included.
    return a.toString() == b.toString();
}

} // namespace rtl
