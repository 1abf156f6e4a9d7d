/*
 * Checks that a downloaded program file carries the publisher's Ed25519 signature.
 * VerifyProgramFile loads the key PEM (from a file or built in) and reads the signature and
 * program in full. VerifyProgramSignature then parses the key with OpenSSL, insists on Ed25519 and
 * verifies in one call. Every failure yields false, and the OpenSSL objects are freed by their
 * smart pointers on each return.
 */
#include "update/ProgramSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdint>
#include <memory>

#include "platform/FileSystem.h"
#include "platform/OpenSslHandles.h"

namespace kivo::embedded {
extern const unsigned char UpdatePublisherKey[];
extern const std::size_t UpdatePublisherKeySize;
} // namespace kivo::embedded

namespace kivo {

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

EvpPkeyPtr ReadPublicKey(std::string_view pem)
{
    // BIO_new_mem_buf takes an int length, so a longer text is refused before the cast instead of
    // being passed on truncated.
    if (pem.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    // No password callback is given, since a public key PEM needs none; a parse failure gives a
    // null pointer, which the caller rejects.
    return EvpPkeyPtr(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

} // namespace

std::string_view BuiltInPublisherKey()
{
    return {reinterpret_cast<const char*>(embedded::UpdatePublisherKey), embedded::UpdatePublisherKeySize};
}

bool LoadPublisherKey(const std::string& publisherKeyPath, std::string& pem)
{
    if (publisherKeyPath.empty()) {
        pem = BuiltInPublisherKey();
        return true;
    }
    return ReadWholeFile(publisherKeyPath, pem);
}

bool VerifyProgramSignature(
    std::string_view content, std::string_view signature, std::string_view publisherKeyPem)
{
    if (signature.size() != kProgramSignatureSize)
        return false;
    const EvpPkeyPtr key = ReadPublicKey(publisherKeyPem);
    // Only Ed25519: a key of another type must not let some other scheme
    // decide what "verified" means.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    const DigestContextPtr context(EVP_MD_CTX_new());
    // The digest argument is null, as OpenSSL expects for Ed25519, which uses its own hash.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Ed25519 signs the message itself, so the whole file goes in one call.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
               signature.size(), reinterpret_cast<const unsigned char*>(content.data()), content.size())
        == 1;
}

bool VerifyProgramFile(
    const std::string& programPath, const std::string& signaturePath, const std::string& publisherKeyPath)
{
    std::string pem;
    if (!LoadPublisherKey(publisherKeyPath, pem))
        return false;
    std::string signature;
    // A signature file of the wrong length is rejected before the possibly large program file is
    // read.
    if (!ReadWholeFile(signaturePath, signature) || signature.size() != kProgramSignatureSize)
        return false;
    std::string content;
    if (!ReadWholeFile(programPath, content))
        return false;
    return VerifyProgramSignature(content, signature, pem);
}

} // namespace kivo
