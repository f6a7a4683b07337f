/*
 * Converts between day numbers held as floating point and calendar dates and times. The whole part
 * counts days from kEpoch, and the size of the fraction is the time of day, also for negative
 * values. Conversions that need a clock time go through TimeMsecs, so they round alike.
 */
#include "rtl/datetime.h"
#include "rtl/exceptions.h"

#include <cmath>

namespace rtl {

namespace {
// Day 0, so 1 January 1900 is day 2.
const QDate kEpoch(1899, 12, 30);
}

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    // isValid rejects days such as 30 February; the year test is separate because QDate accepts
    // years outside 1 to 9999.
    if (year < 1 || year > 9999 || !d.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return static_cast<double>(kEpoch.daysTo(d));
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // 06:00 gives 0.25.
    return (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / MSecsPerDay;
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }

// The sign is dropped because -1.25 means day -1 at 06:00, not a time before midnight.
TDateTime TimeOf(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

QDate ToQDate(TDateTime dt) { return kEpoch.addDays(static_cast<qint64>(std::trunc(dt))); }

namespace {
// Milliseconds of the time of day, rounded as the platform rounds them.
qint64 TimeMsecs(TDateTime dt)
{
    qint64 ms = std::llround(TimeOf(dt) * MSecsPerDay);
    // Rounding can reach a full day just before midnight; stopping at the last millisecond keeps
    // the time on the date ToQDate reports.
    if (ms >= static_cast<qint64>(MSecsPerDay))
        ms = static_cast<qint64>(MSecsPerDay) - 1;
    return ms;
}
} // namespace

QDateTime ToQDateTime(TDateTime dt)
{
    return QDateTime(ToQDate(dt), QTime::fromMSecsSinceStartOfDay(static_cast<int>(TimeMsecs(dt))));
}

TDateTime FromQDate(const QDate& d) { return static_cast<double>(kEpoch.daysTo(d)); }

TDateTime FromQDateTime(const QDateTime& dt)
{
    const double days = static_cast<double>(kEpoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / MSecsPerDay;
    // Before day 0 the fraction still counts forward from midnight, so its sign follows the day.
    return days < 0 ? days - frac : days + frac;
}

void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day)
{
    const QDate d = ToQDate(dt);
    year = static_cast<uint16_t>(d.year());
    month = static_cast<uint16_t>(d.month());
    day = static_cast<uint16_t>(d.day());
}

void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec)
{
    qint64 ms = TimeMsecs(dt);
    hour = static_cast<uint16_t>(ms / 3600000);
    ms %= 3600000;
    min = static_cast<uint16_t>(ms / 60000);
    ms %= 60000;
    sec = static_cast<uint16_t>(ms / 1000);
    msec = static_cast<uint16_t>(ms % 1000);
}

} // namespace rtl
