#pragma once

#include <cstdint>

namespace kivo {

/// A day of the calendar, stepped one day at a time by trial construction.
///
/// The fields are public and may be set directly (a date read digit by digit
/// from a file); such a value is tested only by IsValid. The null date
/// (0, 0, 0) is what the stepping operations return for an invalid start.
struct CalendarDate {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;

    CalendarDate() = default;
    /// Applies the two-digit-year rule: 25..99 become 1925..1999, below 25
    /// (negative included) 2000 + year; 100 and above stay. No validity test.
    CalendarDate(std::int32_t day, std::int32_t month, std::int32_t year);

    bool IsValid() const;
    CalendarDate NextDay() const;
    CalendarDate PreviousDay() const;
    CalendarDate AddDays(std::int32_t n) const;
    CalendarDate SubtractDays(std::int32_t n) const;
    /// Replaces the date by AddDays(n) and returns a copy of the new value.
    CalendarDate Advance(std::int32_t n);
    /// year * 10000 + month * 100 + day, or -1 for an invalid date.
    std::int32_t AsNumber() const;

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

} // namespace kivo
