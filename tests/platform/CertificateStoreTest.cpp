/*
 * Checks the on-disk certificate store. Certificates and revocation lists added to a named store
 * are written as files in that store's subfolder, and a new store object on the same folder reads
 * them back in order of addition. The tests also cover hand-copied, misnamed and damaged files, a
 * store object reading each store only once, and an unusable folder making every call fail. A
 * final test checks how CertificatesOfFile turns DER, PEM and PEM bundles into DER certificates.
 * All certificates and lists come from TestPki.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "platform/CertificateStore.h"
#include "platform/FileSystem.h"
#include "platform/X509Codec.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"

namespace kivo {
namespace {

using test::Authority;
using test::Signer;
using test::TestPki;

// Collects the subject names in store order, so whole orders can be compared.
std::vector<std::string> Subjects(const std::deque<StoredCertificate>& certificates)
{
    std::vector<std::string> subjects;
    for (const StoredCertificate& c : certificates)
        subjects.push_back(c.subjectName);
    return subjects;
}

class CertificateStoreTest : public ::testing::Test {
protected:
    const TestPki& pki = TestPki::Get();
    test::TempFolder folder;
    // This folder does not exist yet; the tests expect the store to create it when needed.
    std::string storeFolder = folder.Path() + "store/";
};

TEST_F(CertificateStoreTest, EnumeratesInOrderOfAdditionAndKeepsAdditions)
{
    // Three certificates in an order that is neither by name nor by hash.
    const Signer order[] = {Signer::Other, Signer::ATrust, Signer::ACert};
    {
        CertificateStore store(storeFolder);
        for (Signer s : order)
            EXPECT_EQ(
                store.AddCertificate(StoreName::CA, pki.CertificateDer(s)), CertificateStore::Added::Now);
        // A certificate already in the store, compared by its content, gives AlreadyThere instead
        // of a second copy.
        EXPECT_EQ(store.AddCertificate(StoreName::CA, pki.CertificateDer(Signer::ATrust)),
            CertificateStore::Added::AlreadyThere);
        EXPECT_EQ(store.AddCertificate(StoreName::Root, pki.CertificateDer(Authority::Root)),
            CertificateStore::Added::Now);
    }
    std::vector<std::string> expected;
    for (Signer s : order)
        expected.push_back(pki.SubjectName(s));

    // A new object on the same folder must return the order of addition, which is neither by
    // subject nor by file name.
    CertificateStore reopened(storeFolder);
    ASSERT_NE(reopened.Certificates(StoreName::CA), nullptr);
    EXPECT_EQ(Subjects(*reopened.Certificates(StoreName::CA)), expected);
    EXPECT_EQ(Subjects(*reopened.Certificates(StoreName::Root)),
        std::vector<std::string> {pki.SubjectName(Authority::Root)});
    const StoredCertificate& first = reopened.Certificates(StoreName::CA)->front();
    EXPECT_EQ(first.der, pki.CertificateDer(Signer::Other));
    EXPECT_EQ(first.issuerName, pki.SubjectName(Authority::Other));
    // Each certificate is stored in its store's subfolder, named by the SHA-256 hex of its DER
    // bytes plus ".cer".
    EXPECT_TRUE(FileExists(storeFolder + "CA/" + Sha256Hex(first.der) + ".cer"));
    // Duplicates are also found after reopening, from what was read back from disk.
    EXPECT_EQ(reopened.AddCertificate(StoreName::CA, pki.CertificateDer(Signer::ACert)),
        CertificateStore::Added::AlreadyThere);
}

TEST_F(CertificateStoreTest, FilesOutsideTheOrderFollowAndDamagedFilesAreSkipped)
{
    {
        CertificateStore store(storeFolder);
        store.AddCertificate(StoreName::CA, pki.CertificateDer(Authority::ATrust));
    }
    const std::string ca = storeFolder + "CA/";
    // Copied in by hand: found after the listed one.
    const std::string& acert = pki.CertificateDer(Authority::ACert);
    // A correctly named file that the store did not add itself is listed after the files the store
    // did add.
    test::WriteFile(ca + Sha256Hex(acert) + ".cer", acert);
    // Content that does not match its name, and a file that is no certificate.
    test::WriteFile(ca + Sha256Hex("other bytes") + ".cer", pki.CertificateDer(Authority::Other));
    test::WriteFile(ca + Sha256Hex("no certificate") + ".cer", "no certificate");
    test::WriteFile(ca + "notes.cer", pki.CertificateDer(Authority::Other));

    CertificateStore store(storeFolder);
    EXPECT_EQ(Subjects(*store.Certificates(StoreName::CA)),
        (std::vector<std::string> {pki.SubjectName(Authority::ATrust), pki.SubjectName(Authority::ACert)}));
}

TEST_F(CertificateStoreTest, EachStoreIsReadOnce)
{
    CertificateStore store(storeFolder);
    // This first call reads the CA store while it is still empty.
    ASSERT_TRUE(store.Certificates(StoreName::CA)->empty());
    // Another process adds a certificate: this store object keeps what it read.
    CertificateStore other(storeFolder);
    other.AddCertificate(StoreName::CA, pki.CertificateDer(Authority::ATrust));
    // This object does not read the folder again, so it stays empty, while a fresh object on the
    // same folder sees the one added certificate.
    EXPECT_TRUE(store.Certificates(StoreName::CA)->empty());
    EXPECT_EQ(CertificateStore(storeFolder).Certificates(StoreName::CA)->size(), 1u);
}

TEST_F(CertificateStoreTest, CrlsAreKeptWithTheirIssuer)
{
    {
        CertificateStore store(storeFolder);
        // Lists come back in order of addition, each with its issuer. A repeat gives AlreadyThere,
        // and data that is no list gives Failed and is not stored.
        EXPECT_EQ(store.AddCrl(StoreName::CA, pki.CrlDer(Authority::ACert)), CertificateStore::Added::Now);
        EXPECT_EQ(store.AddCrl(StoreName::CA, pki.CrlDer(Authority::ATrust)), CertificateStore::Added::Now);
        EXPECT_EQ(
            store.AddCrl(StoreName::CA, pki.CrlDer(Authority::ACert)), CertificateStore::Added::AlreadyThere);
        EXPECT_EQ(store.AddCrl(StoreName::CA, "<html>no list</html>"), CertificateStore::Added::Failed);
    }
    CertificateStore store(storeFolder);
    const auto* crls = store.Crls(StoreName::CA);
    ASSERT_EQ(crls->size(), 2u);
    EXPECT_EQ(crls->at(0).issuerName, pki.SubjectName(Authority::ACert));
    EXPECT_EQ(crls->at(1).issuerName, pki.SubjectName(Authority::ATrust));
    // Revocation lists are kept apart from the certificates of the same store.
    EXPECT_TRUE(store.Certificates(StoreName::CA)->empty());
}

TEST_F(CertificateStoreTest, StoreThatCannotBeOpened)
{
    test::WriteFile(folder.Path() + "file", "x");
    // The store folder would lie below a regular file and cannot be created, so both lists are
    // null and adding fails.
    CertificateStore store(folder.Path() + "file/store/");
    EXPECT_EQ(store.Certificates(StoreName::CA), nullptr);
    EXPECT_EQ(store.Crls(StoreName::CA), nullptr);
    EXPECT_EQ(store.AddCertificate(StoreName::Root, pki.CertificateDer(Authority::Root)),
        CertificateStore::Added::Failed);
    // Even in a usable folder, bytes that are not DER are refused.
    EXPECT_EQ(CertificateStore(storeFolder).AddCertificate(StoreName::CA, "not DER"),
        CertificateStore::Added::Failed);
}

TEST(CertificateFiles, DerAndPemFilesGiveTheirCertificates)
{
    const TestPki& pki = TestPki::Get();
    const std::string pem = test::ReadFile(pki.CertificateFile(Authority::Root, true));
    const std::string der = pki.CertificateDer(Authority::Root);
    // A DER file gives itself, a PEM file gives the same DER bytes, and a bundle gives each
    // certificate in file order, skipping the text between the blocks.
    EXPECT_EQ(CertificatesOfFile(der), std::vector<std::string> {der});
    EXPECT_EQ(CertificatesOfFile(pem), std::vector<std::string> {der});
    const std::string bundle
        = pem + "some text between\n" + test::ReadFile(pki.CertificateFile(Authority::ACert, true));
    EXPECT_EQ(
        CertificatesOfFile(bundle), (std::vector<std::string> {der, pki.CertificateDer(Authority::ACert)}));
    // A PEM block that decodes to no certificate, DER followed by extra bytes, and empty input all
    // give no certificates.
    EXPECT_TRUE(CertificatesOfFile("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n").empty());
    EXPECT_TRUE(CertificatesOfFile(der + "trailing").empty());
    EXPECT_TRUE(CertificatesOfFile("").empty());
}

} // namespace
} // namespace kivo
