#pragma once
// Internal: how cells are stored per field type, read as text and compared.
// Storage forms: texts QString, whole numbers int (LargeInt/LongWord qlonglong),
// floats double, Boolean bool, dates QDateTime, blobs QByteArray; null is an
// invalid QVariant.
#include <QString>
#include "data/rowsource.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"

namespace pdata_detail {

bool IsText(PFieldType t);      // String, FixedChar, WideString (cut to size)
bool IsLongText(PFieldType t);  // Memo, WideMemo
bool IsWhole(PFieldType t);
bool IsFloat(PFieldType t);
bool IsDate(PFieldType t);
bool IsBinary(PFieldType t);

// Size of a declared field: texts without a size have 20.
int DeclaredSize(PFieldType t, int size);

// The stored form of a value assigned to a field; conversion failures raise the
// platform's messages ("'abc' is not a valid integer value" ...).
rtl::Variant ToStorage(PFieldType type, int size, const rtl::Variant& value, const QString& fieldName);
// The text of a stored cell ("" for null).
QString TextOf(PFieldType type, const rtl::Variant& stored);
QString DateTimeText(rtl::TDateTime dt, PFieldType type);
// rtl::ToQDateTime, with the last few day counts kept: making a local time
// looks the zone up in the C library, which rereads the zone file each time,
// while a query opened once per row gets the same few dates again and again.
// The kept ones are dropped when TZ names another zone.
QDateTime LocalDateTime(rtl::TDateTime dt);

int ParseInt(const QString& text);
qlonglong ParseLargeInt(const QString& text);
double ParseFloat(const QString& text);
rtl::TDateTime ParseDateTime(const QString& text, PFieldType type);
bool ParseBool(const QString& text);

// Order of two stored cells: null first, numbers by value, dates by day count,
// texts by character (optionally ignoring letter case).
int CompareCells(const rtl::Variant& a, const rtl::Variant& b, bool caseInsensitive = false);

// The outside form of a stored cell: null as rtl::Null().
inline rtl::Variant Outside(const rtl::Variant& stored) { return stored.isValid() ? stored : rtl::Null(); }

} // namespace pdata_detail
