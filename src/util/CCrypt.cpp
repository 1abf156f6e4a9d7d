#include "util/CCrypt.h"

#include <cstddef>

namespace kivo {

namespace {

// These constants define the file format of every record file and "kivo.dnd"
// ever written: changing any of them makes existing files unreadable.
//
// Widths: A 32 bits, B 31 bits, C 29 bits. The feedback masks are maximal-length
// tap sets of those widths (Galois form); the top masks hold the register's
// highest bit and every bit above it up to bit 31.
constexpr std::uint32_t kSeedA = 0x12345678u;
constexpr std::uint32_t kSeedB = 0x23456789u;
constexpr std::uint32_t kSeedC = 0x0A5C3E91u;
constexpr std::uint32_t kFeedbackA = 0x80000062u;
constexpr std::uint32_t kFeedbackB = 0x40000020u;
constexpr std::uint32_t kFeedbackC = 0x10000002u;
constexpr std::uint32_t kTopA = 0x80000000u;
constexpr std::uint32_t kTopB = 0xC0000000u;
constexpr std::uint32_t kTopC = 0xF0000000u;
constexpr char kDefaultKey[] = "Kivo#Rb2007!"; // exactly 12 characters
static_assert(sizeof(kDefaultKey) == 13);

constexpr std::size_t kKeyLength = 12;

// One register step; returns the lowest bit the register had before it.
inline std::uint32_t Step(std::uint32_t& reg, std::uint32_t feedback, std::uint32_t top)
{
    const std::uint32_t out = reg & 1u;
    if (out != 0)
        reg = ((reg ^ feedback) >> 1) | top;
    else
        reg = (reg >> 1) & ~top;
    return out;
}

// Loads four key characters, each taken as a signed 8-bit value widened to 32
// bits: a character from 0x80 sets every byte above it to 0xFF.
std::uint32_t LoadRegister(const char* chars)
{
    std::uint32_t reg = 0;
    for (int i = 0; i < 4; ++i) {
        const auto widened = static_cast<std::int32_t>(static_cast<signed char>(chars[i]));
        reg = (reg << 8) | static_cast<std::uint32_t>(widened);
    }
    return reg;
}

} // namespace

CCrypt::CCrypt() : m_a(kSeedA), m_b(kSeedB), m_c(kSeedC) {}

void CCrypt::SetKey(const std::string& key)
{
    const std::string& source = key.empty() ? std::string(kDefaultKey) : key;
    char chars[kKeyLength];
    for (std::size_t i = 0; i < kKeyLength; ++i)
        chars[i] = source[i % source.size()];

    m_a = LoadRegister(chars);
    m_b = LoadRegister(chars + 4);
    m_c = LoadRegister(chars + 8);
    if (m_a == 0)
        m_a = kSeedA;
    if (m_b == 0)
        m_b = kSeedB;
    if (m_c == 0)
        m_c = kSeedC;
}

void CCrypt::TransformByte(std::uint8_t& byte)
{
    std::uint32_t bitB = m_b & 1u;
    std::uint32_t bitC = m_c & 1u;
    std::uint32_t k = 0;
    for (int i = 0; i < 8; ++i) {
        if (Step(m_a, kFeedbackA, kTopA) != 0)
            bitB = Step(m_b, kFeedbackB, kTopB);
        else
            bitC = Step(m_c, kFeedbackC, kTopC);
        k = (k << 1) | (bitB ^ bitC);
    }
    // A byte equal to the key-stream byte stays as it is, so no byte becomes 0.
    if (byte != k)
        byte = static_cast<std::uint8_t>(byte ^ k);
}

void CCrypt::TransformString(const std::string& key, std::string& text)
{
    SetKey(key);
    for (char& c : text) {
        auto byte = static_cast<std::uint8_t>(c);
        TransformByte(byte);
        c = static_cast<char>(byte);
    }
}

std::string Scramble(const std::string& key, std::string text)
{
    // Every text under a key meets the same key stream (it depends only on the
    // key), and a check run scrambles thousands of records under one key: the
    // stream is made once per key and thread and then reused.
    struct KeyStream {
        bool loaded = false;
        std::string key;
        CCrypt generator;
        std::string bytes;
    };
    thread_local KeyStream stream;
    if (!stream.loaded || stream.key != key) {
        stream.loaded = true;
        stream.key = key;
        stream.generator.SetKey(key);
        stream.bytes.clear();
    }
    while (stream.bytes.size() < text.size()) {
        // A zero byte comes out as the key-stream byte itself.
        std::uint8_t next = 0;
        stream.generator.TransformByte(next);
        stream.bytes.push_back(static_cast<char>(next));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != stream.bytes[i])
            text[i] = static_cast<char>(text[i] ^ stream.bytes[i]);
    }
    return text;
}

} // namespace kivo
