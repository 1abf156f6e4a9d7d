/*
 * Converts text between UTF-8 and code page 1252 through iconv, and returns pure-ASCII input as it
 * is. Each direction keeps one conversion descriptor per thread. Convert runs iconv in 1024-byte
 * output chunks. At each point where iconv stops on bad input, it passes the rest of the input to
 * a handler for that direction, which appends a replacement and returns how many bytes to skip.
 * DecodeUtf8 lets the UTF-8 handlers skip a whole unmappable character instead of one byte.
 */
#include "util/Cp1252.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace kivo {

namespace {

// ASCII bytes mean the same in both encodings, so such text needs no conversion.
bool IsAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

/// One iconv conversion descriptor per direction and thread, opened once:
/// opening is far dearer than converting a short field.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    /// Converts `input`; at each character that cannot be converted calls
    /// `onError(rest)` which appends a replacement and returns how many input
    /// bytes it consumed (at least 1).
    template <typename OnError>
    std::string Convert(std::string_view input, OnError onError)
    {
        std::string out;
        out.reserve(input.size() * 2);
        // Resets the shift state, since this thread's descriptor may still hold state from an
        // earlier call.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            // iconv moves in, inLeft, outPtr and outLeft forward itself, and whatever it wrote
            // before stopping is appended next, even when it stopped on an error.
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1))
                continue;
            // E2BIG only means the buffer is full, so the loop goes round again with an empty
            // buffer.
            if (errno == E2BIG)
                continue;
            // Any other failure leaves `in` at the offending sequence, and the handler decides how
            // far to skip.
            const std::size_t used = onError(std::string_view(in, inLeft), out);
            in += used;
            inLeft -= used;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

/// Decodes the UTF-8 sequence at the start of `text`; returns its length, or
/// 0 when it is not a valid sequence.
std::size_t DecodeUtf8(std::string_view text, std::uint32_t& codePoint)
{
    const auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // Lead bytes 0xC0 and 0xC1 can only start overlong two-byte forms, and 0xF5 and above would go
    // past U+10FFFF, so both fall through to 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        codePoint = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        codePoint = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        codePoint = b0 & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (b & 0x3Fu);
    }
    // E0 80 80 decodes to 0 with length 3, which is below 0x800, so it is rejected as overlong.
    // Surrogates are rejected as well.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

Converter& ToCp1252()
{
    thread_local Converter converter("CP1252", "UTF-8");
    return converter;
}

} // namespace

std::string Utf8ToCp1252(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return ToCp1252().Convert(utf8, [](std::string_view rest, std::string& out) {
        std::uint32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(rest, codePoint);
        // Invalid UTF-8 skips one byte at a time, so each bad byte gets its own '?'.
        out += '?';
        return length == 0 ? std::size_t{1} : length;
    });
}

std::string Utf8ToCp1252Html(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return ToCp1252().Convert(utf8, [](std::string_view rest, std::string& out) {
        std::uint32_t codePoint = 0xFFFD;
        std::size_t length = DecodeUtf8(rest, codePoint);
        if (length == 0) {
            codePoint = 0xFFFD;
            length = 1;
        }
        // U+0101 becomes "&#257;", and an invalid byte becomes "&#65533;".
        out += "&#" + std::to_string(codePoint) + ";";
        return length;
    });
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    if (IsAscii(cp1252))
        return std::string(cp1252);
    thread_local Converter converter("UTF-8", "CP1252");
    return converter.Convert(cp1252, [](std::string_view rest, std::string& out) {
        // 0x81, 0x8D, 0x8F, 0x90, 0x9D: undefined in the code page.
        const auto b = static_cast<unsigned char>(rest[0]);
        // Writes the two-byte UTF-8 form of the control character with the same number, so 0x81
        // becomes C2 81.
        out += static_cast<char>(0xC2);
        out += static_cast<char>(b);
        return std::size_t{1};
    });
}

} // namespace kivo
