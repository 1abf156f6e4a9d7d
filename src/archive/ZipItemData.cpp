/*
 * Turns an item's content into the bytes stored in the archive, and back. EncodeItemData deflates
 * the whole content as a raw stream (no zlib header, negative window bits) into a buffer with room
 * reserved at the front. With a password it then writes the encryption header there and encrypts
 * everything after it. ItemDataDecoder works the other way, piece by piece: Feed decrypts and
 * drops the 12 header bytes after checking the last one, then passes the rest through Emit to the
 * sink, directly for stored items or through Inflate for deflated ones, keeping the checksum and
 * size of the decoded output; Finish then tells whether the data ended where it should.
 */
#include "archive/ZipItemData.h"

#include <zlib.h>

#include <climits>
#include <optional>
#include <vector>

#include "archive/ZipCrypto.h"

namespace kivo {

namespace {

constexpr std::size_t kChunk = 65536;

// zlib's crc32 takes a uInt length, so larger buffers are fed in pieces of at most UINT_MAX bytes;
// a size of 0 returns crc unchanged.
std::uint32_t UpdateCrc(std::uint32_t crc, const char* data, std::size_t size)
{
    while (size > 0) {
        const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

// Owns a raw-deflate stream; ready is false when initialisation failed, and only then is
// deflateEnd skipped.
struct DeflateStream {
    z_stream stream{};
    bool ready = false;
    DeflateStream()
    {
        ready = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
            == Z_OK;
    }
    ~DeflateStream()
    {
        if (ready)
            deflateEnd(&stream);
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
};

} // namespace

bool EncodeItemData(std::string_view content, std::string_view password, std::uint32_t crc, std::string& out)
{
    DeflateStream deflater;
    if (!deflater.ready)
        return false;
    // The output starts with `header` zero bytes as placeholders, so the compressed data lands
    // right after the spot where the encryption header will go.
    const std::size_t header = password.empty() ? 0 : ZipCrypto::kHeaderSize;
    out.assign(header, '\0');
    z_stream& z = deflater.stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    std::size_t remaining = content.size();
    std::vector<char> buffer(kChunk);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // Input goes to zlib in pieces of at most UINT_MAX bytes. Once the last piece has been
        // handed over, remaining is 0, and every further call uses Z_FINISH until deflate reports
        // Z_STREAM_END; for empty content the first call already finishes.
        if (z.avail_in == 0 && remaining > 0) {
            z.avail_in = static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX));
            remaining -= z.avail_in;
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        rc = deflate(&z, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was possible in this round, so it is not treated as a
        // failure.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return false;
        out.append(buffer.data(), buffer.size() - z.avail_out);
    }
    if (header == 0)
        return true;
    // The same object makes the header and then encrypts the data, so the data's keys continue
    // from the state left by the 12 header bytes.
    ZipCrypto crypto(password);
    std::uint8_t head[ZipCrypto::kHeaderSize];
    crypto.MakeHeader(crc, head);
    for (std::size_t i = 0; i < header; ++i)
        out[i] = static_cast<char>(head[i]);
    for (std::size_t i = header; i < out.size(); ++i)
        out[i] = static_cast<char>(crypto.Encrypt(static_cast<std::uint8_t>(out[i])));
    return true;
}

// headerSeen counts header bytes consumed across Feed calls, so the header may be split over
// several pieces; plain is reused by each Feed for the decrypted bytes, and output is the
// kChunk-byte inflate buffer.
struct ItemDataDecoder::State {
    int method = ZipStored;
    std::optional<ZipCrypto> crypto;
    std::uint8_t checkByte = 0;
    int headerSeen = 0;
    z_stream inflater{};
    bool inflaterReady = false;
    bool ended = false;
    std::vector<char> plain;
    std::vector<char> output;

    ~State()
    {
        if (inflaterReady)
            inflateEnd(&inflater);
    }
};

ItemDataDecoder::ItemDataDecoder(int method, bool encrypted, std::string_view password, std::uint8_t checkByte)
    : m_state(std::make_unique<State>()), m_crc(static_cast<std::uint32_t>(crc32(0, nullptr, 0)))
{
    m_state->method = method;
    m_state->checkByte = checkByte;
    if (encrypted)
        m_state->crypto.emplace(password);
    // A failed inflateInit2 leaves inflaterReady false; Inflate then reports Damaged on the first
    // data.
    if (method == ZipDeflated)
        m_state->inflaterReady = inflateInit2(&m_state->inflater, -MAX_WBITS) == Z_OK;
    m_state->output.resize(kChunk);
}

ItemDataDecoder::~ItemDataDecoder() = default;

ItemDataDecoder::Status ItemDataDecoder::Feed(const char* data, std::size_t size, const ItemDataSink& sink)
{
    State& state = *m_state;
    // Methods other than stored and deflated are refused on every call, before any byte is used.
    if (state.method != ZipStored && state.method != ZipDeflated)
        return Status::Unsupported;
    if (!state.crypto)
        return Emit(data, size, sink);

    state.plain.clear();
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = state.crypto->Decrypt(static_cast<std::uint8_t>(data[i]));
        // Every byte, header bytes included, goes through Decrypt so that the keys advance. Only
        // the twelfth header byte is compared with checkByte, and a mismatch stops at once, with
        // nothing from this piece emitted.
        if (state.headerSeen < ZipCrypto::kHeaderSize) {
            if (++state.headerSeen == ZipCrypto::kHeaderSize && plain != state.checkByte)
                return Status::WrongPassword;
            continue;
        }
        state.plain.push_back(static_cast<char>(plain));
    }
    return Emit(state.plain.data(), state.plain.size(), sink);
}

ItemDataDecoder::Status ItemDataDecoder::Emit(const char* data, std::size_t size, const ItemDataSink& sink)
{
    if (m_state->method == ZipDeflated)
        return Inflate(data, size, sink);
    // Stored data is counted and checksummed before the sink sees it; an empty piece, such as one
    // holding only header bytes, does nothing.
    if (size == 0)
        return Status::Ok;
    m_crc = UpdateCrc(m_crc, data, size);
    m_size += size;
    return sink(data, size) ? Status::Ok : Status::SinkFailed;
}

ItemDataDecoder::Status ItemDataDecoder::Inflate(const char* data, std::size_t size, const ItemDataSink& sink)
{
    State& state = *m_state;
    if (!state.inflaterReady)
        return Status::Damaged;
    z_stream& z = state.inflater;
    // Each piece is inflated until zlib has taken all of it and the output buffer was not filled,
    // since a full buffer means more output may be waiting. Once the stream has ended, further
    // input is ignored.
    while (size > 0 && !state.ended) {
        const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = piece;
        do {
            z.next_out = reinterpret_cast<Bytef*>(state.output.data());
            z.avail_out = static_cast<uInt>(state.output.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                state.ended = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                return Status::Damaged;
            const std::size_t produced = state.output.size() - z.avail_out;
            if (produced > 0) {
                m_crc = UpdateCrc(m_crc, state.output.data(), produced);
                m_size += produced;
                if (!sink(state.output.data(), produced))
                    return Status::SinkFailed;
            }
            // Z_BUF_ERROR with no output means zlib needs more input, so decoding waits for the
            // next Feed.
            if (rc == Z_BUF_ERROR && produced == 0)
                break;
        } while (!state.ended && (z.avail_in > 0 || z.avail_out == 0));
        data += piece;
        size -= piece;
    }
    return Status::Ok;
}

ItemDataDecoder::Status ItemDataDecoder::Finish() const
{
    // An encrypted item shorter than its 12-byte header is damaged, as is deflated data whose
    // stream end was never reached; stored data is not length-checked here.
    if (m_state->crypto && m_state->headerSeen < ZipCrypto::kHeaderSize)
        return Status::Damaged;
    if (m_state->method == ZipDeflated && !m_state->ended)
        return Status::Damaged;
    return Status::Ok;
}

} // namespace kivo
