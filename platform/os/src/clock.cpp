#include "os/clock.h"

#include <QDateTime>
#include <chrono>
#include <thread>
#include <utility>

namespace os {

namespace {

class SystemClock : public IClock {
public:
    rtl::TDateTime Now() const override { return rtl::FromQDateTime(QDateTime::currentDateTime()); }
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
