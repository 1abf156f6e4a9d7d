/*
 * Implements the stream cipher of the traditional ZIP encryption. Three 32-bit keys start from
 * fixed values and are stirred by every password byte in the constructor. After that, every
 * plaintext byte stirs them once it has been enciphered or deciphered, so encryption and
 * decryption stay in step only when both see the same plaintext in the same order. MakeHeader must
 * run before any data is encrypted with the same object, because the header bytes also advance the
 * keys.
 */
#include "archive/ZipCrypto.h"

#include <sys/random.h>
#include <zlib.h>

#include <random>

namespace kivo {

namespace {

// One step of zlib's table-driven CRC-32: the low byte of the running value, XORed with the input
// byte, picks the table entry, which is XORed into the value shifted right by eight.
std::uint32_t Crc32Byte(std::uint32_t crc, std::uint8_t byte)
{
    static const z_crc_t* const table = get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xff]) ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(std::string_view password) : m_keys{0x12345678, 0x23456789, 0x34567890}
{
    for (char c : password)
        Update(static_cast<std::uint8_t>(c));
}

void ZipCrypto::Update(std::uint8_t plain)
{
    m_keys[0] = Crc32Byte(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
    m_keys[2] = Crc32Byte(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
}

std::uint8_t ZipCrypto::KeyByte() const
{
    const std::uint32_t temp = (m_keys[2] & 0xffff) | 2;
    return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

std::uint8_t ZipCrypto::Encrypt(std::uint8_t plain)
{
    const std::uint8_t cipher = plain ^ KeyByte();
    Update(plain);
    return cipher;
}

std::uint8_t ZipCrypto::Decrypt(std::uint8_t cipher)
{
    const std::uint8_t plain = cipher ^ KeyByte();
    Update(plain);
    return plain;
}

void ZipCrypto::MakeHeader(std::uint32_t crc, std::uint8_t (&header)[kHeaderSize])
{
    std::uint8_t plain[kHeaderSize];
    constexpr std::size_t kRandom = kHeaderSize - 2;
    // The ten bytes in front of the two checksum bytes come from getrandom; a failed or short read
    // falls back to std::random_device for all ten.
    if (getrandom(plain, kRandom, 0) != static_cast<ssize_t>(kRandom)) {
        std::random_device device;
        for (std::size_t i = 0; i < kRandom; ++i)
            plain[i] = static_cast<std::uint8_t>(device());
    }
    // Readers test the last byte (older ones the last two) against the
    // checksum to recognise a wrong password before any data.
    plain[kHeaderSize - 2] = static_cast<std::uint8_t>(crc >> 16);
    plain[kHeaderSize - 1] = static_cast<std::uint8_t>(crc >> 24);
    for (int i = 0; i < kHeaderSize; ++i)
        header[i] = Encrypt(plain[i]);
}

} // namespace kivo
