/*
 * Steps dates by trial: NextDay and PreviousDay build candidate dates and keep the first that
 * IsValid accepts, and AddDays and SubtractDays repeat those steps n times. An invalid start
 * yields the null date at every level.
 */
#include "util/CalendarDate.h"

namespace kivo {

namespace {

// Every fourth year is a leap year, with no century exception: the program
// has always counted 1900 and 2100 as leap years, and stored dates rely on it.
bool IsLeapYear(std::int32_t year)
{
    return year % 4 == 0;
}

} // namespace

CalendarDate::CalendarDate(std::int32_t d, std::int32_t m, std::int32_t y) : month(m), day(d)
{
    // Example: (1, 1, 24) becomes 1 January 2024, and (1, 1, 25) becomes 1 January 1925.
    if (y < 100)
        y += (y >= 25) ? 1900 : 2000;
    year = y;
}

bool CalendarDate::IsValid() const
{
    if (year < 0)
        return false;
    if (month > 12 || month < 1)
        return false;
    if (day > 31 || day < 1)
        return false;
    if (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 || month == 11))
        return false;
    if (day == 30 && month == 2)
        return false;
    if (day == 29 && month == 2 && !IsLeapYear(year))
        return false;
    return true;
}

CalendarDate CalendarDate::NextDay() const
{
    if (!IsValid())
        return {};
    // Example: 28 Feb 2023 fails as 29 Feb, so the next try gives 1 Mar 2023; 31 Dec fails both
    // tries and falls through to 1 Jan of the next year.
    if (CalendarDate next(day + 1, month, year); next.IsValid())
        return next;
    if (CalendarDate next(1, month + 1, year); next.IsValid())
        return next;
    return CalendarDate(1, 1, year + 1);
}

CalendarDate CalendarDate::PreviousDay() const
{
    if (!IsValid())
        return {};
    if (CalendarDate previous(day - 1, month, year); previous.IsValid())
        return previous;
    // Trying 31 down to 28 makes the first valid candidate the last day of the previous month; in
    // January, month - 1 is 0, every try fails, and the year rolls back.
    for (std::int32_t lastDay = 31; lastDay >= 28; --lastDay) {
        if (CalendarDate previous(lastDay, month - 1, year); previous.IsValid())
            return previous;
    }
    return CalendarDate(31, 12, year - 1);
}

CalendarDate CalendarDate::AddDays(std::int32_t n) const
{
    if (!IsValid())
        return {};
    if (n < 0)
        return SubtractDays(-n);
    CalendarDate date = *this;
    for (std::int32_t i = 0; i < n; ++i)
        date = date.NextDay();
    return date;
}

CalendarDate CalendarDate::SubtractDays(std::int32_t n) const
{
    if (!IsValid())
        return {};
    if (n < 0)
        return AddDays(-n);
    CalendarDate date = *this;
    for (std::int32_t i = 0; i < n; ++i)
        date = date.PreviousDay();
    return date;
}

CalendarDate CalendarDate::Advance(std::int32_t n)
{
    *this = AddDays(n);
    return *this;
}

std::int32_t CalendarDate::AsNumber() const
{
    if (!IsValid())
        return -1;
    // Example: 5 March 2024 gives 20240305, so a later date always gives a larger number.
    return year * 10000 + month * 100 + day;
}

} // namespace kivo
