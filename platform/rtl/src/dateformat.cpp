// Date-time values to and from text through the profile's formats and names.
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <QDate>
#include <cmath>

namespace rtl {

// ---- writing --------------------------------------------------------------

namespace {

// One date-time value taken apart once, so that the nested formats of a pattern all work from the
// same numbers.
struct Parts {
    uint16_t year = 0, month = 0, day = 0;
    uint16_t hour = 0, min = 0, sec = 0, msec = 0;
    int dayOfWeek = 0; // 0 Sunday
};

Parts Decode(TDateTime dt)
{
    Parts p;
    DecodeDate(dt, p.year, p.month, p.day);
    DecodeTime(dt, p.hour, p.min, p.sec, p.msec);
    // Qt numbers the days from Monday 1 to Sunday 7; the remainder turns Sunday into 0, where the
    // day name arrays start, and leaves the others as they are.
    p.dayOfWeek = ToQDate(dt).dayOfWeek() % 7;
    return p;
}

// The width is a minimum: 3 at width 2 gives "03", while 12 at width 1 stays "12".
QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

bool StartsWithNoCase(const QString& s, int at, QLatin1String what)
{
    return QStringView(s).mid(at).startsWith(what, Qt::CaseInsensitive);
}

// Walks a pattern from left to right and appends to m_out; a token that stands for a profile
// format runs Append again on that format. The profile is held by reference and must outlive the
// writer. m_out is not cleared between calls, so one writer serves one Write.
class DateWriter {
public:
    DateWriter(TDateTime dt, const TFormatSettings& fs) : m_p(Decode(dt)), m_fs(fs) {}

    QString Write(const QString& pattern)
    {
        Append(pattern.isEmpty() ? QStringLiteral("c") : pattern, 0);
        return m_out;
    }

private:
    // The 12-hour clock applies when an am/pm mark follows the hour before the next hour.
    static bool TwelveHourAhead(const QString& f, int from)
    {
        // An a or h inside quoted text does not count. The first unquoted a or h decides, and the
        // scan stops there.
        bool inQuotes = false;
        for (int i = from; i < f.size(); ++i) {
            const QChar c = f[i];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                inQuotes = !inQuotes;
            } else if (!inQuotes && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
                return StartsWithNoCase(f, i, QLatin1String("am/pm")) || StartsWithNoCase(f, i, QLatin1String("a/p"))
                       || StartsWithNoCase(f, i, QLatin1String("ampm"));
            } else if (!inQuotes && (c == QLatin1Char('h') || c == QLatin1Char('H'))) {
                return false;
            }
        }
        return false;
    }

