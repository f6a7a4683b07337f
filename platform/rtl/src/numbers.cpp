// Whole and floating-point numbers to and from text.
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace rtl {

// ---- whole numbers --------------------------------------------------------

namespace {

// Decimal text, or hexadecimal after "$" or "0x" that may fill every bit of the
// width and then reads as two's complement ("$FFFFFFFF" is -1 for 32 bits).
bool ParseInteger(const QString& text, int bits, qint64& out)
{
    int i = 0;
    const int n = text.size();
    // Leading blanks and control characters are skipped, but trailing ones are not: " 12" parses
    // and "12 " fails in the digit loop.
    while (i < n && text[i].unicode() <= ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Nothing is left after the sign or prefix, as in an empty text, "-" or "$".
    if (i >= n)
        return false;
    // For 32 bits signedMax is 2147483647. A negative decimal may go one higher, which lets
    // -2147483648 through.
    const quint64 signedMax = (quint64(1) << (bits - 1)) - 1;
    const quint64 limit = base == 16 ? (bits == 64 ? ~quint64(0) : (quint64(1) << bits) - 1)
                                     : signedMax + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return false;
        // Tested before multiplying, so value never passes limit or wraps. With limit 2147483647
        // and value 214748364, a next digit 7 fits, but 8 lowers the quotient to 214748363 and is
        // refused.
        if (value > (limit - static_cast<quint64>(d)) / static_cast<quint64>(base))
            return false;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(d);
    }
    qint64 result;
    // Hexadecimal above the signed maximum sets the sign bit. For 32 bits the step through qint32
    // extends that sign to 64 bits; a direct cast would leave "$FFFFFFFF" at 4294967295.
    if (base == 16 && value > signedMax)
        result = bits == 64 ? static_cast<qint64>(value) : static_cast<qint64>(static_cast<qint32>(static_cast<quint32>(value)));
    else
        result = static_cast<qint64>(value);
    // Negating the lowest value wraps onto itself, as the two's complement does.
    out = negative ? static_cast<qint64>(0 - static_cast<quint64>(result)) : result;
    return true;
}

// Declared noreturn because callers go on to return their parsed value and must not get there
// after a failure.
[[noreturn]] void NotAnInteger(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString Hex(quint64 value, int digits)
{
    QString s = QString::number(value, 16).toUpper();
    // digits is a minimum width: 511 with two digits still gives "1FF".
    if (s.size() < digits)
        s.prepend(QString(digits - s.size(), QLatin1Char('0')));
    return s;
}

} // namespace

QString IntToStr(int value) { return QString::number(value); }
QString IntToStr(qint64 value) { return QString::number(value); }

bool TryStrToInt(const QString& text, int& value)
{
    qint64 v = 0;
    // On failure value keeps what the caller put there.
    if (!ParseInteger(text, 32, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        NotAnInteger(text);
    return v;
}

qint64 StrToInt64(const QString& text)
{
    qint64 v = 0;
    if (!ParseInteger(text, 64, v))
        NotAnInteger(text);
    return v;
}

int StrToIntDef(const QString& text, int defaultValue)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : defaultValue;
}

// The cast to 32 bits comes first so that -1 gives eight F digits; widening it directly would give
// sixteen.
QString IntToHex(int value, int digits) { return Hex(static_cast<quint32>(value), digits); }
QString IntToHex(qint64 value, int digits) { return Hex(static_cast<quint64>(value), digits); }

// ---- decimal digits of a double -------------------------------------------

namespace {

// value = 0.d1 d2 d3 ... x 10^exp; no leading or trailing zero digits; zero has none.
struct Decimal {
    // 123.45 is held as digits "12345" with exp 3, and 0.05 as "5" with exp -1. The negative flag
    // can stay set on a zero, so code that writes a sign checks IsZero as well.
    QByteArray digits;
    int exp = 0;
    bool negative = false;
    bool IsZero() const { return digits.isEmpty(); }
};

void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.isEmpty() && d.digits.back() == '0')
        d.digits.chop(1);
    // Gives zero a single form, whatever exponent the removed digits had.
    if (d.digits.isEmpty())
        d.exp = 0;
}

// A double carries 15 significant decimal digits; taking only those keeps 2.675
// at 2.675 instead of its binary neighbour 2.67499999...
Decimal ToDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    // Infinities and NaN would also come out as zero here, so the formatting functions handle them
    // before calling.
    if (value == 0.0 || !std::isfinite(value))
        return d;
    char buf[40];
    // One digit before the point and 14 after make the 15. The loop below picks out digits only,
    // so the decimal point character does not matter.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.append(*p);
    // The printed exponent puts the point after the first digit, Decimal puts it before, hence the
    // 1: 2.675 prints with exponent 0 and gets exp 1.
    d.exp = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps `keep` leading digits, rounding the rest half away from zero.
void RoundAt(Decimal& d, int keep)
{
    if (d.IsZero() || keep >= d.digits.size())
        return;
    // The cut lies at least one place above the first digit, so the value is below half a unit:
    // 0.004 to one decimal has keep -1 and becomes zero. With keep 0 the first digit still
    // decides, so 0.06 becomes 0.1.
    if (keep < 0) {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        // Carries through nines. 9.96 to one decimal keeps "99", which turns to "00"; the
        // prepended 1 and the raised exponent then give 10.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend('1');
            ++d.exp;
        } else {
            d.digits[i] = static_cast<char>(d.digits[i] + 1);
        }
    }
    StripTrailingZeros(d);
}

// exp counts the digits before the point, so exp + decimals is the number of leading digits to
// keep. 2.675 to two decimals keeps three and gives 2.68.
void RoundDecimals(Decimal& d, int decimals) { RoundAt(d, d.exp + decimals); }

// Whole-number digits ("" for values below one).
QString IntDigits(const Decimal& d)
{
    if (d.exp <= 0)
        return QString();
    QString s = QString::fromLatin1(d.digits.left(d.exp));
    // Restores the zeros that Decimal strips: 1200 is "12" with exp 4 and needs two more.
    if (s.size() < d.exp)
        s.append(QString(d.exp - s.size(), QLatin1Char('0')));
    return s;
}

// Digits after the point, as many as the value has.
QString FracDigits(const Decimal& d)
{
    if (d.IsZero())
        return QString();
    if (d.exp >= 0)
        return QString::fromLatin1(d.digits.mid(d.exp));
    // Puts back the zeros between the point and the first digit: 0.05 has exp -1 and gives "05".
    return QString(-d.exp, QLatin1Char('0')) + QString::fromLatin1(d.digits);
}

QString Group(const QString& digits, QChar sep)
{
    if (sep.isNull())
        return digits;
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // Counts from the right, so "1234567" gets separators before the digits 2 and 5. A null
        // separator has already turned grouping off above.
        if (i > 0 && (n - i) % 3 == 0)
            out.append(sep);
        out.append(digits[i]);
    }
    return out;
}

