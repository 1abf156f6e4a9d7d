/*
 * Converts certificates and CRLs between DER bytes and OpenSSL objects, gathers the certificates
 * of a PEM or DER file as DER, and hashes bytes to a hex fingerprint. Decoding accepts input only
 * when it is consumed exactly.
 */
#include "platform/X509Codec.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <climits>

namespace kivo {

X509Ptr DecodeCertificate(std::string_view der)
{
    // d2i takes a long length, so larger input is refused before the cast.
    if (der.empty() || der.size() > static_cast<std::size_t>(LONG_MAX))
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    // d2i advances `p` past the bytes it consumed. Comparing it with the end below detects
    // trailing data, and the handle then frees the parsed object.
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    // Bytes after the certificate mean the file is something else.
    if (cert && p != reinterpret_cast<const unsigned char*>(der.data()) + der.size())
        return {};
    return cert;
}

X509CrlPtr DecodeCrl(std::string_view der)
{
    if (der.empty() || der.size() > static_cast<std::size_t>(LONG_MAX))
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509CrlPtr crl(d2i_X509_CRL(nullptr, &p, static_cast<long>(der.size())));
    if (crl && p != reinterpret_cast<const unsigned char*>(der.data()) + der.size())
        return {};
    return crl;
}

std::string EncodeCertificate(const X509* cert)
{
    unsigned char* der = nullptr;
    // With a null output pointer, i2d allocates the buffer itself, and it is freed after copying.
    const int size = i2d_X509(cert, &der);
    if (size <= 0)
        return {};
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return bytes;
}

std::string Sha256Hex(std::string_view bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * sizeof digest);
    for (unsigned char b : digest) {
        // High nibble first: the byte 0xA7 becomes "a7".
        hex += kHex[b >> 4];
        hex += kHex[b & 0x0F];
    }
    return hex;
}

std::vector<std::string> CertificatesOfFile(std::string_view content)
{
    std::vector<std::string> found;
    // Without a PEM header the whole content must be one DER certificate, and it is returned
    // unchanged.
    if (content.find("-----BEGIN") == std::string_view::npos) {
        if (X509Ptr cert = DecodeCertificate(content))
            found.emplace_back(content);
        return found;
    }
    // BIO_new_mem_buf takes an int length.
    if (content.size() > static_cast<std::size_t>(INT_MAX))
        return found;
    BioPtr bio(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
    if (!bio)
        return found;
    // PEM_read_bio_X509 skips blocks of other types (keys, CRLs) on its way.
    while (X509Ptr cert = X509Ptr(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))) {
        // Each PEM certificate is re-encoded, so the result holds DER, not the PEM text.
        std::string der = EncodeCertificate(cert.get());
        if (!der.empty())
            found.push_back(std::move(der));
    }
    // The read that ends the loop leaves an end-of-data error in OpenSSL's queue, and it is
    // cleared so later checks do not see it.
    ERR_clear_error();
    return found;
}

} // namespace kivo
