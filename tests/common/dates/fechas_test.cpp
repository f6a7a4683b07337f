/*
 * Exercises the date helpers with tables of cases whose expected results are exact date values,
 * where the whole part counts days and the fraction is the time of day. Refused input is checked
 * by the text of the exception, which MessageOf turns into a value that can be compared. Most
 * tests only call functions on constants. The server date tests also need a settings file, so
 * their fixture points the path root at a temporary folder and clears it again afterwards. Many
 * cases pin down unusual results on purpose, such as leap years without a century rule and 16-bit
 * day counts that wrap.
 */
#include "UGnLibre.h"
#include "os/paths.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace UGnLibre;
using rtl::EncodeDate;
using rtl::EncodeTime;

namespace {

// Gives midnight of the day, so D(2024, 3, 5) + 0.5 is noon and adding a whole number moves by
// days.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// Used in failure messages only; milliseconds are shown so that two values on the same day can be
// told apart.
std::string Show(TDateTime dt)
{
    return rtl::ToQDateTime(dt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

// Runs the call and returns the text of the rtl::Exception it raises. A call that raises nothing
// yields the marker text, so one comparison fails both for a wrong message and for no error.
// Exceptions of other types pass through and fail the test.
template <typename Fn>
QString MessageOf(Fn fn)
{
    try {
        fn();
    } catch (const rtl::Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

const QString kDateEncode = QStringLiteral("Invalid argument to date encode");
const QString kTimeEncode = QStringLiteral("Invalid argument to time encode");
const QString kUnidad = QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");

} // namespace

TEST(Fechas, PartsAndBoundsOfADate)
{
    // The time of day is there to show that the month and year bounds below come back at midnight:
    // 14:07 on 5 March gives 1 March 00:00.
    const TDateTime dt = D(2024, 3, 5) + EncodeTime(14, 7, 0, 0);
    EXPECT_EQ(Year(dt), 2024);
    EXPECT_EQ(Month(dt), 3);
    EXPECT_EQ(Day(dt), 5);
    EXPECT_EQ(PrimerDiaDelMes(dt), D(2024, 3, 1));
    EXPECT_EQ(EneroPrimero(dt), D(2024, 1, 1));
    EXPECT_EQ(DiciembreUltimo(dt), D(2024, 12, 31));

    // Covers the first, a middle and the last day of a month, and February in leap and common
    // years. The last row carries a time of day, which must be dropped.
    const struct { TDateTime date; TDateTime last; } cases[] = {
        {D(2024, 2, 1), D(2024, 2, 29)},  {D(2024, 2, 15), D(2024, 2, 29)}, {D(2024, 2, 29), D(2024, 2, 29)},
        {D(2023, 1, 31), D(2023, 1, 31)}, {D(2023, 12, 15), D(2023, 12, 31)}, {D(2023, 2, 10), D(2023, 2, 28)},
        {dt, D(2024, 3, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UltimoDiaDelMes(c.date), c.last) << Show(c.date);
}

TEST(Fechas, LeapYearsHaveNoCenturyRule)
{
    // 1900 and 2100 count as leap years here although the calendar gives them no 29 February, so
    // EsBisiesto cannot tell whether that date exists.
    for (const int y : {2024, 2000, 1900, 2100})
        EXPECT_TRUE(EsBisiesto(y)) << y;
    for (const int y : {2023, 2022, 1901})
        EXPECT_FALSE(EsBisiesto(y)) << y;
}

TEST(Fechas, EncodeDateCMovesMonthsAndClampsDays)
{
    // Months outside 1 to 12 carry into the year, and the day is then cut to the length of the
    // month reached. Month 14 of 2023 is February 2024, so day 31 becomes 29. Month 0 is December
    // of the year before, and -12 is December two years before.
    const struct { int y, m, d; TDateTime expected; } cases[] = {
        {2023, 14, 31, D(2024, 2, 29)}, {2024, 0, 15, D(2023, 12, 15)}, {2023, 4, 31, D(2023, 4, 30)},
        {2023, 13, 1, D(2024, 1, 1)},   {2023, -1, 10, D(2022, 11, 10)}, {2023, 2, 30, D(2023, 2, 28)},
        {2023, 25, 5, D(2025, 1, 5)},   {2023, -12, 5, D(2021, 12, 5)},  {2023, 1, 31, D(2023, 1, 31)},
        // Century years: February ends where the calendar ends it.
        {2100, 2, 31, D(2100, 2, 28)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeDateC(c.y, c.m, c.d), c.expected) << c.y << "/" << c.m << "/" << c.d;

    // Cutting the day applies only to days from 1 to 31. 32, 0 and -1 are refused, even in a month
    // of 31 days.
    for (const auto& bad : {std::array{2023, 1, 32}, std::array{2023, 1, 0}, std::array{2023, 2, -1}})
        EXPECT_EQ(MessageOf([&] { EncodeDateC(bad[0], bad[1], bad[2]); }), kDateEncode) << bad[1] << "/" << bad[2];
}

TEST(Fechas, SumaAFechaByUnit)
{
    const TDateTime noon = D(2024, 3, 5) + 0.5;
    // Unit letters work in both cases: d for days, s for weeks, m for months, and a or y for
    // years. The adjust flag adds one day to the finished result: 31 March plus a month is cut to
    // 30 April, and adjusted it becomes 1 May. Likewise 5 March 2024 less a week is 27 February,
    // adjusted to the 28th.
    const struct { int amount; char unit; TDateTime date; bool adjust; TDateTime expected; } cases[] = {
        {1, 'm', D(2023, 3, 31), false, D(2023, 4, 30)},
        {1, 'm', D(2023, 3, 31), true, D(2023, 5, 1)},
        {1, 'M', D(2023, 1, 31), false, D(2023, 2, 28)},
        {3, 'M', D(2023, 11, 15), false, D(2024, 2, 15)},
        {-1, 'M', D(2024, 3, 31), false, D(2024, 2, 29)},
        {1, 'Y', D(2024, 2, 29), false, D(2025, 2, 28)},
        {1, 'a', D(2023, 1, 31), false, D(2024, 1, 31)},
        {2, 's', D(2024, 3, 5), false, D(2024, 3, 19)},
        {-1, 'S', D(2024, 3, 5), true, D(2024, 2, 28)},
        {10, 'd', D(2024, 2, 25), false, D(2024, 3, 6)},
        // Days and weeks keep the time of day; years and months give midnight.
        {2, 'D', noon, false, noon + 2},
        {1, 'S', noon, false, noon + 7},
        {1, 'M', noon, false, D(2024, 4, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SumaAFecha(c.amount, QLatin1Char(c.unit), c.date, c.adjust), c.expected)
            << c.amount << c.unit << " to " << Show(c.date) << (c.adjust ? " adjusted" : "");

    // Hours are no date unit, so 'H' is refused like an unknown letter, and the commercial variant
    // gives the same message.
    for (const char unit : {'X', 'H', ' '}) {
        EXPECT_EQ(MessageOf([&] { SumaAFecha(1, QLatin1Char(unit), noon, false); }), kUnidad) << unit;
        EXPECT_EQ(MessageOf([&] { SumaAFechaComerc(1, QLatin1Char(unit), noon, false, QLatin1Char('C')); }), kUnidad);
    }
}

TEST(Fechas, CommercialDaysSkipEveryThirtyFirst)
{
    // With calendar 'C' a 31st that is passed or reached does not count, so the result moves one
    // day further: 28 March plus 5 is 2 April, and becomes 3 April. Months are added as in
    // SumaAFecha.
    const struct { int amount; char unit; TDateTime date; bool adjust; char calendar; TDateTime expected; } cases[] = {
        {1, 'D', D(2024, 1, 30), false, 'C', D(2024, 2, 1)},
        {5, 'd', D(2023, 3, 28), false, 'C', D(2023, 4, 3)},
        {5, 'D', D(2023, 3, 27), true, 'C', D(2023, 4, 3)},
        {40, 'D', D(2023, 7, 1), false, 'C', D(2023, 8, 11)},  // covers 31 July
        {5, 'D', D(2023, 3, 28), false, 'A', D(2023, 4, 2)},
        {5, 'D', D(2023, 3, 28), false, 'c', D(2023, 4, 2)},    // the calendar letter is upper case only
        {-5, 'D', D(2023, 4, 5), false, 'C', D(2023, 3, 31)},   // counting back adds plain days
        {1, 'M', D(2023, 1, 31), false, 'C', D(2023, 2, 28)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SumaAFechaComerc(c.amount, QLatin1Char(c.unit), c.date, c.adjust, QLatin1Char(c.calendar)), c.expected)
            << c.amount << c.unit << " to " << Show(c.date) << " calendar " << c.calendar;
}

TEST(Fechas, CommercialMonthEnds)
{
    // The end rule turns a 31st and the last day of February into 30; the start rule changes only
    // a 31st. February 2100 ends on the 28th, so that day becomes 30, while 28 February 2024
    // stays.
    const struct { uint16_t y, m, d, end, start; } cases[] = {
        // year, month, day, after ValidarLimFecCalCom, after ValidarLimFecCalComInic
        {2024, 2, 29, 30, 29}, {2023, 2, 28, 30, 28}, {2024, 2, 28, 28, 28}, {2023, 4, 30, 30, 30},
        {2023, 1, 31, 30, 30}, {2023, 3, 15, 15, 15}, {2100, 2, 28, 30, 28},
        // Every year the calendar does not set apart follows the leap test alone,
        // also those it has no dates for.
        {2000, 2, 29, 30, 29}, {2000, 2, 28, 28, 28}, {0, 2, 29, 30, 29}, {0, 2, 28, 28, 28},
        {10004, 2, 29, 30, 29}, {12000, 2, 29, 30, 29},
    };
    for (const auto& c : cases) {
        uint16_t y = c.y, m = c.m, d = c.d;
        ValidarLimFecCalCom(y, m, d);
        EXPECT_EQ(d, c.end) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        // The first call changes the day in place, so it is set back before the start rule is
        // tried; year and month were just shown to be untouched.
        d = c.d;
        ValidarLimFecCalComInic(y, m, d);
        EXPECT_EQ(d, c.start) << c.y << "/" << c.m << "/" << c.d;
    }
}

TEST(Fechas, DaysBetweenInBothCalendars)
{
    // Both ends count. In "C" months have 30 days, so 31 January to 28 February 2023 runs from day
    // 30 to day 30 of the next month: 30 + 1 = 31. In "A" a reversed range gives 31 from DiasEntre
    // but -30 + 1 = -29 from DiasEntreConsol. The two also differ across years, 360 against 362,
    // so one cannot replace the other. Types are case-sensitive, and an unknown one gives 0.
    const struct { TDateTime from, to; const char* type; int entre, consol; } cases[] = {
        {D(2023, 1, 1), D(2023, 12, 31), "C", 360, 360},
        {D(2023, 2, 1), D(2023, 2, 28), "C", 30, 30},
        {D(2024, 2, 1), D(2024, 2, 28), "C", 28, 28},
        {D(2023, 1, 31), D(2023, 2, 28), "C", 31, 31},
        {D(2023, 2, 28), D(2023, 3, 31), "C", 33, 33},
        {D(2023, 2, 28), D(2024, 2, 28), "C", 360, 362},
        {D(2024, 2, 29), D(2025, 2, 27), "C", 360, 361},
        {D(2023, 1, 15), D(2023, 1, 14), "C", 0, 0},
        {D(2023, 1, 1), D(2023, 1, 31), "A", 31, 31},
        {D(2023, 1, 31), D(2023, 1, 1), "A", 31, -29},
        {D(2023, 1, 1), D(2023, 1, 1) + 0.75, "A", 1, 1},
        {D(2023, 1, 2), D(2023, 1, 1) + 0.25, "A", 1, 0},
        {D(2023, 1, 1), D(2023, 1, 31), "Actual", 31, 31},
        {D(2023, 1, 1), D(2023, 1, 31), "a", 0, 0},
        {D(2023, 1, 1), D(2023, 1, 31), "", 0, 0},
        {D(2023, 1, 1), D(2023, 1, 31), "X", 0, 0},
        // Counts are 16-bit: a hundred commercial years wrap.
        {D(2000, 1, 1), D(2099, 12, 31), "C", 36000 - 65536, 36000 - 65536},
    };
    for (const auto& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        EXPECT_EQ(DiasEntre(c.from, c.to, type), c.entre) << Show(c.from) << " to " << Show(c.to) << " " << c.type;
        EXPECT_EQ(DiasEntreConsol(c.from, c.to, type), c.consol) << Show(c.from) << " to " << Show(c.to) << " " << c.type;
    }
}

TEST(Fechas, SumaATiempoCarriesUpwards)
{
    // Overflow moves into the next larger field: 800 ms plus 500 ms is 1 s and 300 ms. The result
    // is a time alone, so the date in the 'h' row is lost. An unknown unit returns the time
    // unchanged, where SumaAFecha would raise.
    const struct { int amount; char unit; TDateTime time; TDateTime expected; } cases[] = {
        {90, 'M', EncodeTime(10, 45, 0, 0), EncodeTime(12, 15, 0, 0)},
        {500, 'l', EncodeTime(10, 0, 0, 800), EncodeTime(10, 0, 1, 300)},
        {3661, 's', EncodeTime(10, 0, 0, 0), EncodeTime(11, 1, 1, 0)},
        {2, 'h', D(2024, 3, 5) + EncodeTime(9, 30, 0, 0), EncodeTime(11, 30, 0, 0)},
        {5, 'X', EncodeTime(10, 0, 0, 0), EncodeTime(10, 0, 0, 0)},
    };
    // Times are binary fractions of a day, so they are compared within 1e-10 of a day, less than 9
    // microseconds.
    for (const auto& c : cases)
        EXPECT_NEAR(SumaATiempo(c.amount, QLatin1Char(c.unit), c.time), c.expected, 1e-10) << c.amount << c.unit;

    // Hours do not roll over into a next day: 23 + 1 gives hour 24, which the time encoder
    // refuses.
    EXPECT_EQ(MessageOf([] { SumaATiempo(1, QLatin1Char('H'), EncodeTime(23, 0, 0, 0)); }), kTimeEncode);
    EXPECT_EQ(MessageOf([] { SumaATiempo(60, QLatin1Char('M'), EncodeTime(23, 30, 0, 0)); }), kTimeEncode);
    // The fields are unsigned: going below zero wraps far past midnight.
    EXPECT_EQ(MessageOf([] { SumaATiempo(-10, QLatin1Char('M'), EncodeTime(10, 5, 0, 0)); }), kTimeEncode);
}

TEST(Fechas, TimeEllapsedText)
{
    const TDateTime start = D(2024, 3, 5) + EncodeTime(8, 0, 0, 0);
    // Fractions of a second are cut, not rounded: 59.999 s shows as 59S. Days are not limited to
    // one digit, and no field is padded with zeros.
    const struct { TDateTime end; const char* text; } cases[] = {
        {start + 1 + EncodeTime(2, 3, 4, 500), "1D:2H:3M:4S."},
        {start, "0D:0H:0M:0S."},
        {start + EncodeTime(0, 0, 59, 999), "0D:0H:0M:59S."},
        {start + 12 + EncodeTime(13, 0, 0, 0), "12D:13H:0M:0S."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeEllapsed(start, c.end), QString::fromLatin1(c.text));
}

TEST(Fechas, FormatearFechaLowersThePattern)
{
    // The month name and the separators come from shared format settings, so they are reset before
    // anything is formatted.
    rtl::ResetFormatSettings();
    const TDateTime dt = D(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    // The whole pattern is lowered, quoted text included, which is why 'DE' comes out as "de".
    // Minutes need NN, because MM means the month.
    EXPECT_EQ(FormatearFecha(dt, QStringLiteral("DD/MM/YYYY")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormatearFecha(dt, QStringLiteral("dd 'DE' MMMM")), QStringLiteral("05 de marzo"));
    EXPECT_EQ(FormatearFecha(dt, QStringLiteral("HH:NN")), QStringLiteral("14:07"));
}

TEST(Fechas, NombreMesFullOnlyForUpperCaseC)
{
    // Any letter other than an upper case C gives the first three letters. Months outside 1 to 12
    // give an empty text, not an error.
    const struct { int month; char kind; const char* name; } cases[] = {
        {9, 'C', "SEPTIEMBRE"}, {9, 'c', "SEP"}, {1, 'C', "ENERO"}, {1, 'X', "ENE"},
        {12, 'C', "DICIEMBRE"}, {8, 'A', "AGO"}, {13, 'C', ""}, {0, 'C', ""}, {-1, 'x', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NombreMes(c.month, QLatin1Char(c.kind)), QString::fromLatin1(c.name)) << c.month << c.kind;
}

namespace {
// The suite's settings file under a private root; its folder and name spelled
// in other letter cases than the code asks for.
class ServerDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::SetRoot(root.path());
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/VERSION")));
    }
    // The root is shared by the whole process, and the temporary folder goes away with the
    // fixture, so later tests must not keep pointing at it.
    void TearDown() override { os::SetRoot(QString()); }
    void Settings(const QByteArray& text)
    {
        // Opening for writing alone empties the file, so a second call replaces the settings. The
        // file closes at the end of the function, which puts the bytes on disk before the code
        // under test reads them.
        QFile f(root.path() + QStringLiteral("/VERSION/textos.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir root;
};
const QString kSinFormato = QStringLiteral("No se ha configurado un formato para fecha de servidor");
} // namespace

TEST_F(ServerDate, FormatComesFromTheSettingsFile)
{
    Settings("[VERSION]\r\nMSSQL=S\r\n[formatofechaservidor]\r\nformato=yyyy-mm-dd\r\n");
    EXPECT_EQ(FechaServidor(D(2024, 3, 5) + 0.5), QStringLiteral("2024-03-05"));
    // The second text takes effect within the same test, so the format is read again on each call.
    // Blanks around the equals sign and the quotes around the value are not part of the format.
    Settings("[FormatoFechaServidor]\r\nFormato = \"dd.mm.yyyy hh:nn:ss\"\r\n");
    EXPECT_EQ(FechaServidor(D(2024, 3, 5) + 0.5), QStringLiteral("05.03.2024 12:00:00"));
}

TEST_F(ServerDate, NoFormatFails)
{
    // No settings file exists yet at this point; the second half has the file and key but an empty
    // value. Both end in the same message.
    EXPECT_EQ(MessageOf([] { FechaServidor(D(2024, 3, 5)); }), kSinFormato);
    Settings("[FormatoFechaServidor]\r\nFormato=\r\n");
    EXPECT_EQ(MessageOf([] { FechaServidor(D(2024, 3, 5)); }), kSinFormato);
}
