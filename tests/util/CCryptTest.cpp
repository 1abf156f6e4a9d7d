/*
 * Tests the scrambler in util/CCrypt. Scramble must keep lengths, never yield a zero byte, undo
 * itself, and match a CCrypt object's TransformString. The tests also cover which key characters
 * count, how SetKey loads register A, and that results depend only on key and text.
 */
#include <gtest/gtest.h>

#include "util/CCrypt.h"

namespace kivo {
namespace {

std::string AllBytesFrom1To255()
{
    std::string text;
    for (int b = 1; b <= 255; ++b)
        text += static_cast<char>(b);
    return text;
}

TEST(CCrypt, IsItsOwnInverseAndNeverProducesZero)
{
    // Every byte value, several times over, so that each meets many key-stream bytes.
    std::string plain;
    for (int i = 0; i < 8; ++i)
        plain += AllBytesFrom1To255();
    // The keys include an empty one and one made of high bytes, which load into the register
    // differently, as HighCharactersFillTheBytesAboveThemWithOnes shows.
    for (const std::string key : {"5817#4kq6", "", "a", "\x80\x81\xfe\xff", "a-very-long-key-of-forty-characters!!!!!"}) {
        const std::string scrambled = Scramble(key, plain);
        ASSERT_EQ(scrambled.size(), plain.size());
        EXPECT_NE(scrambled, plain) << "key " << key;
        EXPECT_EQ(scrambled.find('\0'), std::string::npos) << "key " << key;
        // Scrambling twice with the same key gives the original text back.
        EXPECT_EQ(Scramble(key, scrambled), plain) << "key " << key;
    }
}

TEST(CCrypt, ScrambleWithItsReusedKeyStreamEqualsTheScrambler)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += static_cast<char>(1 + (i * 37) % 255);
    // A fresh CCrypt is used for each length; the key repeated at the end shows a second use gives
    // the same result.
    for (const std::string key : {"5817#4kq6", "other", "", "5817#4kq6"}) {
        for (const std::size_t length : {std::size_t{10}, std::size_t{3000}, std::size_t{200}}) {
            std::string expected = text.substr(0, length);
            CCrypt crypt;
            crypt.TransformString(key, expected);
            EXPECT_EQ(Scramble(key, text.substr(0, length)), expected) << key << " " << length;
        }
    }
}

TEST(CCrypt, KeyRules)
{
    // Keys are cut or repeated to twelve characters. "xy" acts as "xyxyxyxyxyxy", nine characters
    // are followed by their first three again, and a thirteenth character is ignored. An empty key
    // acts as the twelve-character default listed below.
    const std::string text = AllBytesFrom1To255();
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        bool same;
    } cases[] = {
        {"empty key is the default key", "", "Kivo#Rb2007!", true},
        {"short key repeats itself", "xy", "xyxyxyxyxyxy", true},
        {"three characters four times", "abc", "abcabcabcabc", true},
        {"nine characters get their first three again", "5817#4kq6", "5817#4kq6581", true},
        {"only twelve characters count", "123456789012A", "123456789012B", true},
        {"the twelfth character counts", "12345678901A", "12345678901B", false},
        {"different keys differ", "5817#4kq6", "5817#4kq7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scramble(c.a, text) == Scramble(c.b, text), c.same) << c.name;
}

// SetKey packs the first four key bytes into register A, with the first byte most significant. A
// byte with its top bit set is sign-extended, so every byte above it becomes 0xFF; for example,
// "A\x80CD" gives 0xFF804344.
TEST(CCrypt, HighCharactersFillTheBytesAboveThemWithOnes)
{
    struct Case {
        const char* name;
        std::string key;
        std::uint32_t a;
    } cases[] = {
        {"plain characters pack first-most-significant", "ABCD", 0x41424344u},
        {"high first character loads unchanged", "\x80" "BCD", 0x80424344u},
        {"high second character", "A\x80" "CD", 0xFF804344u},
        {"high third character", "AB\x90" "D", 0xFFFF9044u},
        {"high fourth character", "ABC\xff", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        CCrypt crypt;
        // Padding the key to twelve characters means no repetition touches the first four.
        crypt.SetKey(c.key + "efghijkl");
        EXPECT_EQ(crypt.RegisterA(), c.a) << c.name;
    }
}

TEST(CCrypt, EmptyTextStaysEmptyAndResultDependsOnlyOnKeyAndText)
{
    CCrypt crypt;
    std::string empty;
    crypt.TransformString("key", empty);
    EXPECT_TRUE(empty.empty());

    std::string first = "LastUpdate=01012007;Counter=0;";
    std::string second = first;
    crypt.TransformString("key", first);
    // An object that has already transformed other text with another key must give the same
    // result, so no state carries over between calls.
    CCrypt other;
    std::string noise = "something else first";
    other.TransformString("another", noise);
    other.TransformString("key", second);
    EXPECT_EQ(first, second);
}

TEST(CCrypt, ByteEqualToKeyStreamByteStaysUnchanged)
{
    // Scrambling a zero byte reveals the key-stream byte at that place.
    CCrypt probe;
    std::string zero(1, '\0');
    probe.SetKey("5817#4kq6");
    auto keyByte = static_cast<std::uint8_t>(0);
    probe.TransformByte(keyByte);
    ASSERT_NE(keyByte, 0);

    // A byte equal to the key-stream byte would otherwise scramble to zero, so it is left
    // unchanged. This keeps the output free of zero bytes and still lets scrambling undo itself.
    std::string text(1, static_cast<char>(keyByte));
    const std::string once = Scramble("5817#4kq6", text);
    EXPECT_EQ(once, text);
    EXPECT_EQ(Scramble("5817#4kq6", once), text);
}

} // namespace
} // namespace kivo