    // Depth is 0 for the caller's pattern and grows by one with each nested format. The limit also
    // ends a profile format that names itself: with "ddddd" as ShortDateFormat the calls reach
    // depth 3 and return with nothing written.
    void Append(const QString& f, int depth)
    {
        // Formats name other formats (c, ddddd, t); two levels are all there are.
        if (depth > 2)
            return;
        // Local to each call, so an h inside a nested format has no effect on an m that follows in
        // the outer pattern.
        QChar lastToken = QLatin1Char(' ');
        int i = 0;
        const int n = f.size();
        while (i < n) {
            const QChar start = f[i++];
            int count = 1;
            auto takeRun = [&]() {
                while (i < n && f[i] == start) {
                    ++i;
                    ++count;
                }
            };
            char16_t token = start.unicode();
            if (token >= 'a' && token <= 'z')
                token = static_cast<char16_t>(token - 32);
            if (token >= 'A' && token <= 'Z') {
                // Only letters outside quotes update lastToken, so the colon in "hh:mm" does not
                // break the link and mm is written as minutes. The token is then remembered as N,
                // so in "hh:mm mm" the second mm is the month.
                if (token == 'M' && lastToken == QLatin1Char('H'))
                    token = 'N';
                lastToken = QChar(token);
            }
            switch (token) {
            case 'Y':
                takeRun();
                // One or two letters give the last two digits of the year, three or more the whole
                // year: 2024 becomes "24" or "2024".
                m_out += count <= 2 ? Padded(m_p.year % 100, 2) : Padded(m_p.year, 4);
                break;
            case 'M':
                takeRun();
                if (count <= 2)
                    m_out += Padded(m_p.month, count);
                else
                    m_out += count == 3 ? m_fs.ShortMonthNames[m_p.month - 1] : m_fs.LongMonthNames[m_p.month - 1];
                break;
            case 'D':
                takeRun();
                switch (count) {
                case 1: case 2: m_out += Padded(m_p.day, count); break;
                case 3: m_out += m_fs.ShortDayNames[m_p.dayOfWeek]; break;
                case 4: m_out += m_fs.LongDayNames[m_p.dayOfWeek]; break;
                case 5: Append(m_fs.ShortDateFormat, depth + 1); break;
                default: Append(m_fs.LongDateFormat, depth + 1); break;
                }
                break;
            case 'H': {
                takeRun();
                int h = m_p.hour;
                // i already stands behind the h run, so the run does not stop its own search. Hour
                // 0 becomes 12, 12 stays, and 15 becomes 3.
                if (TwelveHourAhead(f, i)) {
                    if (h == 0)
                        h = 12;
                    else if (h > 12)
                        h -= 12;
                }
                m_out += Padded(h, std::min(count, 2));
                break;
            }
            case 'N':
                takeRun();
                m_out += Padded(m_p.min, std::min(count, 2));
                break;
            case 'S':
                takeRun();
                m_out += Padded(m_p.sec, std::min(count, 2));
                break;
            case 'Z':
                takeRun();
                // One z writes the bare number, two or more write three digits: 7 becomes "7" or
                // "007".
                m_out += Padded(m_p.msec, count == 1 ? 1 : 3);
                break;
            case 'T':
                takeRun();
                Append(count == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat, depth + 1);
                break;
            case 'C':
                takeRun();
                Append(m_fs.ShortDateFormat, depth + 1);
                // Milliseconds are not tested, so a value less than one second after midnight is
                // written as a date alone.
                if (m_p.hour != 0 || m_p.min != 0 || m_p.sec != 0) {
                    m_out += QLatin1Char(' ');
                    Append(m_fs.LongTimeFormat, depth + 1);
                }
                break;
            case 'A': {
                const bool pm = m_p.hour >= 12;
                // i has moved past the a, so the mark starts one character back.
                const int at = i - 1;
                if (StartsWithNoCase(f, at, QLatin1String("am/pm"))) {
                    // The letters are copied from the pattern, which keeps their case: "AM/PM"
                    // writes "AM" or "PM", "am/pm" writes "am" or "pm". Only "ampm" takes its text
                    // from the profile.
                    m_out += f.mid(pm ? at + 3 : at, 2);
                    i = at + 5;
                } else if (StartsWithNoCase(f, at, QLatin1String("a/p"))) {
                    m_out += f[pm ? at + 2 : at];
                    i = at + 3;
                } else if (StartsWithNoCase(f, at, QLatin1String("ampm"))) {
                    m_out += pm ? m_fs.TimePMString : m_fs.TimeAMString;
                    i = at + 4;
                } else {
                    m_out += start;
                }
                break;
            }
            case '/':
                if (!m_fs.DateSeparator.isNull())
                    m_out += m_fs.DateSeparator;
                break;
            case ':':
                if (!m_fs.TimeSeparator.isNull())
                    m_out += m_fs.TimeSeparator;
                break;
            case '\'':
            case '"': {
                const int end = f.indexOf(start, i);
                // A quote that is not closed makes the rest of the pattern literal; i then becomes
                // n + 1, which ends the loop.
                const int stop = end < 0 ? n : end;
                m_out += f.mid(i, stop - i);
                i = stop + 1;
                break;
            }
            default:
                m_out += start;
                break;
            }
        }
    }

    Parts m_p;
    const TFormatSettings& m_fs;
    QString m_out;
};

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime dt, const TFormatSettings& fs)
{
    return DateWriter(dt, fs).Write(pattern);
}

