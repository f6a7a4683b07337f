/*
 * Checks the clock and the sleeper that code reaches through os::Now, os::Date, os::Time and
 * os::Sleeper. The system clock is held between two direct readings of the local time; the
 * replacements are installed for a scope or with SetClock and have to be gone again before their
 * objects die. Times are doubles counting days.
 */
#include "os/clock.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(OsClock, TheSystemClockTellsLocalTime)
{
    const double before = rtl::FromQDateTime(QDateTime::currentDateTime());
    const double now = os::Now();
    const double after = rtl::FromQDateTime(QDateTime::currentDateTime());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_EQ(os::Date(), rtl::DateOf(now));
}

TEST(OsClock, TheSystemClockStaysBetweenTwoReadingsOfTheLocalTimeAcrossASecond)
{
    // Until the second turns, and a few readings after it.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // Counts the readings made after the second has turned; the loop runs for up to about a second
    // before that.
    int after = 0;
    while (after < 50) {
        const double before = rtl::FromQDateTime(QDateTime::currentDateTime());
        const double now = os::Now();
        const double later = rtl::FromQDateTime(QDateTime::currentDateTime());
        ASSERT_LE(before, now);
        ASSERT_LE(now, later);
        if (QDateTime::currentSecsSinceEpoch() != start)
            ++after;
    }
}

TEST(OsClock, AnInstalledClockIsWhatEveryoneReads)
{
    const rtl::TDateTime t = rtl::EncodeDate(2024, 2, 29) + rtl::EncodeTime(23, 59, 0, 0);
    os::FixedClock fixed(t);
    {
        os::ScopedClock use(fixed);
        EXPECT_EQ(os::Now(), t);
        EXPECT_EQ(os::Date(), rtl::EncodeDate(2024, 2, 29));
        // The time is a fraction of a day beside a large day count, so rounding rules out an exact
        // comparison.
        EXPECT_NEAR(os::Time(), rtl::EncodeTime(23, 59, 0, 0), 1e-9);
        // One minute after 23:59 is midnight, and 2024 is a leap year, so 29 February turns into 1
        // March.
        fixed.AdvanceMs(60000);
        EXPECT_EQ(os::Date(), rtl::EncodeDate(2024, 3, 1));
    }
    EXPECT_NE(&os::Clock(), static_cast<os::IClock*>(&fixed));
    os::SetClock(&fixed);
    EXPECT_EQ(&os::Clock(), static_cast<os::IClock*>(&fixed));
    // Null brings the default clock back; without this the installed pointer would outlive the
    // local clock.
    os::SetClock(nullptr);
    EXPECT_NE(&os::Clock(), static_cast<os::IClock*>(&fixed));
}

TEST(OsSleeper, ARecordingSleeperCountsWaitsWithoutWaiting)
{
    os::FixedClock clock(100.0);
    // Given the clock, the sleeper moves it forward by each wait instead of waiting.
    os::RecordingSleeper rec(&clock);
    os::ScopedSleeper use(rec);
    os::ScopedClock useClock(clock);
    const auto start = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 3; ++i)
        os::Sleeper().Sleep(800);
    os::Sleeper().Sleep(5000);
    EXPECT_LT(QDateTime::currentMSecsSinceEpoch() - start, 1000);
    EXPECT_EQ(rec.Waits(), (std::vector<int>{800, 800, 800, 5000}));
    EXPECT_EQ(rec.TotalMs(), 7400);
    // 800 * 3 + 5000 = 7400 ms, about 0.0000856 of a day.
    EXPECT_NEAR(os::Now(), 100.0 + 7400 / rtl::MSecsPerDay, 1e-9);
}
