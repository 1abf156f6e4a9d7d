/*
 * Table tests for CalendarDate. They check which day, month and year combinations are valid, how
 * the constructor maps two-digit years, and stepping forward and back across month, year and
 * leap-day boundaries. They also check that Advance changes the date in place and that AsNumber
 * gives a sortable YYYYMMDD value. Invalid dates step and advance to the null CalendarDate().
 */
#include <gtest/gtest.h>

#include "util/CalendarDate.h"

namespace kivo {
namespace {

// Sets the fields directly, bypassing the constructor's two-digit-year rule, so years such as 0,
// -1 or 5 are stored as given.
CalendarDate Direct(int day, int month, int year)
{
    CalendarDate date;
    date.day = day;
    date.month = month;
    date.year = year;
    return date;
}

// 1900 and 2100 are accepted, so every year divisible by four counts as a leap year here. Year 0
// is valid, but -1 and the default-constructed date are not.
TEST(CalendarDate, Validity)
{
    struct Case {
        CalendarDate date;
        bool valid;
    } cases[] = {
        {{29, 2, 2008}, true},  {{29, 2, 2000}, true},  {{29, 2, 1900}, true},
        {{29, 2, 2100}, true},  {{29, 2, 2007}, false}, {{30, 2, 2008}, false},
        {{31, 4, 2007}, false}, {{31, 12, 2007}, true}, {{31, 6, 2007}, false},
        {{31, 9, 2007}, false}, {{31, 11, 2007}, false}, {{0, 1, 2007}, false},
        {{32, 1, 2007}, false}, {{1, 0, 2007}, false},  {{1, 13, 2007}, false},
        {Direct(1, 1, -1), false}, {Direct(1, 1, 0), true}, {CalendarDate(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.date.IsValid(), c.valid) << c.date.day << "." << c.date.month << "." << c.date.year;
}

// 0 to 24 become 20xx and 25 to 99 become 19xx, while -1 gives 1999; from 100 on, the year is kept
// as given.
TEST(CalendarDate, TwoDigitYearRule)
{
    struct Case {
        int year;
        int stored;
    } cases[] = {{7, 2007}, {24, 2024}, {25, 1925}, {99, 1999}, {0, 2000}, {-1, 1999}, {100, 100}, {1899, 1899}};
    for (const Case& c : cases)
        EXPECT_EQ(CalendarDate(5, 3, c.year).year, c.stored) << c.year;
}

TEST(CalendarDate, Stepping)
{
    struct Case {
        CalendarDate from;
        int days;
        CalendarDate to;
    } cases[] = {
        {{28, 2, 2007}, 1, {1, 3, 2007}},   {{28, 2, 2008}, 1, {29, 2, 2008}},
        {{31, 12, 2007}, 1, {1, 1, 2008}},  {{1, 3, 2008}, -1, {29, 2, 2008}},
        {{1, 3, 2007}, -1, {28, 2, 2007}},  {{1, 5, 2007}, -1, {30, 4, 2007}},
        {{1, 1, 2008}, -1, {31, 12, 2007}}, {{28, 12, 2007}, 7, {4, 1, 2008}},
        {{1, 1, 2007}, 1, {2, 1, 2007}},    {{15, 6, 2007}, 0, {15, 6, 2007}},
        {{5, 1, 2008}, -7, {29, 12, 2007}}, {Direct(1, 1, 5), 1, {2, 1, 2005}},
        {{31, 2, 2007}, 0, CalendarDate()}, {{31, 2, 2007}, 1, CalendarDate()},
    };
    // Each case is checked both ways, since AddDays(n) must equal SubtractDays(-n). An invalid
    // start such as 31 February gives the null date even for zero days.
    for (const Case& c : cases) {
        EXPECT_EQ(c.from.AddDays(c.days), c.to) << c.from.day << "." << c.from.month << " + " << c.days;
        EXPECT_EQ(c.from.SubtractDays(-c.days), c.to) << c.from.day << "." << c.from.month << " - " << -c.days;
    }
    EXPECT_EQ(CalendarDate(1, 3, 2008).PreviousDay(), CalendarDate(29, 2, 2008));
    EXPECT_EQ(CalendarDate(31, 12, 2007).NextDay(), CalendarDate(1, 1, 2008));
    EXPECT_EQ(Direct(31, 2, 2007).NextDay(), CalendarDate());
    EXPECT_EQ(Direct(31, 2, 2007).PreviousDay(), CalendarDate());
}

TEST(CalendarDate, AdvanceChangesTheDateItself)
{
    CalendarDate date(28, 12, 2007);
    EXPECT_EQ(date.Advance(7), CalendarDate(4, 1, 2008));
    EXPECT_EQ(date, CalendarDate(4, 1, 2008));
    CalendarDate invalid = Direct(31, 2, 2007);
    invalid.Advance(7);
    EXPECT_EQ(invalid, CalendarDate());
}

TEST(CalendarDate, AsNumberOrdersDates)
{
    // The value is day + 100 × month + 10000 × year, so 2 January 2007 gives 20070102; null and
    // invalid dates give -1.
    EXPECT_EQ(CalendarDate(2, 1, 2007).AsNumber(), 2007 * 10000 + 1 * 100 + 2);
    EXPECT_EQ(CalendarDate().AsNumber(), -1);
    EXPECT_EQ(Direct(30, 2, 2008).AsNumber(), -1);
    EXPECT_LT(CalendarDate(31, 12, 2007).AsNumber(), CalendarDate(1, 1, 2008).AsNumber());
}

} // namespace
} // namespace kivo