QString DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("ddddd"), dt, fs); }
QString TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("tt"), dt, fs); }
QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("c"), dt, fs); }

// ---- reading --------------------------------------------------------------

namespace {

// A cursor over a text that must outlive it. Char, Number and Word skip blanks first and then move
// past what they matched; when they fail, they may have passed blanks but nothing else.
class Scanner {
public:
    Scanner(const QString& text) : m_s(text) {}

    void SkipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i] == QLatin1Char(' '))
            ++m_i;
    }
    bool AtEnd() const { return m_i >= m_s.size(); }
    bool Char(QChar c)
    {
        SkipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // Digits after optional blanks; `digits` tells how many there were.
    bool Number(int& value, int& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        // Nine digits keep the value at 999999999 or less, which fits an int. A tenth digit stays
        // unread for the next step.
        while (m_i < m_s.size() && m_s[m_i].unicode() >= '0' && m_s[m_i].unicode() <= '9' && digits < 9) {
            value = value * 10 + (m_s[m_i].unicode() - '0');
            ++m_i;
            ++digits;
        }
        return digits > 0;
    }
    bool Word(const QString& w)
    {
        SkipBlanks();
        // An empty word would match everywhere: with a blank TimeAMString, "15:30" would count as
        // an am time and be refused for its hour.
        if (!w.isEmpty() && QStringView(m_s).mid(m_i).startsWith(w, Qt::CaseInsensitive)) {
            m_i += w.size();
            return true;
        }
        return false;
    }
    int Pos() const { return m_i; }
    void SetPos(int p) { m_i = p; }

private:
    const QString& m_s;
    int m_i = 0;
};

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y, in either case, decides: "dd/mm/yyyy" gives DMY, "yyyy-mm-dd" gives YMD. A
// format with none of them, such as a blank one, reads as DMY.
DateOrder OrderOf(const QString& shortDateFormat)
{
    for (const QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
        case 'D': return DateOrder::DMY;
        case 'M': return DateOrder::MDY;
        case 'Y': return DateOrder::YMD;
        default: break;
        }
    }
    return DateOrder::DMY;
}

bool ScanDate(Scanner& sc, const TFormatSettings& fs, TDateTime& out)
{
    int a, b, c, la, lb, lc;
    if (!sc.Number(a, la) || !sc.Char(fs.DateSeparator) || !sc.Number(b, lb) || !sc.Char(fs.DateSeparator)
        || !sc.Number(c, lc))
        return false;
    int y, m, d, ly;
    switch (OrderOf(fs.ShortDateFormat)) {
    case DateOrder::MDY: m = a; d = b; y = c; ly = lc; break;
    case DateOrder::YMD: y = a; m = b; d = c; ly = la; break;
    default: d = a; m = b; y = c; ly = lc; break;
    }
    // The digits typed count, not the value: "30" gets a century, "0030" stays the year 30.
    if (ly <= 2) {
        const int window = fs.TwoDigitYearCenturyWindow;
        // In 2025 with a window of 50 the pivot is 1975 and its century 1900: 80 becomes 1980,
        // while 30 becomes 1930, lies before the pivot and moves on to 2030. With a window of 0
        // the year stays in the current century.
        const int pivot = QDate::currentDate().year() - window;
        y += pivot / 100 * 100;
        if (window > 0 && y < pivot)
            y += 100;
    }
    // EncodeDate throws on an invalid date, so the check comes first and a text such as 31/04/2024
    // gives false instead of an exception.
    const QDate date(y, m, d);
    if (y < 1 || y > 9999 || !date.isValid())
        return false;
    out = EncodeDate(y, m, d);
    return true;
}

