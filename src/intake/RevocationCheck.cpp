#include "intake/RevocationCheck.h"

#include "intake/VerifyInvoice.h"
#include "platform/CertificateStore.h"
#include "platform/CertificateTime.h"
#include "platform/Crl.h"
#include "platform/Downloader.h"
#include "platform/FileSystem.h"
#include "platform/X509Codec.h"
#include "platform/X509Name.h"
#include "util/Clock.h"
#include "util/InstallationSettings.h"

namespace kivo {

namespace {

enum class Authority { ACert, ATrust, Neither };

Authority AuthorityOf(const std::string& commonName)
{
    if (commonName.find("A-CERT") != std::string::npos)
        return Authority::ACert;
    if (commonName.find("a-sign") != std::string::npos)
        return Authority::ATrust;
    return Authority::Neither;
}

/// The download address of the CA's list; empty for an issuer of neither CA.
std::string CrlAddress(
    Authority authority, const std::string& commonName, const InstallationSettings& settings)
{
    switch (authority) {
    case Authority::ACert:
        return settings.ACertCrlServer + "/static/advanced.crl";
    case Authority::ATrust: {
        // "a-sign-Example-03": CA name "a-sign-Example", version suffix "-03",
        // joined as the server expects them, nothing encoded.
        const std::size_t split = commonName.size() - 3;
        return settings.ATrustCrlServer + "/html/crl_download.asp?CA=" + commonName.substr(0, split) + "&ver"
            + commonName.substr(split);
    }
    case Authority::Neither:
        break;
    }
    return {};
}

VerificationResult TestAgainst(X509_CRL* crl, const X509* cert)
{
    return SerialNotListed(crl, cert) ? VerificationResult::Valid : VerificationResult::Revoked;
}

/// True when the store CRL was issued by `issuer`; the answer is kept with
/// the CRL, so each list is verified once per issuer certificate.
bool StoredCrlIssuedBy(const StoredCrl& stored, X509* issuer)
{
    if (stored.verifiedWith && X509_cmp(stored.verifiedWith.get(), issuer) == 0)
        return true;
    if (!CrlIssuedBy(stored.crl.get(), issuer))
        return false;
    stored.verifiedWith = ShareCertificate(issuer);
    return true;
}

enum class StoreAnswer { Tested, OutOfDate, NoCrl, BadNextUpdate };

StoreAnswer TestWithStore(const std::deque<StoredCrl>& crls, const RevocationSubject& subject,
    std::time_t now, VerificationResult& result)
{
    for (const StoredCrl& stored : crls) {
        // A list that its issuer did not sign is never used (it did not get
        // into the store through this program, or names another CA's key).
        if (stored.issuerName != subject.issuerName || !StoredCrlIssuedBy(stored, subject.issuerCert))
            continue;
        const ASN1_TIME* nextUpdate = X509_CRL_get0_nextUpdate(stored.crl.get());
        const auto next = TimeOf(nextUpdate);
        if (!DateOf(nextUpdate) || !next)
            return StoreAnswer::BadNextUpdate;
        if (now > *next)
            return StoreAnswer::OutOfDate;
        result = TestAgainst(stored.crl.get(), subject.cert);
        return StoreAnswer::Tested;
    }
    return StoreAnswer::NoCrl;
}

} // namespace

VerificationResult CheckRevocation(const RevocationSubject& subject, const std::string& crlFolder,
    const VerificationEnvironment& environment)
{
    const std::string commonName = CommonNameOf(subject.issuerName);
    const Authority authority = AuthorityOf(commonName);
    CertificateStore& store = environment.store;

    const auto* crls = store.Crls(StoreName::CA);
    if (crls == nullptr)
        return VerificationResult::Revoked;
    VerificationResult result = VerificationResult::Revoked;
    switch (TestWithStore(*crls, subject, environment.clock.Now(), result)) {
    case StoreAnswer::Tested:
        return result;
    case StoreAnswer::BadNextUpdate:
        return VerificationResult::InternalError;
    case StoreAnswer::OutOfDate:
    case StoreAnswer::NoCrl:
        break;
    }

    const std::string file = crlFolder + (authority == Authority::ACert ? "acert.crl" : "atrust.crl");
    const std::string address = CrlAddress(authority, commonName, environment.installation);
    // The list of an issuer of neither CA cannot be downloaded: without it
    // the certificate counts as revoked.
    const VerificationResult unusable
        = authority == Authority::Neither ? VerificationResult::Revoked : VerificationResult::Offline;
    bool downloaded = false;
    if (!FileExists(file)) {
        if (authority == Authority::Neither)
            return VerificationResult::Revoked;
        if (!environment.downloader.Download(address, file))
            return VerificationResult::Offline;
        downloaded = true;
    }

    for (;;) {
        std::string der;
        if (!ReadWholeFile(file, der))
            return VerificationResult::SetupFailure;
        X509CrlPtr crl = DecodeCrl(der);
        if (!crl) {
            // Not a CRL at all (a server's error page, say).
            DeleteFile(file);
            return unusable;
        }
        const auto crlIssuer = NameString(X509_CRL_get_issuer(crl.get()));
        if (!crlIssuer || *crlIssuer != subject.issuerName) {
            // "atrust.crl" holds the list of the A-Trust CA checked first;
            // another A-Trust CA's certificate needs its own list instead.
            if (authority == Authority::ATrust && !downloaded) {
                if (!environment.downloader.Download(address, file))
                    return VerificationResult::Offline;
                downloaded = true;
                continue;
            }
            if (authority != Authority::Neither)
                DeleteFile(file);
            return unusable;
        }
        if (!CrlIssuedBy(crl.get(), subject.issuerCert)) {
            DeleteFile(file);
            return unusable;
        }
        store.AddCrl(StoreName::CA, der);
        return TestAgainst(crl.get(), subject.cert);
    }
}

} // namespace kivo