QString ExponentText(int e, bool alwaysSign, int minDigits)
{
    QString digits = QString::number(std::abs(e));
    // minDigits pads and never cuts; a negative exponent gets its sign whatever alwaysSign says.
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
    if (e < 0)
        return QLatin1Char('-') + digits;
    return alwaysSign ? QLatin1Char('+') + digits : digits;
}

// Writes all the digits d has, so the caller rounds it to precision first. 1234.5 gives 1.2345E3;
// padded to precision 7 with a forced sign and three exponent digits it gives 1.234500E+003.
QString ScientificText(const Decimal& d, int precision, bool padDigits, bool alwaysSign, int expDigits, QChar decSep)
{
    QString mant = d.IsZero() ? QStringLiteral("0") : QString::fromLatin1(d.digits);
    if (padDigits && mant.size() < precision)
        mant.append(QString(precision - mant.size(), QLatin1Char('0')));
    QString out = mant.left(1);
    if (mant.size() > 1)
        out += decSep + mant.mid(1);
    // Decimal keeps the point before the first digit and the text has it after, so the exponent is
    // one lower.
    out += QLatin1Char('E') + ExponentText(d.IsZero() ? 0 : d.exp - 1, alwaysSign, expDigits);
    return d.negative && !d.IsZero() ? QLatin1Char('-') + out : out;
}

