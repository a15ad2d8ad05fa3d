/*
 * Converts between tick counts and calendar dates, and supplies the wall clock and the steady
 * clock. Both conversions go through a day number and count years from March, so that the leap day
 * falls at the end of a year. The wall clock is read through a replaceable process-wide pointer,
 * while the steady clock measures from its own construction.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace engine {
namespace calendar {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

namespace {
// Days since 0001-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm, shifted epoch).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since March 1: March 1 itself gives 0 and January 1 gives 1532 / 5 = 306. The -3 wraps
    // in unsigned arithmetic and the sum wraps back.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysFrom1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysFrom1970 + 719162; // 0001-01-01 is 719162 days before 1970-01-01
}
} // namespace

Ticks FromCivil(int year, int month, int day, int hour, int minute, int second) {
    // A valid date never gives a negative count, as 0001-01-01 is 0, so -1 is unambiguous.
    // February 29 of a common year is refused here too.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return -1;
    Ticks days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond;
}

CivilTime ToCivil(Ticks t) {
    CivilTime c;
    Ticks days = t / kTicksPerDay;
    Ticks rem = t % kTicksPerDay;
    // Division truncates toward zero, so times before year 1 need a borrow: t = -1 becomes day -1
    // with one tick less than a full day remaining.
    if (rem < 0) { rem += kTicksPerDay; --days; }
    // Inverse of DaysFromCivil.
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day count before dividing by 365; the last term keeps the
    // final day of the 400-year era in year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March = 0: mp = 9 is December, and mp = 10 is January, which moves the year on
    // by one below.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    c.year = static_cast<int>(y);
    c.month = static_cast<int>(m);
    c.day = static_cast<int>(d);
    c.hour = static_cast<int>(rem / kTicksPerHour);
    c.minute = static_cast<int>(rem / kTicksPerMinute % 60);
    c.second = static_cast<int>(rem / kTicksPerSecond % 60);
    c.subSecondTicks = rem % kTicksPerSecond;
    // The second modulo keeps the result in 0..6 for negative days.
    c.dayOfWeek = static_cast<int>(((days + 1) % 7 + 7) % 7); // 0001-01-01 was a Monday
    c.dayOfYear = static_cast<int>(days - DaysFromCivil(c.year, 1, 1) + 1);
    return c;
}

// Rounds to the nearest tick, so a fraction such as 0.1 does not lose one to truncation.
Ticks AddDays(Ticks t, double days) { return t + static_cast<Ticks>(std::llround(days * kTicksPerDay)); }
Ticks AddSeconds(Ticks t, double s) { return t + static_cast<Ticks>(std::llround(s * kTicksPerSecond)); }

// Fractions of a second are dropped, not rounded.
std::string ToIso8601(Ticks t) {
    CivilTime c = ToCivil(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return buf;
}

} // namespace calendar

Ticks SystemUtcClock::Now() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // One tick is 100 ns; the remainder is cut off.
    return kUnixEpochTicks + ns / 100;
}

namespace {
SystemUtcClock g_systemUtc;
// A plain pointer without a lock: swap clocks only while no other thread reads the time, and keep
// an installed clock alive until it is replaced.
UtcClock* g_utc = &g_systemUtc;

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

UtcClock& Utc() { return *g_utc; }
void SetUtcClock(UtcClock* clock) { g_utc = clock ? clock : &g_systemUtc; }

SteadyRealClock::SteadyRealClock() : startNs_(SteadyNs()) {}
// Subtracting as integers first keeps the nanoseconds that a large absolute count would lose in a
// double.
double SteadyRealClock::Seconds() const { return static_cast<double>(SteadyNs() - startNs_) * 1e-9; }

} // namespace engine
