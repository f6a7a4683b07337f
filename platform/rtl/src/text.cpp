// Text helpers with the platform's rules: trimming takes every control character,
// the plain case changes touch only ASCII letters.
#include "rtl/sysutils.h"

namespace rtl {

namespace {
// Covers U+0000 to U+0020; a no-break space (U+00A0) is not trimmed.
bool IsBlank(QChar c) { return c.unicode() <= ' '; }

// Shifts only characters within from..to: with delta -32, a (97) becomes A (65), while ñ stays as
// it is.
QString AsciiCase(const QString& s, char16_t from, char16_t to, int delta)
{
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(static_cast<char16_t>(c.unicode() + delta));
    return out;
}
} // namespace

QString TrimLeft(const QString& s)
{
    int i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return TrimLeft(TrimRight(s)); }

QString UpperCase(const QString& s) { return AsciiCase(s, 'a', 'z', -32); }
QString LowerCase(const QString& s) { return AsciiCase(s, 'A', 'Z', 32); }
QString AnsiUpperCase(const QString& s) { return s.toUpper(); }
QString AnsiLowerCase(const QString& s) { return s.toLower(); }

// Folds case beyond ASCII, so é and É are the same here although UpperCase leaves é alone.
bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Doubles the inner quotes before adding the outer ones: it's becomes 'it''s', and an empty string
// becomes two quotes.
QString QuotedStr(const QString& s)
{
    QString inner = s;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace rtl
