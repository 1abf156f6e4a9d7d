/*
 * Checks the number helpers under a German locale, whose decimal separator is a comma:
 * leading-number parsing and fixed formatting must still use a point, leading-digit parsing
 * clamps, and ReplaceAll substitutes text.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "util/Numbers.h"

namespace kivo {
namespace {

TEST(Numbers, LeadingNumberAndFixedFormatIgnoreTheLocale)
{
    // A German locale must not turn "." into "," (the program runs in one).
    std::setlocale(LC_ALL, "de_AT.UTF-8");
    // Each case pairs an input with its expected leading number. No number, "inf" and "nan" give
    // 0, "12,50" stops at the comma, and "7e" drops the incomplete exponent.
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"120.50", 120.5}, {"120.50 EUR", 120.5}, {"-3.25", -3.25}, {"  7", 7},
                 {"abc", 0},        {"", 0},               {".5", 0.5},      {"12,50", 12},
                 {"1.5e3", 1500},   {"-2E-1x", -0.2},      {"7e", 7},        {"inf", 0},
                 {"nan", 0},        {"+.5e1", 5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
    // Without a precision, six decimals are written.
    EXPECT_EQ(FormatFixed(100.0), "100.000000");
    EXPECT_EQ(FormatFixed(-20.5), "-20.500000");
    EXPECT_EQ(FormatFixed(1234.5, 2), "1234.50");
    // Restores the C locale so later tests in this process do not run under de_AT.
    std::setlocale(LC_ALL, "C");
}

TEST(Numbers, LeadingDigitsAndReplace)
{
    EXPECT_EQ(ParseLeadingDigits("12px"), 12);
    EXPECT_EQ(ParseLeadingDigits("x12"), 0);
    // Eleven nines exceed int, so the result is clamped to 2147483647.
    EXPECT_EQ(ParseLeadingDigits("99999999999"), 2147483647);
    // Replacement text is not searched again, so the "%s" inside "a%sb" survives and only the two
    // original matches change.
    EXPECT_EQ(ReplaceAll("Datei %s ist %s", "%s", "a%sb"), "Datei a%sb ist a%sb");
}

} // namespace
} // namespace kivo
