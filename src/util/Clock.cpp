/*
 * Supplies one shared system clock and turns time_t values into local or UTC date and time fields.
 * Today reads whichever Clock it is given, so a FixedClock makes it repeatable.
 */
#include "util/Clock.h"

namespace kivo {

namespace {

class SystemClockImpl final : public Clock {
public:
    std::time_t Now() const override { return std::time(nullptr); }
};

DateTime FromTm(const std::tm& tm)
{
    // std::tm counts years from 1900 and months from 0, so tm_year 107 with tm_mon 0 becomes 2007,
    // month 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace

const Clock& SystemClock()
{
    static const SystemClockImpl clock;
    return clock;
}

DateTime ToLocalTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return FromTm(tm);
}

DateTime ToUtc(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    return FromTm(tm);
}

CalendarDate Today(const Clock& clock)
{
    const DateTime now = ToLocalTime(clock.Now());
    CalendarDate today;
    today.year = now.year;
    today.month = now.month;
    today.day = now.day;
    return today;
}

} // namespace kivo
