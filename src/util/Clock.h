#pragma once

#include <ctime>

#include "util/CalendarDate.h"

namespace kivo {

/// Broken-down time of day, in local time unless a function says otherwise.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// The clock every operation reads (check times, archive names, today's date
/// for the weekly update check, certificate and CRL dates). Tests set their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t Now() const = 0;
};

/// The system's clock.
const Clock& SystemClock();

/// A clock that stands still at a time the caller sets.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::time_t now) : m_now(now) {}
    std::time_t Now() const override { return m_now; }
    void Set(std::time_t now) { m_now = now; }

private:
    std::time_t m_now;
};

DateTime ToLocalTime(std::time_t t);
DateTime ToUtc(std::time_t t);
/// Today's date on the local calendar.
CalendarDate Today(const Clock& clock);

} // namespace kivo
