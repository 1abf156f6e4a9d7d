/*
 * Tests conversion between UTF-8 and code page 1252. Characters outside the code page, four-byte
 * characters and invalid bytes become "?" in plain output and numeric character references in the
 * HTML variant, where an invalid byte becomes &#65533;.
 */
#include <gtest/gtest.h>

#include "util/Cp1252.h"

namespace kivo {
namespace {

TEST(Cp1252, Conversions)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp1252;
        std::string html;
    } cases[] = {
        {"ascii", "Rechnung 42", "Rechnung 42", "Rechnung 42"},
        {"umlauts", "Prüfung für Größe", "Pr\xfc" "fung f\xfc" "r Gr\xf6\xdf" "e", "Pr\xfc" "fung f\xfc" "r Gr\xf6\xdf" "e"},
        {"euro sign is in the code page", "10 €", "10 \x80", "10 \x80"},
        {"outside the code page", "Łódź", "?\xf3" "d?", "&#321;\xf3" "d&#378;"},
        {"four-byte character", "a😀b", "a?b", "a&#128512;b"},
        {"invalid UTF-8 byte", "a\xff" "b", "a?b", "a&#65533;b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.name;
        EXPECT_EQ(Utf8ToCp1252Html(c.utf8), c.html) << c.name;
    }
    EXPECT_EQ(Cp1252ToUtf8("Pr\xfc" "fung \x80"), "Prüfung €");
    // 0x81 has no character in code page 1252, yet it converts to U+0081 instead of being dropped.
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xc2\x81");
}

} // namespace
} // namespace kivo
