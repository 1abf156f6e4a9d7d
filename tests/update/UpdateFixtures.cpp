/*
 * Test helpers for update packages. PublisherKey makes a fresh Ed25519 key with OpenSSL, writes
 * its public half as PEM into its own temporary folder, and signs content with it. BuildPackage
 * writes each item to a temporary file, adds it to a ZIP through the program's ZipArchive
 * component, and returns the bytes of the closed archive.
 */
#include "UpdateFixtures.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "archive/ZipArchive.h"

namespace kivo::test {

PublisherKey::PublisherKey()
    : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    , m_publicKeyPath(m_folder.Path() + "publisher.pem")
{
    EXPECT_TRUE(m_key);
    BioPtr bio(BIO_new(BIO_s_mem()));
    EXPECT_EQ(PEM_write_bio_PUBKEY(bio.get(), m_key.get()), 1);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    WriteFile(m_publicKeyPath, std::string(data, static_cast<std::size_t>(size)));
}

std::string PublisherKey::Sign(const std::string& content) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // An Ed25519 signature is 64 bytes, so the buffer is sized up front and the length check below
    // confirms it.
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    // Ed25519 takes no separate digest, so the digest arguments are null and the message is signed
    // in a single EVP_DigestSign call.
    const bool signedOk = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<const unsigned char*>(content.data()), content.size())
            == 1;
    EVP_MD_CTX_free(context);
    EXPECT_TRUE(signedOk);
    EXPECT_EQ(length, 64u);
    return signature;
}

std::string BuildPackage(const std::vector<std::pair<std::string, std::string>>& items)
{
    TempFolder folder;
    const std::string packagePath = folder.Path() + "package.zip";
    ZipArchive package = CreateArchive(packagePath);
    int index = 0;
    for (const auto& [name, content] : items) {
        // Each item gets its own numbered source file, so stored names that repeat or contain path
        // characters never clash on disk.
        const std::string source = folder.Path() + "item" + std::to_string(index++);
        WriteFile(source, content);
        EXPECT_EQ(AddFile(package, name, source), ZipOk) << name;
    }
    EXPECT_EQ(CloseArchive(package), ZipOk);
    return ReadFile(packagePath);
}

} // namespace kivo::test
