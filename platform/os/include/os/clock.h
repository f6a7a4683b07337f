#pragma once
// The current time and waits go through replaceable objects, so tests fix the
// clock and count the pauses (800 ms between mails, 5 s between retries) without
// waiting.
#include <cmath>
#include <type_traits>
#include <vector>
#include "rtl/datetime.h"

namespace os {

class IClock {
public:
    virtual ~IClock() = default;
    virtual rtl::TDateTime Now() const = 0;  // local time
};

class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void Sleep(int milliseconds) = 0;
};

// The installed clock and sleeper; the system ones unless a test set others.
// Setting returns the one installed before (nullptr: the system one); passing
// nullptr puts the system one back. The caller keeps ownership.
IClock& Clock();
IClock* SetClock(IClock* clock);
ISleeper& Sleeper();
ISleeper* SetSleeper(ISleeper* sleeper);

rtl::TDateTime Now();
rtl::TDateTime Date();  // today at midnight
rtl::TDateTime Time();  // the time of day

// A clock that tells the time it is given.
class FixedClock : public IClock {
public:
    explicit FixedClock(rtl::TDateTime now = 0) : m_now(now) {}
    rtl::TDateTime Now() const override { return m_now; }
    void Set(rtl::TDateTime now) { m_now = now; }
    // Counted in whole milliseconds so that 23:59 plus one minute is midnight exactly.
    void AdvanceMs(long long milliseconds)
    {
        const long long ms = static_cast<long long>(std::llround(m_now * rtl::MSecsPerDay)) + milliseconds;
        m_now = static_cast<double>(ms) / rtl::MSecsPerDay;
    }

private:
    rtl::TDateTime m_now;
};

// Records every wait instead of waiting; moves a fixed clock on when given one.
class RecordingSleeper : public ISleeper {
public:
    explicit RecordingSleeper(FixedClock* clock = nullptr) : m_clock(clock) {}
    void Sleep(int milliseconds) override
    {
        m_waits.push_back(milliseconds);
        if (m_clock)
            m_clock->AdvanceMs(milliseconds);
    }
    const std::vector<int>& Waits() const { return m_waits; }
    long long TotalMs() const
    {
        long long total = 0;
        for (int w : m_waits)
            total += w;
        return total;
    }

private:
    FixedClock* m_clock;
    std::vector<int> m_waits;
};

// Installs a clock or sleeper for one scope and puts the previous one back.
template <typename Service>
class ScopedService {
public:
    explicit ScopedService(Service& service) : m_previous(Install(&service)) {}
    ~ScopedService() { Install(m_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    static Service* Install(Service* s)
    {
        if constexpr (std::is_same_v<Service, IClock>)
            return SetClock(s);
        else
            return SetSleeper(s);
    }
    Service* m_previous;
};
using ScopedClock = ScopedService<IClock>;
using ScopedSleeper = ScopedService<ISleeper>;

} // namespace os