// Gives the text without a sign, which the caller adds. d must already be rounded to decimals,
// because the fraction is only cut here, not rounded.
QString FixedText(const Decimal& d, int decimals, bool grouped, const TFormatSettings& fs)
{
    QString whole = IntDigits(d);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (grouped)
        whole = Group(whole, fs.ThousandSeparator);
    if (decimals > 0) {
        QString frac = FracDigits(d).left(decimals);
        frac.append(QString(decimals - frac.size(), QLatin1Char('0')));
        whole += fs.DecimalSeparator + frac;
    }
    return whole;
}

// Expects amount without a sign, since the sign or parentheses are placed by the chosen layout.
// The default branches serve layout 2 for positive and 9 for negative amounts, and also values
// outside the known range.
QString WithCurrency(const QString& amount, bool negative, const TFormatSettings& fs)
{
    const QString& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 0: return c + amount;
        case 1: return amount + c;
        case 3: return amount + QLatin1Char(' ') + c;
        default: return c + QLatin1Char(' ') + amount;
        }
    }
    const QString sp = QStringLiteral(" ");
    switch (fs.NegCurrFormat) {
    case 0: return QLatin1Char('(') + c + amount + QLatin1Char(')');
    case 1: return QLatin1Char('-') + c + amount;
    case 2: return c + QLatin1Char('-') + amount;
    case 3: return c + amount + QLatin1Char('-');
    case 4: return QLatin1Char('(') + amount + c + QLatin1Char(')');
    case 5: return QLatin1Char('-') + amount + c;
    case 6: return amount + QLatin1Char('-') + c;
    case 7: return amount + c + QLatin1Char('-');
    case 8: return QLatin1Char('-') + amount + sp + c;
    case 10: return amount + sp + c + QLatin1Char('-');
    case 11: return c + sp + amount + QLatin1Char('-');
    case 12: return c + sp + QLatin1Char('-') + amount;
    case 13: return amount + QLatin1Char('-') + sp + c;
    case 14: return QLatin1Char('(') + c + sp + amount + QLatin1Char(')');
    case 15: return QLatin1Char('(') + amount + sp + c + QLatin1Char(')');
    default: return QLatin1Char('-') + c + sp + amount;
    }
}

} // namespace

