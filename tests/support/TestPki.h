#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {
class CertificateStore;
}

namespace kivo::test {

/// The certification authorities of the test PKI.
enum class Authority {
    Root, ///< "CN=Kivo Test Root": the trusted root of all but the last four
    ATrust, ///< "CN=a-sign-Test-03": A-Trust style issuing CA
    ATrustOther, ///< "CN=a-sign-Other-05": a second A-Trust style CA
    ACert, ///< "CN=A-CERT TEST ADVANCED": A-CERT style CA
    Other, ///< "CN=Kivo Other Issuing CA": an issuer of neither kind
    /// "O=Kivo Test, C=AT": a root that only a system-style CA folder holds,
    /// never a Kivo store. Its name string is part of Root's, so the name
    /// search of LoadTrustChain finds Root for it, while the chain can only
    /// be completed with SystemRoot itself.
    SystemRoot,
    SystemCa, ///< "CN=a-sign-System-03", issued by SystemRoot
    UnknownCa, ///< self-signed issuer in no store
};

/// The signer certificates of the test PKI (all RSA 2048 with one key, signed
/// with SHA-256; Root and ATrust have RSA keys, the other CAs EC P-256).
enum class Signer {
    ATrust, ///< under a-sign-Test-03
    ATrustRevoked, ///< under a-sign-Test-03, listed in its CRL
    ATrustOther, ///< under a-sign-Other-05
    ACert, ///< under A-CERT TEST ADVANCED
    ACertRevoked, ///< under A-CERT TEST ADVANCED, listed in its CRL
    Other, ///< under the issuer of neither kind
    After2107, ///< under a-sign-Test-03, valid until 1 January 2110
    SystemRooted, ///< under SystemCa: chains only to SystemRoot
    UnknownIssuer, ///< under UnknownCa
};

/// How an invoice is signed. All use RSA-SHA256, SHA-256 digests and carry
/// the signer's certificate in an X509Certificate of KeyInfo.
enum class SignatureKind {
    /// ds:Signature as last child of the invoice, Reference URI="" with the
    /// enveloped-signature transform (the usual form).
    Enveloped,
    /// ds:Signature as document root, the invoice inside ds:Object
    /// Id="signed-data", Reference URI="#signed-data".
    Enveloping,
};

/// The fields of a generated ebInterface 2.1 invoice.
struct InvoiceData {
    std::string InvoiceNumber = "R-2024-0815";
    std::string InvoiceDate = "2024-03-05";
    std::string BillerName = "Schrauben Willi GmbH";
    std::string TotalGrossAmount = "120.00";
    std::vector<std::string> VatAmounts = {"20.00"};
};

/// An ebInterface 2.1 invoice without signature (UTF-8, prefix "eb").
std::string UnsignedInvoice(const InvoiceData& data = {});
/// A well-formed document whose InvoiceDate is in another namespace.
std::string NotEbInterfaceXml();
/// Text that is not well-formed XML.
std::string NotWellFormedInvoice();

/// A test PKI, made once per test program when first asked for, in a
/// temporary folder that goes with the program: fresh keys and dates relative
/// to the clock, so nothing is committed and nothing expires. Certificates
/// are valid from one day ago for ten years (the After2107 signer until
/// 2110); CRLs from one hour ago for seven days.
///
/// Typical use, for a check of invoices in a test:
///
///     const TestPki& pki = TestPki::Get();
///     CertificateStore store(folder.Path() + "store/");
///     pki.InstallInto(store);        // roots into "ROOT", CAs into "CA"
///     pki.InstallCrlsInto(store);    // current CRLs of the four CAs ("CA")
///     WriteFile(in + "ok.xml", pki.ValidInvoice(Signer::ATrust));
///     WriteFile(in + "bad.xml", pki.ModifiedInvoice(Signer::ATrust));
///
/// Without InstallCrlsInto the check fetches the CRL from the servers of the
/// installation settings, which a test points at a LoopbackServer serving
/// CrlDer() at CrlPath() (or at a server switched down for `Offline`).
class TestPki {
public:
    static const TestPki& Get();

    /// The folder that holds the PKI's files; ends with "/".
    const std::string& Folder() const { return m_folder; }

    const std::string& CertificateDer(Authority authority) const;
    const std::string& CertificateDer(Signer signer) const;
    /// Path of the DER (".cer") or PEM (".pem") file of a certificate.
    std::string CertificateFile(Authority authority, bool pem = false) const;
    /// The name string of a certificate's subject ("CN=..., O=..., C=AT").
    std::string SubjectName(Authority authority) const;
    std::string SubjectName(Signer signer) const;
    /// The CRL server address path of the CA (ATrust, ATrustOther, ACert),
    /// e.g. "/html/crl_download.asp?CA=a-sign-Test&ver-03".
    static std::string CrlPath(Authority authority);

    /// The current DER CRL of ATrust, ATrustOther, ACert or Other; it lists
    /// the revoked signers of that CA.
    const std::string& CrlDer(Authority authority) const;
    /// A CRL of `issuer` with the given times that lists `revoked`.
    std::string MakeCrl(Authority issuer, std::time_t thisUpdate, std::time_t nextUpdate,
        const std::vector<Signer>& revoked) const;
    /// A CRL with the issuer name of `issuer`, signed by another key.
    std::string MakeForgedCrl(Authority issuer) const;

    /// Adds Root to "ROOT" and ATrust, ATrustOther, ACert and Other to "CA".
    void InstallInto(CertificateStore& store) const;
    /// Adds the current CRLs of ATrust, ATrustOther, ACert and Other to "CA".
    void InstallCrlsInto(CertificateStore& store) const;
    /// InstallInto (and, if asked, InstallCrlsInto) for a store folder.
    void FillStoreFolder(const std::string& folder, bool withCrls = false) const;

    /// Writes SystemRoot into `folder` as OpenSSL's hashed CA folders hold
    /// certificates ("<subject hash>.0", PEM), for tests that point
    /// SSL_CERT_DIR there.
    void WriteSystemStyleFolder(const std::string& folder) const;

    /// Signs an unsigned invoice (about a millisecond).
    std::string SignInvoice(
        std::string_view unsignedXml, Signer signer, SignatureKind kind = SignatureKind::Enveloped) const;
    void WriteSignedInvoice(const std::string& path, std::string_view unsignedXml, Signer signer,
        SignatureKind kind = SignatureKind::Enveloped) const;

    /// Ready invoices: signed UnsignedInvoice(); the same changed after
    /// signing (TotalGrossAmount "1200.00"); a signed document that is no
    /// ebInterface 2.1 invoice.
    std::string ValidInvoice(Signer signer = Signer::ATrust, const InvoiceData& data = {}) const;
    std::string ModifiedInvoice(Signer signer = Signer::ATrust) const;
    std::string NotEbInterfaceInvoice(Signer signer = Signer::ATrust) const;

    // Attack material.
    /// Signed with a key of the attacker's own: KeyInfo holds a KeyValue of
    /// that key first, then the X509Certificate of `claimed`.
    std::string SignWithForeignKeyValue(std::string_view unsignedXml, Signer claimed) const;
    /// Signed as Enveloped plus a second Reference to `uri` (a file or web
    /// address), whose digest the signer computed by fetching it.
    std::string SignWithExtraReference(
        std::string_view unsignedXml, Signer signer, const std::string& uri) const;

    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

private:
    TestPki();
    struct Material;
    std::string Sign(std::string_view unsignedXml, Signer signer, SignatureKind kind, bool foreignKeyValue,
        const std::string& extraUri) const;

    std::string m_folder;
    std::unique_ptr<Material> m_material;
};

} // namespace kivo::test
