#pragma once
// Wall-clock time in UTC ticks (100 ns since 0001-01-01 00:00:00) and the real (unscaled) clock.
// Both are injectable so tests can set the time.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

using Ticks = std::int64_t;
constexpr Ticks kTicksPerSecond = 10'000'000;
constexpr Ticks kTicksPerMillisecond = 10'000;
constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;
constexpr Ticks kTicksPerHour = 60 * kTicksPerMinute;
constexpr Ticks kTicksPerDay = 24 * kTicksPerHour;
// Ticks of 1970-01-01 00:00:00 UTC.
constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000;
constexpr Ticks kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999

struct CivilTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    Ticks subSecondTicks = 0;
    int dayOfWeek = 1; // 0 = Sunday
    int dayOfYear = 1;
};

namespace calendar {
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Returns -1 when the fields are out of range.
Ticks FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
CivilTime ToCivil(Ticks t);
// Midnight at the start of the day holding t.
inline Ticks Date(Ticks t) { return t - (t % kTicksPerDay + kTicksPerDay) % kTicksPerDay; }
Ticks AddDays(Ticks t, double days);
Ticks AddSeconds(Ticks t, double seconds);
inline double TotalSeconds(Ticks span) { return static_cast<double>(span) / kTicksPerSecond; }
inline Ticks FromUnixSeconds(double s) { return kUnixEpochTicks + static_cast<Ticks>(s * kTicksPerSecond); }
// "2026-12-23T08:30:00Z"
std::string ToIso8601(Ticks t);
} // namespace calendar

class UtcClock {
public:
    virtual ~UtcClock() = default;
    virtual Ticks Now() const = 0;
};

class SystemUtcClock final : public UtcClock {
public:
    Ticks Now() const override;
};

class ManualUtcClock final : public UtcClock {
public:
    explicit ManualUtcClock(Ticks start = calendar::FromCivil(2026, 1, 1)) : now_(start) {}
    Ticks Now() const override { return now_; }
    void Set(Ticks t) { now_ = t; }
    void Advance(Ticks dt) { now_ += dt; }
    void AdvanceSeconds(double s) { now_ += static_cast<Ticks>(s * kTicksPerSecond); }

private:
    Ticks now_;
};

// The process-wide UTC clock the game reads; a system clock unless a test installs its own.
UtcClock& Utc();
inline Ticks UtcNow() { return Utc().Now(); }
// Installs `clock` (not owned; nullptr restores the system clock).
void SetUtcClock(UtcClock* clock);

class RealClock {
public:
    virtual ~RealClock() = default;
    // Seconds since an arbitrary start, monotonic.
    virtual double Seconds() const = 0;
};

class SteadyRealClock final : public RealClock {
public:
    SteadyRealClock();
    double Seconds() const override;

private:
    std::int64_t startNs_;
};

class ManualRealClock final : public RealClock {
public:
    double Seconds() const override { return now_; }
    void Advance(double s) { now_ += s; }

private:
    double now_ = 0;
};

// Installs a UTC clock for the lifetime of the guard; for tests.
class ScopedUtcClock {
public:
    explicit ScopedUtcClock(UtcClock& c) { SetUtcClock(&c); }
    ~ScopedUtcClock() { SetUtcClock(nullptr); }
    ScopedUtcClock(const ScopedUtcClock&) = delete;
    ScopedUtcClock& operator=(const ScopedUtcClock&) = delete;
};

} // namespace engine
