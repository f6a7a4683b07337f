#pragma once
// Variant values with the two "no value" states the data sets rely on:
// empty (never assigned) and null (a database NULL). Dates travel as QDateTime.
#include <QVariant>
#include <QVariantList>
#include "rtl/datetime.h"

namespace rtl {

using Variant = QVariant;
using VariantArray = QVariantList; // one-dimensional, starting at 0

inline Variant Unassigned() { return QVariant(); }
inline Variant Null() { return QVariant::fromValue(nullptr); }
inline bool VarIsEmpty(const Variant& v) { return !v.isValid(); }
bool VarIsNull(const Variant& v);
inline bool VarIsEmptyOrNull(const Variant& v) { return VarIsEmpty(v) || VarIsNull(v); }

Variant VarFromDateTime(TDateTime dt);
bool VarIsDate(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsStr(const Variant& v);

// Conversions with the platform's messages; an empty/null variant reads as 0,
// "" or day 0, as a client data set field does.
QString VarToStr(const Variant& v);
int VarToInt(const Variant& v);       // text must be an integer (EVariantError otherwise)
double VarToFloat(const Variant& v);  // text must be a number
TDateTime VarToDateTime(const Variant& v);
bool VarToBool(const Variant& v);

// Equality of two variants as the platform compares them: empty equals empty,
// null equals null, numbers compare by value whatever their width, a number
// and a numeric text compare as numbers, dates as day counts, texts exactly.
bool VarEquals(const Variant& a, const Variant& b);

} // namespace rtl
