#pragma once

#include <cstdint>
#include <string>

namespace kivo {

/// Keyed stream scrambler of the program's own files (record files, "kivo.dnd"):
/// three linear feedback shift registers produce one key-stream byte per text
/// byte. The same call with the same key scrambles and unscrambles.
///
/// Texts without zero bytes stay without zero bytes: a byte equal to its
/// key-stream byte is left as it is, so scrambled texts can be kept as
/// zero-terminated strings.
class CCrypt {
public:
    CCrypt();
    virtual ~CCrypt() = default;

    /// Loads `key` (empty: the default key), then transforms `text` in place.
    /// The result depends only on key and text.
    virtual void TransformString(const std::string& key, std::string& text);

    /// Loads the three registers from `key`; see the definition for the rules.
    virtual void SetKey(const std::string& key);

    /// Transforms one byte with the next eight key-stream bits.
    virtual void TransformByte(std::uint8_t& byte);

    /// Register contents, for tests of the key loading.
    std::uint32_t RegisterA() const { return m_a; }
    std::uint32_t RegisterB() const { return m_b; }
    std::uint32_t RegisterC() const { return m_c; }

private:
    std::uint32_t m_a;
    std::uint32_t m_b;
    std::uint32_t m_c;
};

/// Scrambles or unscrambles `text` under `key` with a fresh CCrypt.
std::string Scramble(const std::string& key, std::string text);

} // namespace kivo