// ---- floating point -------------------------------------------------------

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs)
{
    const QString s = Trim(text);
    QByteArray ascii;
    int i = 0;
    const int n = s.size();
    // Copies ASCII digits and returns how many there were, so the caller can tell an empty run.
    auto digitsRun = [&]() {
        int count = 0;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            ascii.append(static_cast<char>(s[i].unicode()));
            ++i;
            ++count;
        }
        return count;
    };
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ascii.append(static_cast<char>(s[i++].unicode()));
    int mantissa = digitsRun();
    if (i < n && s[i] == fs.DecimalSeparator) {
        ascii.append('.');
        ++i;
        mantissa += digitsRun();
    }
    // Digits on one side of the point are enough, so ".5" gets past this test and "." does not.
    if (mantissa == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ascii.append('e');
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ascii.append(static_cast<char>(s[i++].unicode()));
        // An exponent mark needs digits after it: "1e" and "1e+" fail.
        if (digitsRun() == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = QString::fromLatin1(ascii).toDouble(&ok);
    // Text beyond the range of a double, such as "1e999", is refused, and value is left as it was.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString& text, const TFormatSettings& fs)
{
    double v = 0;
    if (!TryStrToFloat(text, v, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& fs)
{
    double v = 0;
    return TryStrToFloat(text, v, fs) ? v : defaultValue;
}

// precision limits the significant digits. digits is the number of decimals for fixed, number and
// currency text, but the least number of exponent digits for the exponent and general formats.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // ToDecimal supplies at most 15 digits, so a higher precision would add nothing.
    precision = std::clamp(precision, 1, 15);
    digits = std::max(digits, 0);
    Decimal d = ToDecimal(value);
    RoundAt(d, precision);

    switch (format) {
    case TFloatFormat::ffExponent:
        return ScientificText(d, precision, true, true, std::min(digits, 4), fs.DecimalSeparator);
    case TFloatFormat::ffGeneral: {
        if (d.IsZero())
            return QStringLiteral("0");
        // Uses the exponent after rounding. 0.0001 has exp -3 and stays plain, while 0.00001 has
        // exp -4 and becomes 1E-5 when digits is 0.
        if (d.exp > precision || d.exp < -3)
            return ScientificText(d, precision, false, false, std::min(digits, 4), fs.DecimalSeparator);
        QString whole = IntDigits(d);
        if (whole.isEmpty())
            whole = QStringLiteral("0");
        const QString frac = FracDigits(d);
        QString out = frac.isEmpty() ? whole : whole + fs.DecimalSeparator + frac;
        return d.negative ? QLatin1Char('-') + out : out;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
        // More whole digits than precision can vouch for switch to scientific text: 12345 with
        // precision 3 gives 1.23E4. Currency keeps its layout at any size.
        if (d.exp > precision && format != TFloatFormat::ffCurrency)
            return ScientificText(d, precision, false, false, 0, fs.DecimalSeparator);
        // Starts again from value, because d is already cut to precision and rounding it once more
        // could shift the result. 1234.5678 with precision 4 and two decimals therefore gives
        // 1234.57.
        Decimal r = ToDecimal(value);
        RoundDecimals(r, digits);
        // The sign is settled after rounding, so -0.004 with two decimals is 0.00 without a minus.
        const bool negative = r.negative && !r.IsZero();
        const QString body = FixedText(r, digits, format != TFloatFormat::ffFixed, fs);
        if (format == TFloatFormat::ffCurrency)
            return WithCurrency(body, negative, fs);
        return negative ? QLatin1Char('-') + body : body;
    }
    }
    return QString();
}

QString FloatToStr(double value, const TFormatSettings& fs)
{
    // At 15 significant digits the sum of 0.1 and 0.2 is written as 0.3.
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

QString CurrToStrF(double value, TFloatFormat format, int digits, const TFormatSettings& fs)
{
    return FloatToStrF(value, format, 15, digits, fs);
}

QString CurrToStr(double value, const TFormatSettings& fs)
{
    return CurrToStrF(value, TFloatFormat::ffCurrency, fs.CurrencyDecimals, fs);
}

// ---- number patterns ------------------------------------------------------

namespace {

// One piece of a pattern section, kept in written order. Each digit placeholder is a token of its
// own, while neighbouring literal text is merged into one.
struct PatternToken {
    enum Kind { Digit, Point, Literal, Exponent } kind;
    QChar ch;         // '0' or '#' for digits, 'E'/'e' for exponents
    QString text;     // literal text
    bool plus = false;
    int expDigits = 0;
};

// A parsed section: the tokens drive Emit, and the counts tell Render how far to round and pad.
// "#,##0.0#" is grouped and has intPlaces 4, minInt 1, maxDec 2 and minDec 1.
struct Section {
    std::vector<PatternToken> tokens;
    bool grouped = false;
    int intPlaces = 0;   // placeholders before the point
    int minInt = 0;      // from the first '0' before the point
    int maxDec = 0;      // placeholders after the point
    int minDec = 0;      // up to the last '0' after the point
    bool scientific = false;
};

// Splits at semicolons outside quotes. The quotes stay in the parts because ParseSection still
// needs them, and there is at least one part even for an empty pattern.
QStringList SplitSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur.append(c);
    }
    out << cur;
    return out;
}

Section ParseSection(const QString& p)
{
    Section s;
    bool afterPoint = false;
    bool seenZero = false;
    bool seenDigit = false;
    int i = 0;
    const int n = p.size();
    auto literal = [&](const QString& t) {
        if (!s.tokens.empty() && s.tokens.back().kind == PatternToken::Literal)
            s.tokens.back().text += t;
        else
            s.tokens.push_back({PatternToken::Literal, QChar(), t});
    };
    while (i < n) {
        const QChar c = p[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = p.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            const int stop = end < 0 ? n : end;
            literal(p.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.tokens.push_back({PatternToken::Digit, c, QString()});
            if (afterPoint) {
                ++s.maxDec;
                // Ends up at the position of the last '0', so ".0#0#" has maxDec 4 and minDec 3.
                if (c == QLatin1Char('0'))
                    s.minDec = s.maxDec;
            } else {
                ++s.intPlaces;
                if (c == QLatin1Char('0'))
                    seenZero = true;
                // From the first '0' on each placeholder counts, whichever character it is: "#0#"
                // has minInt 2.
                if (seenZero)
                    ++s.minInt;
            }
            seenDigit = true;
            ++i;
        } else if (c == QLatin1Char('.') && !afterPoint && !s.scientific) {
            s.tokens.push_back({PatternToken::Point, c, QString()});
            afterPoint = true;
            ++i;
        } else if (c == QLatin1Char(',')) {
            // A comma is never written itself; it turns on grouping when it follows a digit
            // placeholder before the point.
            if (!afterPoint && seenDigit)
                s.grouped = true;
            ++i;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n
                   && (p[i + 1] == QLatin1Char('+') || p[i + 1] == QLatin1Char('-')) && !s.scientific) {
            PatternToken t{PatternToken::Exponent, c, QString()};
            t.plus = p[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < n && p[i] == QLatin1Char('0') && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            // Zeros beyond the fourth are swallowed here, or they would be read as digit
            // placeholders.
            while (i < n && p[i] == QLatin1Char('0'))
                ++i;
            s.tokens.push_back(t);
            s.scientific = true;
            afterPoint = true; // digits after an exponent belong to nobody
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return s;
}

// What a section writes: the digits before and after the point and the exponent.
struct Rendered {
    QString whole;
    QString frac;
    int exponent = 0;
    bool zero = true;
};

Rendered Render(const Section& s, const Decimal& value)
{
    Rendered r;
    Decimal d = value;
    if (s.scientific) {
        // Scientific text rounds to as many significant digits as there are placeholders, at least
        // one.
        const int sig = s.intPlaces + s.maxDec;
        RoundAt(d, std::max(sig, 1));
        // Taken after rounding, since a carry can raise it. With "0.00E+00", 1234.5 gives
        // 1.23E+03, and 9999 rounds up to 1.00E+04.
        if (!d.IsZero())
            r.exponent = d.exp - s.intPlaces;
        // Moves the point so that the whole part fills the placeholders before it.
        d.exp = d.IsZero() ? 0 : s.intPlaces;
    } else {
        RoundDecimals(d, s.maxDec);
    }
    // Also true for a value that only rounding made zero, which is how FormatFloat learns to use
    // the zero section.
    r.zero = d.IsZero();
    r.whole = IntDigits(d);
    // whole is empty for a value below one, so "#.##" writes 0.5 as ".5", while "0.##" has minInt
    // 1 and gets its zero here.
    if (r.whole.size() < s.minInt)
        r.whole.prepend(QString(s.minInt - r.whole.size(), QLatin1Char('0')));
    r.frac = FracDigits(d).left(s.maxDec);
    if (r.frac.size() < s.minDec)
        r.frac.append(QString(s.minDec - r.frac.size(), QLatin1Char('0')));
    return r;
}

// Walks the tokens in order and lines the whole digits up with their placeholders from the right,
// so literals between placeholders keep their place.
QString Emit(const Section& s, const Rendered& r, const TFormatSettings& fs)
{
    QString out;
    const int n = r.whole.size();
    int placeIndex = 0; // placeholders before the point seen so far
    int fracIndex = 0;
    bool afterPoint = false;
    auto emitWholeFrom = [&](int from, int to) { // digit positions [from, to) of r.whole
        for (int k = from; k < to; ++k) {
            out.append(r.whole[k]);
            const int fromRight = n - 1 - k;
            // Counts digits of the number, not placeholders, so grouping also works for digits
            // that exceed the pattern.
            if (s.grouped && fromRight > 0 && fromRight % 3 == 0 && !fs.ThousandSeparator.isNull())
                out.append(fs.ThousandSeparator);
        }
    };
    bool wholeStarted = false;
    auto startWhole = [&]() {
        // Digits beyond the placeholders come out in front of the first one.
        if (!wholeStarted) {
            wholeStarted = true;
            // 12345 with the pattern "0" has one placeholder: "1234" is written here and the
            // placeholder adds the 5.
            emitWholeFrom(0, std::max(0, n - s.intPlaces));
        }
    };
    for (const PatternToken& t : s.tokens) {
        switch (t.kind) {
        case PatternToken::Literal:
            out += t.text;
            break;
        case PatternToken::Digit:
            if (!afterPoint) {
                startWhole();
                const int pos = s.intPlaces - 1 - placeIndex; // position from the right
                ++placeIndex;
                // A placeholder left of the number's first digit writes nothing: "###" with 7
                // gives just "7".
                if (pos < n)
                    emitWholeFrom(n - 1 - pos, n - pos);
            } else if (fracIndex < r.frac.size()) {
                out.append(r.frac[fracIndex++]);
            }
            break;
        case PatternToken::Point:
            // Needed when there is no placeholder before the point: ".00" with 12.5 still gives
            // 12.50.
            startWhole();
            afterPoint = true;
            // The point disappears with an empty fraction, so "0.##" writes 3 as "3".
            if (!r.frac.isEmpty())
                out.append(fs.DecimalSeparator);
            break;
        case PatternToken::Exponent:
            startWhole();
            afterPoint = true;
            out.append(t.ch);
            out += ExponentText(r.exponent, t.plus, t.expDigits);
            // Marks the fraction as used up, so placeholders after the exponent write nothing.
            fracIndex = r.frac.size();
            break;
        }
    }
    return out;
}

} // namespace

// Picks one of up to three sections, for positive, negative and zero values, then parses it,
// renders the digits and emits the text. NaN, infinities and an empty pattern are left to
// FloatToStr.
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs)
{
    if (!std::isfinite(value) || pattern.isEmpty())
        return FloatToStr(value, fs);
    const QStringList parts = SplitSections(pattern);
    const Decimal d = ToDecimal(value);
    const bool negative = d.negative && !d.IsZero();

    int index = 0;
    // A section that is missing or empty leaves index at 0, so the first one serves instead.
    if (d.IsZero() && parts.size() > 2 && !parts[2].isEmpty())
        index = 2;
    else if (negative && parts.size() > 1 && !parts[1].isEmpty())
        index = 1;
    Section s = ParseSection(parts[index]);
    Rendered r = Render(s, d);
    // A value that rounds to nothing in its own section is written by the zero section.
    if (index != 2 && r.zero && parts.size() > 2 && !parts[2].isEmpty()) {
        // With "0.0;(0.0);nil", -0.01 first renders as zero in the negative section and then comes
        // out as "nil".
        index = 2;
        s = ParseSection(parts[2]);
        r = Render(s, d);
    }
    QString out = Emit(s, r, fs);
    // Only the first section gets an automatic minus; a negative section brings its own marks. The
    // zero test makes -0.4 with "0" come out as "0".
    if (negative && index == 0 && !r.zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString FormatCurr(const QString& pattern, double value, const TFormatSettings& fs)
{
    return FormatFloat(pattern, value, fs);
}

} // namespace rtl
