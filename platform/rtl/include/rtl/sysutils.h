#pragma once
// Number, date and text conversions with the platform's rules and messages. Every
// conversion that writes or reads a separator, a name or a format takes it from a
// format profile: the process-wide one unless another is given.
#include <QString>
#include <cstdint>
#include "rtl/datetime.h"
#include "rtl/formatsettings.h"

namespace rtl {

// ---- whole numbers --------------------------------------------------------

QString IntToStr(int value);
QString IntToStr(qint64 value);
// Leading blanks, a sign and hexadecimal written "$FF" or "0xFF" are accepted.
// Anything else fails with EConvertError "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
bool TryStrToInt(const QString& text, int& value);
// Upper-case hexadecimal, at least `digits` digits; negative values in two's complement.
QString IntToHex(int value, int digits);
QString IntToHex(qint64 value, int digits);

// ---- floating point -------------------------------------------------------

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Surrounding blanks, a sign, the profile's decimal separator and an exponent are
// accepted; no grouping. Anything else fails with EConvertError
// "'<text>' is not a valid floating point value".
double StrToFloat(const QString& text, const TFormatSettings& fs = FormatSettings());
double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& fs = FormatSettings());
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs = FormatSettings());

// Shortest text of up to 15 significant digits, with exponent ("1E20", "1,5E-7")
// outside 0.00001 .. 10^15.
QString FloatToStr(double value, const TFormatSettings& fs = FormatSettings());
// precision: significant digits (1..15); digits: decimals for fixed, number and
// currency, minimum exponent digits for general and exponent.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs = FormatSettings());
QString CurrToStrF(double value, TFloatFormat format, int digits, const TFormatSettings& fs = FormatSettings());
// The amount with the profile's currency symbol, placement and decimals.
QString CurrToStr(double value, const TFormatSettings& fs = FormatSettings());

// Number patterns: "0" a digit always shown, "#" a digit shown when significant,
// "." the decimal separator, "," thousands grouping (anywhere before the decimal
// point), "E+"/"E-" followed by zeros an exponent, text in '...' or "..." and any
// other character written as it stands, ";" between the positive, negative and
// zero sections. Values are taken to 15 significant digits and rounded halves away
// from zero. An empty pattern writes FloatToStr.
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs = FormatSettings());
QString FormatCurr(const QString& pattern, double value, const TFormatSettings& fs = FormatSettings());

// ---- dates and times ------------------------------------------------------

// Pattern letters in any case: d dd ddd dddd ddddd (short date) dddddd (long date),
// m mm mmm mmmm (minutes right after h/hh), yy yyyy, h hh (12-hour when am/pm
// follows), n nn, s ss, z zzz, am/pm a/p ampm, c (short date, then the long time
// unless midnight), t (short time), tt (long time), / and : the profile's
// separators, '...' and "..." literal text. An empty pattern acts as "c".
QString FormatDateTime(const QString& pattern, TDateTime dt, const TFormatSettings& fs = FormatSettings());
QString DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
QString TimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());

// A date in the order of the short date format with the profile's date separator;
// a year of one or two digits falls in the century window. Fails with
// EConvertError "'<text>' is not a valid date".
TDateTime StrToDate(const QString& text, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs = FormatSettings());
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs = FormatSettings());
// h:n[:s[.z]] with an optional am/pm mark. "'<text>' is not a valid time".
TDateTime StrToTime(const QString& text, const TFormatSettings& fs = FormatSettings());
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs = FormatSettings());
// A date, a time, or a date followed by a time. "'<text>' is not a valid date and time".
TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs = FormatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs = FormatSettings());

// ---- text -----------------------------------------------------------------

// Blanks and control characters (everything up to ' ') are trimmed.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// Only 'a'..'z' and 'A'..'Z' change case; the Ansi forms change every letter.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
bool SameText(const QString& a, const QString& b);
// The text in single quotes, inner quotes doubled.
QString QuotedStr(const QString& s);

} // namespace rtl
