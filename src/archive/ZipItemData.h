#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kivo {

// The data of one ZIP item as it lies in the archive: deflated, and with a
// password encrypted (ZipCrypto) behind a 12-byte header. The ZIP library
// handles the container only; the data goes through it untouched.

/// ZIP compression methods that the component reads.
enum ZipMethod : int { ZipStored = 0, ZipDeflated = 8 };

/// Deflates `content` and, with a non-empty password, encrypts it; `crc` is
/// the checksum of `content`. False when compression fails.
bool EncodeItemData(std::string_view content, std::string_view password, std::uint32_t crc,
                    std::string& out);

/// Receives decoded data; false stops decoding.
using ItemDataSink = std::function<bool(const char*, std::size_t)>;

/// Decodes an item's data piece by piece as it is read from the archive.
class ItemDataDecoder {
public:
    enum class Status { Ok, WrongPassword, Damaged, Unsupported, SinkFailed };

    /// `encrypted` with `password`; `checkByte` is what the last header byte
    /// must decrypt to (a wrong password shows there at once).
    ItemDataDecoder(int method, bool encrypted, std::string_view password, std::uint8_t checkByte);
    ~ItemDataDecoder();
    ItemDataDecoder(const ItemDataDecoder&) = delete;
    ItemDataDecoder& operator=(const ItemDataDecoder&) = delete;

    Status Feed(const char* data, std::size_t size, const ItemDataSink& sink);
    /// After the last piece: Ok only when the data ended where it should.
    Status Finish() const;

    std::uint32_t Crc() const { return m_crc; }
    std::uint64_t Size() const { return m_size; }

private:
    struct State;
    Status Emit(const char* data, std::size_t size, const ItemDataSink& sink);
    Status Inflate(const char* data, std::size_t size, const ItemDataSink& sink);

    std::unique_ptr<State> m_state;
    std::uint32_t m_crc = 0;
    std::uint64_t m_size = 0;
};

} // namespace kivo
