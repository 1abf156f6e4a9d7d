// LoadTrustChain: the search through the "CA" and "ROOT" stores by name
// strings. The certificates here only carry names; their signatures do not
// matter to the search.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "intake/KeysManager.h"
#include "intake/LoadTrustChain.h"
#include "intake/VerifyInvoice.h"
#include "platform/CertificateStore.h"
#include "platform/X509Codec.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

/// A certificate with subject CN=<subject>, O=Test, C=AT and issuer
/// CN=<issuer>, O=Test, C=AT, as DER.
std::string NamedCertificate(const char* subject, const char* issuer)
{
    // The key is made once (static) and used as every certificate's public key and signer, since
    // the search reads only names.
    static EvpPkeyPtr key(EVP_EC_gen("P-256"));
    X509Ptr cert(X509_new());
    // The lambda returns a name the caller owns; the X509_set_*_name calls copy it, so the frees
    // below are still needed.
    auto name = [](const char* cn) {
        X509_NAME* n = X509_NAME_new();
        X509_NAME_add_entry_by_txt(
            n, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("AT"), -1, -1, 0);
        X509_NAME_add_entry_by_txt(
            n, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test"), -1, -1, 0);
        X509_NAME_add_entry_by_txt(
            n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
        return n;
    };
    X509_NAME* s = name(subject);
    X509_NAME* i = name(issuer);
    X509_set_subject_name(cert.get(), s);
    X509_set_issuer_name(cert.get(), i);
    X509_NAME_free(s);
    X509_NAME_free(i);
    // The value 2 selects X.509 version 3, because the version field counts from 0.
    X509_set_version(cert.get(), 2);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    // Each certificate is valid from now for 3600 seconds.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_sign(cert.get(), key.get(), EVP_sha256());
    return EncodeCertificate(cert.get());
}

// This gives the string form the search starts from, for example NameOf("Issuing") gives
// "CN=Issuing, O=Test, C=AT".
std::string NameOf(const char* cn)
{
    return std::string("CN=") + cn + ", O=Test, C=AT";
}

TEST(VerifyTrustChain, FollowsIssuerNamesThroughCaAndRoot)
{
    struct Cert {
        StoreName store;
        const char* subject;
        const char* issuer;
    };
    struct Case {
        const char* name;
        std::vector<Cert> certs;
        const char* start; // common name of the signer's issuer
        // expected is LoadTrustChain's return: 0 where the names reach a self-issued certificate,
        // and 11 in every case here where they do not.
        int expected;
        // loaded is the number of certificates the search put into the keys manager, counted even
        // when it fails.
        int loaded;
    } cases[] = {
        {"CA, CA, root",
            {{StoreName::CA, "Issuing", "Policy"}, {StoreName::CA, "Policy", "Root"},
                {StoreName::Root, "Root", "Root"}},
            "Issuing", 0, 3},
        {"root missing", {{StoreName::CA, "Issuing", "Root"}}, "Issuing", 11, 1},
        {"nothing matches", {{StoreName::Root, "Root", "Root"}}, "Issuing", 11, 0},
        {"self-signed in CA counts as root", {{StoreName::CA, "Issuing", "Issuing"}}, "Issuing", 0, 1},
        {"root store cert issued by a CA",
            {{StoreName::Root, "Bridge", "Upper"}, {StoreName::CA, "Upper", "Top"},
                {StoreName::Root, "Top", "Top"}},
            "Bridge", 0, 3},
        {"names that lead back end the search", {{StoreName::CA, "A", "B"}, {StoreName::CA, "B", "A"}}, "A",
            11, 2},
        {"loop through ROOT ends too", {{StoreName::CA, "A", "B"}, {StoreName::Root, "B", "A"}}, "A", 11, 2},
        {"a name contained in a subject matches",
            {{StoreName::CA, "Extra, CN=Issuing", "Root"}, {StoreName::Root, "Root", "Root"}}, "Issuing", 0,
            2},
    };
    PrepareSignatureLibraries();
    for (const Case& c : cases) {
        // Each case gets its own folder, store and keys manager, so certificates and counts never
        // carry over between cases.
        test::TempFolder folder;
        CertificateStore store(folder.Path());
        for (const Cert& cert : c.certs)
            ASSERT_EQ(store.AddCertificate(cert.store, NamedCertificate(cert.subject, cert.issuer)),
                CertificateStore::Added::Now)
                << c.name;
        auto keys = KeysManager::Create();
        ASSERT_TRUE(keys);
        EXPECT_EQ(LoadTrustChain(NameOf(c.start), *keys, store), c.expected) << c.name;
        // For example, "root missing" loads Issuing (1) and returns 11, while "names that lead
        // back" loads A and B (2) and then stops instead of looping.
        EXPECT_EQ(keys->TrustedCount(), c.loaded) << c.name;
    }
}

} // namespace
} // namespace kivo
