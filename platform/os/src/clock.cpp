#include "os/clock.h"

#include <QDateTime>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>

namespace os {

namespace {

class SystemClock : public IClock {
public:
    // The local wall clock. Turning the system time into local time looks the
    // time zone up, which costs more than a progress window's whole item; the
    // zone's offset cannot change within a second, so it is looked up once a second.
    rtl::TDateTime Now() const override
    {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
        thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
        thread_local double cachedDays = 0;
        thread_local int cachedMsOfDay = 0;
        if (second != cachedSecond) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(second * 1000);
            const rtl::TDateTime start = rtl::FromQDateTime(local);
            if (start < 0)
                return rtl::FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms));
            cachedSecond = second;
            cachedDays = static_cast<double>(static_cast<qint64>(start));
            cachedMsOfDay = local.time().msecsSinceStartOfDay();
        }
        return cachedDays + (cachedMsOfDay + static_cast<int>(ms - second * 1000)) / rtl::MSecsPerDay;
    }
};

class SystemSleeper : public ISleeper {
public:
    void Sleep(int milliseconds) override
    {
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

IClock* g_clock = nullptr;
ISleeper* g_sleeper = nullptr;

} // namespace

IClock& Clock()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

IClock* SetClock(IClock* clock) { return std::exchange(g_clock, clock); }

ISleeper& Sleeper()
{
    static SystemSleeper system;
    return g_sleeper ? *g_sleeper : system;
}

ISleeper* SetSleeper(ISleeper* sleeper) { return std::exchange(g_sleeper, sleeper); }

rtl::TDateTime Now() { return Clock().Now(); }
rtl::TDateTime Date() { return rtl::DateOf(Now()); }
rtl::TDateTime Time() { return rtl::TimeOf(Now()); }

} // namespace os
