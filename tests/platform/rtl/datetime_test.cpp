/*
 * Checks the date value itself: a double whose whole part counts days from 30 December 1899 and
 * whose fraction is the time of day. Encoding, decoding and the QDateTime conversions are compared
 * with known days, and invalid parts must raise EConvertError.
 */
#include "rtl/datetime.h"
#include "rtl/exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {
struct Ymd { uint16_t y, m, d; };
Ymd Decode(TDateTime dt)
{
    Ymd r{};
    DecodeDate(dt, r.y, r.m, r.d);
    return r;
}
} // namespace

TEST(DateCore, DayZeroIsThirtiethOfDecember1899)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // 31 December 1899 is day 1, which makes New Year 1900 day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356.0);
    const Ymd d = Decode(0.0);
    EXPECT_EQ(d.y, 1899);
    EXPECT_EQ(d.m, 12);
    EXPECT_EQ(d.d, 30);
}

TEST(DateCore, AddingOneAddsADayAcrossMonthAndYearEnds)
{
    // 2024 is a leap year and 2023 is not, so 28 February is followed by the 29th in one and by 1
    // March in the other.
    struct Case { int y, m, d; Ymd next; } cases[] = {
        {2024, 2, 28, {2024, 2, 29}},
        {2024, 2, 29, {2024, 3, 1}},
        {2023, 2, 28, {2023, 3, 1}},
        {2023, 12, 31, {2024, 1, 1}},
    };
    for (const Case& c : cases) {
        const Ymd n = Decode(EncodeDate(c.y, c.m, c.d) + 1.0);
        EXPECT_EQ(n.y, c.next.y) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(n.m, c.next.m);
        EXPECT_EQ(n.d, c.next.d);
    }
}

TEST(DateCore, QDateTimeRoundTripKeepsDateAndTime)
{
    // The last value is one second past midnight on day 2, since 1/86400 is about 0.000011574. The
    // negative one covers dates before day 0.
    for (const double dt : {45356.75, 45356.0, 0.5, -1.25, 2.000011574074074}) {
        const QDateTime q = ToQDateTime(dt);
        EXPECT_NEAR(FromQDateTime(q), dt, 1e-9) << dt;
    }
    // 0.75 of a day is 18 hours.
    EXPECT_EQ(ToQDateTime(45356.75), QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
    // Before day 0 the fraction still counts forward from midnight.
    EXPECT_EQ(ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

TEST(DateCore, DateOfAndTimeOfSplitTheValue)
{
    const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    EXPECT_EQ(DateOf(dt), 45356.0);
    uint16_t h, n, s, ms;
    DecodeTime(TimeOf(dt), h, n, s, ms);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(s, 9);
    EXPECT_EQ(ms, 45);
}

TEST(DateCore, EncodingRefusesImpossibleValues)
{
    // Covers a 29 February outside a leap year, month 13, a 31st in a 30-day month and year 0. The
    // values must be refused, not carried into the next month.
    for (const auto& ymd : {std::array{2023, 2, 29}, std::array{2024, 13, 1}, std::array{2024, 4, 31}, std::array{0, 1, 1}}) {
        try {
            EncodeDate(ymd[0], ymd[1], ymd[2]);
            ADD_FAILURE() << ymd[0] << "-" << ymd[1] << "-" << ymd[2];
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to date encode"));
        }
    }
    try {
        EncodeTime(24, 0, 0, 0);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to time encode"));
    }
}
