/*
 * Turns date values into text and text back into dates, under the Spanish-style settings the
 * expected strings show. The tests share two constants for the same day, one at midnight and one
 * in the afternoon, so a case can show what the time part changes. Calls that pass no settings
 * depend on the shared FormatSettings() object, which one test alters; others pass their own
 * TFormatSettings.
 */
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <gtest/gtest.h>
#include "profile_fixture.h"

using namespace rtl;

namespace {
class DateText : public ProfileTest {
protected:

    // Tuesday 5 March 2024, 14:07:09.045.
    const TDateTime afternoon = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const TDateTime midnight = EncodeDate(2024, 3, 5);
};
} // namespace

TEST_F(DateText, FormatDateTimePatterns)
{
    // "mm" depends on its place: after an hour it means minutes, so "hh:mm" gives 14:07, while in
    // "yyyymmddhh" it is the month, 03. An am/pm marker changes an hour that stands before it, so
    // "h:nn am/pm" gives 2:07 and the formatter must know of the marker in advance. Quoted text is
    // copied as it is, and the empty pattern acts like "c".
    const struct { const char* pattern; const char* text; } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"DD/MM/YYYY", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"dddd, d 'de' mmmm 'de' yyyy", "martes, 5 de marzo de 2024"},
        {"dd \"de\" mmmm \"de\" yyyy", "05 de marzo de 2024"},
        {"ddd mmm", "mar mar"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "martes, 5 de marzo de 2024"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"z", "45"},
        {"hh:mm", "14:07"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"h a/p", "2 p"},
        {"hh ampm", "02 p. m."},
        {"hh 'h' am/pm", "02 h pm"},
        {"c", "05/03/2024 14:07:09"},
        {"", "05/03/2024 14:07:09"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"yyyymmddhhnnsszzz", "20240305140709045"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), afternoon), QString::fromUtf8(c.text)) << c.pattern;
}

TEST_F(DateText, MidnightDropsTheTimeFromCAndIsTwelveAm)
{
    // "c" leaves the time out when the fraction of the day is zero; afternoon, with the same
    // pattern, shows both parts.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), midnight), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight), QStringLiteral("12 am"));
    EXPECT_EQ(DateTimeToStr(midnight), QStringLiteral("05/03/2024"));
    EXPECT_EQ(DateToStr(afternoon), QStringLiteral("05/03/2024"));
    EXPECT_EQ(TimeToStr(afternoon), QStringLiteral("14:07:09"));
}

TEST_F(DateText, SeparatorsAndNamesComeFromTheProfile)
{
    // In a pattern "/" and ":" stand for the configured separators, so "dd/mm/yyyy hh:nn" comes
    // out with "-" and "." after these changes.
    FormatSettings().DateSeparator = QLatin1Char('-');
    FormatSettings().TimeSeparator = QLatin1Char('.');
    // The month names count from zero, so index 2 is March.
    FormatSettings().LongMonthNames[2] = QStringLiteral("Marzo");
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), afternoon), QStringLiteral("05-03-2024 14.07"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm"), afternoon), QStringLiteral("Marzo"));
}

TEST_F(DateText, StrToDateReadsTheShortDateOrder)
{
    EXPECT_EQ(StrToDate(QStringLiteral("05/03/2024")), midnight);
    EXPECT_EQ(StrToDate(QStringLiteral(" 5/3/2024 ")), midnight);
    EXPECT_EQ(StrToDate(QStringLiteral("5/3/24")), midnight);
    TFormatSettings us;
    // The order of the letters in the short format decides how the numbers are read: "3/5/2024" is
    // 5 March here but would be 3 May under day-first settings.
    us.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(StrToDate(QStringLiteral("3/5/2024"), us), midnight);
    us.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    EXPECT_EQ(StrToDate(QStringLiteral("2024/3/5"), us), midnight);
}

TEST_F(DateText, BadDatesAndTimesFailWithTheirMessages)
{
    // The functions are called through pointers, which carry no default arguments, so the settings
    // are passed explicitly below. "2024-03-05" fails because the separator is "/", and "10"
    // because an hour alone is not a time.
    const struct { TDateTime (*fn)(const QString&, const TFormatSettings&); const char* text; const char* kind; } cases[] = {
        {StrToDate, "31/02/2024", "date"},
        {StrToDate, "2024-03-05", "date"},
        {StrToDate, "05/03", "date"},
        {StrToDate, "05/03/2024 10:00", "date"},
        {StrToTime, "25:00", "time"},
        {StrToTime, "10", "time"},
        {StrToDateTime, "05/03/2024 x", "date and time"},
        {StrToDateTime, "", "date and time"},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.text);
        try {
            c.fn(t, FormatSettings());
            // Reached just when the call did not throw; the loop then goes on to the next case.
            ADD_FAILURE() << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid %2").arg(t, QLatin1String(c.kind)));
        }
    }
    EXPECT_EQ(StrToDateDef(QStringLiteral("x"), 7.0), 7.0);
}

TEST_F(DateText, StrToDateTimeTakesDateTimeOrBoth)
{
    // The text holds no milliseconds, so the 45 of the constant are taken off. The tolerance of
    // 1e-9 days is about 0.09 ms, well below one millisecond.
    EXPECT_NEAR(StrToDateTime(QStringLiteral("05/03/2024 14:07:09")), afternoon - EncodeTime(0, 0, 0, 45), 1e-9);
    EXPECT_NEAR(StrToDateTime(QStringLiteral("05/03/2024 2:07 p. m.")), midnight + EncodeTime(14, 7, 0, 0), 1e-9);
    // A time without a date falls on day 0, so the result is just the fraction of the day.
    EXPECT_NEAR(StrToDateTime(QStringLiteral("14:07")), EncodeTime(14, 7, 0, 0), 1e-9);
    EXPECT_NEAR(StrToTime(QStringLiteral("12:30 AM")), EncodeTime(0, 30, 0, 0), 1e-9);
    EXPECT_NEAR(StrToTime(QStringLiteral("10:00:00,800")), EncodeTime(10, 0, 0, 800), 1e-9);
    // What the short date and long time formats write reads back.
    const TDateTime whole = midnight + EncodeTime(14, 7, 9, 0);
    EXPECT_NEAR(StrToDateTime(DateTimeToStr(whole)), whole, 1e-9);
}
