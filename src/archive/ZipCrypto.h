#pragma once

#include <cstdint>
#include <string_view>

namespace kivo {

/// The traditional PKWARE encryption of ZIP items (APPNOTE 6.1), done here
/// rather than in the ZIP library: the library build of the distribution reads
/// its checksum table with the wrong element width on 64-bit systems, so its
/// encrypted items open nowhere else, and its reader refuses passwords.
class ZipCrypto {
public:
    /// Length of the encryption header in front of an item's data.
    static constexpr int kHeaderSize = 12;

    explicit ZipCrypto(std::string_view password);

    std::uint8_t Encrypt(std::uint8_t plain);
    std::uint8_t Decrypt(std::uint8_t cipher);

    /// Fills `header` with an encrypted header for an item whose checksum is
    /// `crc` (random bytes, then the checksum's two high bytes).
    void MakeHeader(std::uint32_t crc, std::uint8_t (&header)[kHeaderSize]);

private:
    std::uint8_t KeyByte() const;
    void Update(std::uint8_t plain);

    std::uint32_t m_keys[3];
};

} // namespace kivo