bool ScanTime(Scanner& sc, const TFormatSettings& fs, TDateTime& out)
{
    int h, n = 0, s = 0, z = 0, len;
    if (!sc.Number(h, len))
        return false;
    const bool hasMinutes = sc.Char(fs.TimeSeparator);
    if (hasMinutes) {
        if (!sc.Number(n, len))
            return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(s, len))
                return false;
            if (sc.Char(fs.DecimalSeparator) || sc.Char(QLatin1Char('.'))) {
                if (!sc.Number(z, len))
                    return false;
            }
        }
    }
    int mark = 0; // 1 am, 2 pm
    // Plain AM and PM are read beside the profile's own marks, so "3:00 p. m." and "3:00 PM" both
    // work with the default profile.
    if (sc.Word(fs.TimeAMString) || sc.Word(QStringLiteral("AM")))
        mark = 1;
    else if (sc.Word(fs.TimePMString) || sc.Word(QStringLiteral("PM")))
        mark = 2;
    // An hour alone needs a mark: "5 pm" is 17:00, but "5" is refused.
    if (!hasMinutes && mark == 0)
        return false;
    if (mark != 0) {
        // On the 12-hour clock 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15; 0 or 13 with a
        // mark is refused.
        if (h < 1 || h > 12)
            return false;
        if (mark == 1 && h == 12)
            h = 0;
        else if (mark == 2 && h < 12)
            h += 12;
    }
    // Tested before EncodeTime, which throws on times out of range.
    if (h > 23 || n > 59 || s > 59 || z > 999)
        return false;
    out = EncodeTime(h, n, s, z);
    return true;
}

// The whole text, blanks around it aside, must be what the scan reads.
template <typename Scan>
bool ScanWhole(const QString& text, const TFormatSettings& fs, TDateTime& value, Scan scan)
{
    Scanner sc(text);
    // The scan fills a local, so the caller's value stays untouched when the scan fails or text is
    // left over.
    TDateTime v = 0;
    if (!scan(sc, fs, v))
        return false;
    sc.SkipBlanks();
    if (!sc.AtEnd())
        return false;
    value = v;
    return true;
}

// The whole part names the day and the fraction the time on both sides of day 0: 06:00 on day 2
// gives 2.25, on day -2 it gives -2.25.
bool ScanDateTime(Scanner& sc, const TFormatSettings& fs, TDateTime& out)
{
    const int start = sc.Pos();
    TDateTime d = 0, t = 0;
    if (!ScanDate(sc, fs, d)) {
        // ScanDate may have used up digits before it failed: in "10:30" it reads the 10 and finds
        // no date separator. Going back lets ScanTime read the 10 as the hour.
        sc.SetPos(start);
        return ScanTime(sc, fs, out);
    }
    sc.SkipBlanks();
    // A date alone is complete and keeps t at 0, midnight. Once a date is read, whatever follows
    // must be a time, or the whole text is refused.
    if (!sc.AtEnd() && !ScanTime(sc, fs, t))
        return false;
    // Before day 0 the time still counts forward from midnight.
    out = d < 0 ? d - t : d + t;
    return true;
}

using TryFn = bool (*)(const QString&, TDateTime&, const TFormatSettings&);

// Turns the false of a Try function into the exception the user reads; what ends the message, as
// in "'31/02/2024' is not a valid date".
TDateTime Required(TryFn tryFn, const QString& text, const TFormatSettings& fs, const char* what)
{
    TDateTime v = 0;
    if (!tryFn(text, v, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
    return v;
}

} // namespace

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs)
{
    return ScanWhole(text, fs, value, ScanDate);
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs)
{
    return ScanWhole(text, fs, value, ScanTime);
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs)
{
    return ScanWhole(text, fs, value, ScanDateTime);
}

TDateTime StrToDate(const QString& text, const TFormatSettings& fs)
{
    return Required(TryStrToDate, text, fs, "date");
}

TDateTime StrToTime(const QString& text, const TFormatSettings& fs)
{
    return Required(TryStrToTime, text, fs, "time");
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs)
{
    return Required(TryStrToDateTime, text, fs, "date and time");
}

TDateTime StrToDateDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs)
{
    // TryStrToDate answers false for bad text without throwing, so the default also covers an
    // empty text.
    TDateTime d = 0;
    return TryStrToDate(text, d, fs) ? d : defaultValue;
}

} // namespace rtl
