/*
 * Builds, once per test program, a small certificate hierarchy and signed invoice documents for
 * verification tests. The constructor makes a self-signed root with four issuing CAs under it, a
 * second self-signed root with one CA, and a separate self-signed CA. It writes each CA
 * certificate as DER and PEM into a temporary folder, issues signer certificates that all share
 * one RSA key, and signs revocation lists for four of the CAs. Everything stays in Material, so
 * later calls hand out bytes, paths and names. Sign turns invoice XML into enveloped or enveloping
 * XML signatures through xmlsec, and the other helpers vary the input or the signature.
 */
#include "support/TestPki.h"

#include <libxml/parser.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "intake/VerifyInvoice.h"
#include "platform/CertificateStore.h"
#include "platform/OpenSslHandles.h"
#include "platform/X509Codec.h"
#include "platform/X509Name.h"
#include "util/Numbers.h"

namespace kivo::test {

namespace {

// Seconds in a day, used for the one-week validity of the revocation lists.
constexpr std::time_t kDay = 24 * 60 * 60;
constexpr const char* kEbNamespace = "http://www.ebinterface.at/schema/2p1/";

// libxml2 takes unsigned char strings; this only reinterprets the pointer.
const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Setup failures throw with this prefix. If the constructor behind Get throws, the exception
// reaches the first caller, and the next call to Get tries the construction again.
void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test PKI: ") + what);
}

EvpPkeyPtr NewRsaKey()
{
    EvpPkeyPtr key(EVP_RSA_gen(2048));
    Require(key != nullptr, "RSA key generation");
    return key;
}

// RSA keys take a quarter of a second each to make; CAs off the main path
// get EC keys, which cost nothing and verify just the same.
EvpPkeyPtr NewEcKey()
{
    EvpPkeyPtr key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "EC key generation");
    return key;
}

struct NameSpec {
    const char* commonName; // nullptr: no CN
    const char* organisation;
};

// Country first, as real names are encoded; the name string shows it last.
X509_NAME* MakeName(const NameSpec& spec)
{
    // The caller owns the returned name; MakeCertificate frees it once the certificate has copied
    // it.
    X509_NAME* name = X509_NAME_new();
    auto add = [&](const char* key, const char* value) {
        // MBSTRING_UTF8 lets name values contain non-ASCII text.
        Require(X509_NAME_add_entry_by_txt(name, key, MBSTRING_UTF8, Xml(value), -1, -1, 0) == 1, "name");
    };
    add("C", "AT");
    add("O", spec.organisation);
    if (spec.commonName != nullptr)
        add("CN", spec.commonName);
    return name;
}

// Builds one extension from OpenSSL's config syntax, for example ("keyUsage",
// "critical,keyCertSign,cRLSign"), and appends it to the certificate before freeing the local
// copy. An unknown name or a bad value throws with that name.
void AddExtension(X509* cert, X509V3_CTX& ctx, const char* name, const char* value)
{
    X509_EXTENSION* ext = X509V3_EXT_conf(nullptr, &ctx, name, value);
    Require(ext != nullptr, name);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// issuer and issuerKey must belong together; for a self-signed certificate issuerKey is the
// subject's own key.
struct CertSpec {
    NameSpec subject;
    const X509* issuer = nullptr; // nullptr: self-signed
    EVP_PKEY* subjectKey = nullptr;
    EVP_PKEY* issuerKey = nullptr;
    long serial = 0;
    bool ca = false;
    const char* notAfter = nullptr; // "YYYYMMDDHHMMSSZ"; nullptr: ten years from now
};

X509Ptr MakeCertificate(const CertSpec& spec)
{
    X509Ptr cert(X509_new());
    X509* x = cert.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), spec.serial);
    std::time_t now = std::time(nullptr);
    // notBefore is set one day back (offset of -1 days and 0 seconds), so the certificate is
    // already valid when it is made.
    X509_time_adj_ex(X509_getm_notBefore(x), -1, 0, &now);
    if (spec.notAfter != nullptr)
        Require(ASN1_TIME_set_string_X509(X509_getm_notAfter(x), spec.notAfter) == 1, "notAfter");
    else
        X509_time_adj_ex(X509_getm_notAfter(x), 3650, 0, &now);
    X509_NAME* subject = MakeName(spec.subject);
    X509_set_subject_name(x, subject);
    // With no issuer, the subject name is also used as the issuer name. The set calls copy the
    // name, which is why it can be freed right after.
    X509_set_issuer_name(x, spec.issuer != nullptr ? X509_get_subject_name(spec.issuer) : subject);
    X509_NAME_free(subject);
    X509_set_pubkey(x, spec.subjectKey);

    X509V3_CTX ctx;
    // Key identifiers come from this context: subjectKeyIdentifier hashes x's key, and
    // authorityKeyIdentifier copies the issuer's subjectKeyIdentifier, which every CA made here
    // has.
    X509V3_set_ctx(&ctx, spec.issuer != nullptr ? const_cast<X509*>(spec.issuer) : x, x, nullptr, nullptr, 0);
    // CA certificates may sign certificates and lists; end-entity certificates only get signature
    // and non-repudiation usage.
    AddExtension(x, ctx, "basicConstraints", spec.ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(x, ctx, "keyUsage",
        spec.ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,nonRepudiation");
    AddExtension(x, ctx, "subjectKeyIdentifier", "hash");
    if (spec.issuer != nullptr)
        AddExtension(x, ctx, "authorityKeyIdentifier", "keyid:always");
    // Signed with the issuer's key, or with the subject's own key when the certificate is
    // self-signed.
    Require(X509_sign(x, spec.issuerKey, EVP_sha256()) > 0, "certificate signature");
    return cert;
}

// Returns the certificate as PEM text; the BIO's buffer is copied before the BIO is freed.
std::string CertificatePem(X509* cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    Require(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(out.good(), "writing a PKI file");
}

// Escapes &, < and > for element text. "&" goes first so the entities added afterwards are not
// escaped again: "a<b&c" becomes "a&lt;b&amp;c". Quotes are not escaped.
std::string EscapeXml(std::string_view text)
{
    std::string out = ReplaceAll(std::string(text), "&", "&amp;");
    out = ReplaceAll(std::move(out), "<", "&lt;");
    return ReplaceAll(std::move(out), ">", "&gt;");
}

// File name stems for each authority's certificate in the PKI folder; the final return covers
// values outside the enum.
const char* FileStem(Authority authority)
{
    switch (authority) {
    case Authority::Root:
        return "root";
    case Authority::ATrust:
        return "a-sign-Test-03";
    case Authority::ATrustOther:
        return "a-sign-Other-05";
    case Authority::ACert:
        return "a-cert";
    case Authority::Other:
        return "other-ca";
    case Authority::SystemRoot:
        return "system-root";
    case Authority::SystemCa:
        return "system-ca";
    case Authority::UnknownCa:
        return "unknown-ca";
    }
    return "unknown";
}

// A certificate with its DER encoding kept alongside, so the accessors can return references to
// stable bytes.
struct Issued {
    X509Ptr cert;
    std::string der;
};

// These wrappers free xmlsec keys, libxml documents and signing contexts on every exit, including
// a throw from Require.
struct XmlSecKeyDeleter {
    void operator()(xmlSecKey* key) const { xmlSecKeyDestroy(key); }
};
using XmlSecKeyPtr = std::unique_ptr<xmlSecKey, XmlSecKeyDeleter>;

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

struct DSigCtxDeleter {
    void operator()(xmlSecDSigCtx* ctx) const { xmlSecDSigCtxDestroy(ctx); }
};

} // namespace

// Everything the constructor makes, kept for the life of the TestPki. signerKey is shared by every
// signer certificate. A second RSA key serves SignWithForeignKeyValue, an EC key serves
// MakeForgedCrl, and issuerOf maps each signer to its CA.
struct TestPki::Material {
    std::map<Authority, EvpPkeyPtr> caKeys;
    std::map<Authority, Issued> authorities;
    EvpPkeyPtr signerKey;
    EvpPkeyPtr attackerKey;
    EvpPkeyPtr forgerKey;
    std::map<Signer, Issued> signers;
    std::map<Signer, Authority> issuerOf;
    std::map<Authority, std::string> crls;
};

// Only the number, date, biller name, VAT amounts and total come from data, each escaped; the
// address, recipient and line item are fixed. One VAT item is written per entry of VatAmounts,
// each with the same taxable base and percentage, so an empty list leaves the VAT element empty.
std::string UnsignedInvoice(const InvoiceData& data)
{
    std::string vat;
    for (const std::string& amount : data.VatAmounts)
        vat += "      <eb:Item>\n        <eb:TaxedAmount>100.00</eb:TaxedAmount>\n"
               "        <eb:Percentage>20</eb:Percentage>\n        <eb:Amount>"
            + EscapeXml(amount) + "</eb:Amount>\n      </eb:Item>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<eb:Invoice xmlns:eb=\""
        + std::string(kEbNamespace)
        + "\" eb:GeneratingSystem=\"Kivo tests\">\n"
          "  <eb:InvoiceNumber>"
        + EscapeXml(data.InvoiceNumber)
        + "</eb:InvoiceNumber>\n"
          "  <eb:InvoiceDate>"
        + EscapeXml(data.InvoiceDate)
        + "</eb:InvoiceDate>\n"
          "  <eb:Biller>\n    <eb:VATIdentificationNumber>ATU12345678</eb:VATIdentificationNumber>\n"
          "    <eb:Address>\n      <eb:Name>"
        + EscapeXml(data.BillerName)
        + "</eb:Name>\n"
          "      <eb:Street>Lassallestraße 5</eb:Street>\n      <eb:Town>Wien</eb:Town>\n"
          "      <eb:ZIP>1020</eb:ZIP>\n      <eb:Country>Österreich</eb:Country>\n    </eb:Address>\n"
          "  </eb:Biller>\n"
          "  <eb:InvoiceRecipient>\n    <eb:Address>\n      <eb:Name>Mustermann GmbH</eb:Name>\n"
          "      <eb:Street>Hauptstraße 10</eb:Street>\n      <eb:Town>Graz</eb:Town>\n"
          "      <eb:ZIP>8010</eb:ZIP>\n      <eb:Country>Österreich</eb:Country>\n    </eb:Address>\n"
          "  </eb:InvoiceRecipient>\n"
          "  <eb:Details>\n    <eb:ItemList>\n      <eb:ListLineItem>\n"
          "        <eb:Description>Schrauben M10x50</eb:Description>\n"
          "        <eb:LineItemAmount>100.00</eb:LineItemAmount>\n      </eb:ListLineItem>\n"
          "    </eb:ItemList>\n  </eb:Details>\n"
          "  <eb:Tax>\n    <eb:VAT>\n"
        + vat
        + "    </eb:VAT>\n  </eb:Tax>\n"
          "  <eb:TotalGrossAmount>"
        + EscapeXml(data.TotalGrossAmount)
        + "</eb:TotalGrossAmount>\n"
          "</eb:Invoice>\n";
}

// Well-formed invoice XML in another namespace, for tests where the document parses but its root
// is not the expected invoice element.
std::string NotEbInterfaceXml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<inv:Invoice xmlns:inv=\"http://www.example.com/other-invoice/\">\n"
           "  <inv:InvoiceNumber>R-1</inv:InvoiceNumber>\n"
           "  <inv:InvoiceDate>2024-03-05</inv:InvoiceDate>\n"
           "  <inv:TotalGrossAmount>120.00</inv:TotalGrossAmount>\n"
           "</inv:Invoice>\n";
}

// The InvoiceDate start tag is closed by an InvoiceNumber end tag, so an XML parser rejects the
// document.
std::string NotWellFormedInvoice()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<eb:Invoice xmlns:eb=\""
        + std::string(kEbNamespace)
        + "\">\n"
          "  <eb:InvoiceDate>2024-03-05</eb:InvoiceNumber>\n"
          "</eb:Invoice>\n";
}

// One instance per process, made on first use. Generating its keys is costly, so all tests share
// it, and they get it only as a const reference.
const TestPki& TestPki::Get()
{
    static const TestPki pki;
    return pki;
}

TestPki::TestPki()
    : m_material(std::make_unique<Material>())
{
    const char* base = std::getenv("TMPDIR");
    // Same TMPDIR-or-/tmp rule as the other temporary folders; m_folder ends with "/", which
    // CertificateFile relies on.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kivo-pki-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "temporary folder");
    m_folder = pattern + "/";

    Material& m = *m_material;
    // Serials count up from 1001 in creation order: the eight CAs get 1001 to 1008 and the nine
    // signers 1009 to 1017. A list that revokes one signer's serial therefore matches no other
    // certificate made here.
    long serial = 1000;
    // Unless selfSigned is set, the issuer must already be in authorities, or at() throws; that is
    // why the calls below create each parent before its children.
    auto authority = [&](Authority which, NameSpec name, Authority issuer, bool selfSigned) {
        // Only the two CAs named here get RSA keys; the others get the cheaper EC keys, as
        // NewEcKey explains.
        m.caKeys[which] = which == Authority::Root || which == Authority::ATrust ? NewRsaKey() : NewEcKey();
        CertSpec spec;
        spec.subject = name;
        spec.subjectKey = m.caKeys[which].get();
        spec.issuer = selfSigned ? nullptr : m.authorities.at(issuer).cert.get();
        spec.issuerKey = selfSigned ? spec.subjectKey : m.caKeys.at(issuer).get();
        spec.serial = ++serial;
        spec.ca = true;
        // The DER bytes go to the .cer file and the PEM text to the .pem file, and then the pair
        // moves into authorities.
        Issued issued {MakeCertificate(spec), {}};
        issued.der = EncodeCertificate(issued.cert.get());
        WriteBytes(CertificateFile(which), issued.der);
        WriteBytes(CertificateFile(which, true), CertificatePem(issued.cert.get()));
        m.authorities[which] = std::move(issued);
    };
    authority(Authority::Root, {"Kivo Test Root", "Kivo Test"}, Authority::Root, true);
    authority(Authority::ATrust, {"a-sign-Test-03", "A-Trust Test"}, Authority::Root, false);
    authority(Authority::ATrustOther, {"a-sign-Other-05", "A-Trust Test"}, Authority::Root, false);
    authority(Authority::ACert, {"A-CERT TEST ADVANCED", "A-CERT Test"}, Authority::Root, false);
    authority(Authority::Other, {"Kivo Other Issuing CA", "Kivo Test"}, Authority::Root, false);
    // A self-signed root with no common name, so its subject holds only C and O; the SystemCa
    // below is issued by it.
    authority(Authority::SystemRoot, {nullptr, "Kivo Test"}, Authority::SystemRoot, true);
    authority(Authority::SystemCa, {"a-sign-System-03", "Kivo System"}, Authority::SystemRoot, false);
    // Self-signed and issued by none of the other authorities, so no other chain made here leads
    // to it.
    authority(Authority::UnknownCa, {"Kivo Unknown CA", "Nowhere"}, Authority::UnknownCa, true);

    // Every signer certificate carries signerKey, so signing as any signer uses the same private
    // key; only the certificate embedded in the signature differs.
    m.signerKey = NewRsaKey();
    m.attackerKey = NewRsaKey();
    m.forgerKey = NewEcKey();
    // Signer certificates are end-entity certificates (spec.ca stays false) and exist only in
    // memory, never as files.
    auto signer = [&](Signer which, const char* name, Authority issuer, const char* notAfter = nullptr) {
        CertSpec spec;
        spec.subject = {name, "Kivo Test Biller"};
        spec.subjectKey = m.signerKey.get();
        spec.issuer = m.authorities.at(issuer).cert.get();
        spec.issuerKey = m.caKeys.at(issuer).get();
        spec.serial = ++serial;
        spec.notAfter = notAfter;
        Issued issued {MakeCertificate(spec), {}};
        issued.der = EncodeCertificate(issued.cert.get());
        m.signers[which] = std::move(issued);
        m.issuerOf[which] = issuer;
    };
    signer(Signer::ATrust, "Max Mustermann", Authority::ATrust);
    signer(Signer::ATrustRevoked, "Moritz Widerruf", Authority::ATrust);
    signer(Signer::ATrustOther, "Erika Musterfrau", Authority::ATrustOther);
    signer(Signer::ACert, "Anna Advanced", Authority::ACert);
    signer(Signer::ACertRevoked, "Bernd Widerruf", Authority::ACert);
    signer(Signer::Other, "Otto Andere", Authority::Other);
    // The explicit notAfter is far enough ahead that ASN1_TIME_set_string_X509 stores it as
    // GeneralizedTime instead of UTCTime.
    signer(Signer::After2107, "Ferdinand Fern", Authority::ATrust, "21100101000000Z");
    signer(Signer::SystemRooted, "Sigrid System", Authority::SystemCa);
    signer(Signer::UnknownIssuer, "Ulrich Unbekannt", Authority::UnknownCa);

    // Each list is valid from one hour ago until a week from now. Only the two signers with
    // Revoked in their name are listed as revoked, and SystemCa and UnknownCa get no list.
    const std::time_t now = std::time(nullptr);
    m.crls[Authority::ATrust]
        = MakeCrl(Authority::ATrust, now - 3600, now + 7 * kDay, {Signer::ATrustRevoked});
    m.crls[Authority::ATrustOther] = MakeCrl(Authority::ATrustOther, now - 3600, now + 7 * kDay, {});
    m.crls[Authority::ACert] = MakeCrl(Authority::ACert, now - 3600, now + 7 * kDay, {Signer::ACertRevoked});
    m.crls[Authority::Other] = MakeCrl(Authority::Other, now - 3600, now + 7 * kDay, {});
}

TestPki::~TestPki()
{
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

// at() throws std::out_of_range for a value with no entry; every Authority and Signer created in
// the constructor has one.
const std::string& TestPki::CertificateDer(Authority authority) const
{
    return m_material->authorities.at(authority).der;
}

const std::string& TestPki::CertificateDer(Signer signer) const
{
    return m_material->signers.at(signer).der;
}

// For example, CertificateFile(Authority::ACert, true) gives "<folder>/a-cert.pem", since m_folder
// already ends with "/".
std::string TestPki::CertificateFile(Authority authority, bool pem) const
{
    return m_folder + FileStem(authority) + (pem ? ".pem" : ".cer");
}

// The subject as SubjectNameString formats it, or an empty string when it returns nothing.
std::string TestPki::SubjectName(Authority authority) const
{
    return SubjectNameString(m_material->authorities.at(authority).cert.get()).value_or("");
}

std::string TestPki::SubjectName(Signer signer) const
{
    return SubjectNameString(m_material->signers.at(signer).cert.get()).value_or("");
}

// Fixed request targets for the lists of three CAs; any other authority gives an empty string.
std::string TestPki::CrlPath(Authority authority)
{
    switch (authority) {
    case Authority::ATrust:
        return "/html/crl_download.asp?CA=a-sign-Test&ver-03";
    case Authority::ATrustOther:
        return "/html/crl_download.asp?CA=a-sign-Other&ver-05";
    case Authority::ACert:
        return "/static/advanced.crl";
    default:
        return {};
    }
}

const std::string& TestPki::CrlDer(Authority authority) const
{
    return m_material->crls.at(authority);
}

std::string TestPki::MakeCrl(Authority issuer, std::time_t thisUpdate, std::time_t nextUpdate,
    const std::vector<Signer>& revoked) const
{
    X509CrlPtr crl(X509_CRL_new());
    // Version value 1 stands for a version 2 list in OpenSSL's zero-based numbering.
    X509_CRL_set_version(crl.get(), 1);
    X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(m_material->authorities.at(issuer).cert.get()));
    // ASN1_TIME_set with null allocates new times. The set1 calls and each entry's revocation date
    // take their own copies, so both are freed once the loop is done.
    ASN1_TIME* last = ASN1_TIME_set(nullptr, thisUpdate);
    ASN1_TIME* next = ASN1_TIME_set(nullptr, nextUpdate);
    X509_CRL_set1_lastUpdate(crl.get(), last);
    X509_CRL_set1_nextUpdate(crl.get(), next);
    for (Signer signer : revoked) {
        X509_REVOKED* entry = X509_REVOKED_new();
        // Entries identify a signer by serial number, which is why the serials above must be
        // distinct.
        X509_REVOKED_set_serialNumber(
            entry, X509_get_serialNumber(m_material->signers.at(signer).cert.get()));
        X509_REVOKED_set_revocationDate(entry, last);
        X509_CRL_add0_revoked(crl.get(), entry);
    }
    ASN1_TIME_free(last);
    ASN1_TIME_free(next);
    // Entries are sorted before signing, so the encoding that gets signed is the final one.
    X509_CRL_sort(crl.get());
    // Signed with the issuing CA's own key, so the list verifies against that CA's certificate.
    Require(X509_CRL_sign(crl.get(), m_material->caKeys.at(issuer).get(), EVP_sha256()) > 0, "CRL signature");
    unsigned char* der = nullptr;
    const int size = i2d_X509_CRL(crl.get(), &der);
    Require(size > 0, "CRL encoding");
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return bytes;
}

std::string TestPki::MakeForgedCrl(Authority issuer) const
{
    // Same issuer name and times as the real list, none of its revocations,
    // signed by a key that is not the CA's.
    X509CrlPtr crl = DecodeCrl(MakeCrl(issuer, std::time(nullptr) - 3600, std::time(nullptr) + 7 * kDay, {}));
    // Signing again replaces the signature that MakeCrl made with the CA key.
    Require(X509_CRL_sign(crl.get(), m_material->forgerKey.get(), EVP_sha256()) > 0, "forged CRL");
    unsigned char* der = nullptr;
    const int size = i2d_X509_CRL(crl.get(), &der);
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return bytes;
}

// The root goes into the Root store and its four issuing CAs into the CA store; the second root,
// its CA and the separate CA are left out.
void TestPki::InstallInto(CertificateStore& store) const
{
    store.AddCertificate(StoreName::Root, CertificateDer(Authority::Root));
    for (Authority ca : {Authority::ATrust, Authority::ATrustOther, Authority::ACert, Authority::Other})
        store.AddCertificate(StoreName::CA, CertificateDer(ca));
}

void TestPki::InstallCrlsInto(CertificateStore& store) const
{
    // Adds the lists of the same four CAs, including the two that contain revocations.
    for (Authority ca : {Authority::ATrust, Authority::ATrustOther, Authority::ACert, Authority::Other})
        store.AddCrl(StoreName::CA, CrlDer(ca));
}

// Fills a store folder that the program can open later on its own, with the lists only when
// withCrls is set.
void TestPki::FillStoreFolder(const std::string& folder, bool withCrls) const
{
    CertificateStore store(folder);
    InstallInto(store);
    if (withCrls)
        InstallCrlsInto(store);
}

// Writes the second root the way a hashed certificate folder holds certificates: a file named
// "<subject hash>.0" containing PEM, where the hash is eight lowercase hex digits.
void TestPki::WriteSystemStyleFolder(const std::string& folder) const
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    X509* root = m_material->authorities.at(Authority::SystemRoot).cert.get();
    // Eight hex digits plus the terminator fit into 16 bytes.
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08lx", X509_subject_name_hash(root));
    WriteBytes(folder + "/" + hash + ".0", CertificatePem(root));
}

// Builds a signature template, attaches the signer's key and certificate, and signs with xmlsec.
// Enveloped adds the Signature as the last child of the invoice root, with an empty-URI reference
// and the enveloped transform. Otherwise the Signature becomes the document root, and a copy of
// the invoice sits in an Object with Id "signed-data", referenced as "#signed-data".
std::string TestPki::Sign(std::string_view unsignedXml, Signer signer, SignatureKind kind,
    bool foreignKeyValue, const std::string& extraUri) const
{
    // libxml and xmlsec must be initialised before any template call.
    PrepareSignatureLibraries();
    // XML_PARSE_NONET stops the parser from fetching network resources.
    DocPtr source(xmlReadMemory(
        unsignedXml.data(), static_cast<int>(unsignedXml.size()), "invoice.xml", nullptr, XML_PARSE_NONET));
    Require(source && xmlDocGetRootElement(source.get()) != nullptr, "invoice to sign is not XML");

    DocPtr doc;
    xmlNodePtr signature = nullptr;
    xmlNodePtr reference = nullptr;
    if (kind == SignatureKind::Enveloped) {
        doc = std::move(source);
        signature = xmlSecTmplSignatureCreate(
            doc.get(), xmlSecTransformInclC14NId, xmlSecOpenSSLTransformRsaSha256Id, nullptr);
        xmlAddChild(xmlDocGetRootElement(doc.get()), signature);
        reference = xmlSecTmplSignatureAddReference(
            signature, xmlSecOpenSSLTransformSha256Id, nullptr, Xml(""), nullptr);
        xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId);
    } else {
        doc.reset(xmlNewDoc(Xml("1.0")));
        signature = xmlSecTmplSignatureCreate(
            doc.get(), xmlSecTransformInclC14NId, xmlSecOpenSSLTransformRsaSha256Id, nullptr);
        xmlDocSetRootElement(doc.get(), signature);
        xmlSecTmplSignatureAddReference(
            signature, xmlSecOpenSSLTransformSha256Id, nullptr, Xml("#signed-data"), nullptr);
        xmlNodePtr object = xmlSecTmplSignatureAddObject(signature, Xml("signed-data"), nullptr, nullptr);
        xmlAddChild(object, xmlDocCopyNode(xmlDocGetRootElement(source.get()), doc.get(), 1));
        const xmlChar* ids[] = {Xml("Id"), nullptr};
        // Registers the Id attributes so the "#signed-data" reference resolves during signing.
        xmlSecAddIDs(doc.get(), signature, ids);
    }
    Require(signature != nullptr, "signature template");
    // An extra reference to the given URI, signed together with the document.
    if (!extraUri.empty())
        xmlSecTmplSignatureAddReference(
            signature, xmlSecOpenSSLTransformSha256Id, nullptr, Xml(extraUri.c_str()), nullptr);
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    // With foreignKeyValue set, KeyInfo also carries a KeyValue, and the signature below uses the
    // second RSA key instead of signerKey. The shown key value and the certificate then belong to
    // different keys.
    if (foreignKeyValue)
        xmlSecTmplKeyInfoAddKeyValue(keyInfo);
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));

    EVP_PKEY* key = foreignKeyValue ? m_material->attackerKey.get() : m_material->signerKey.get();
    // Adopting takes over one reference, and the extra reference keeps the key in Material alive
    // when xmlsec releases its own.
    EVP_PKEY_up_ref(key);
    xmlSecKeyDataPtr keyData = xmlSecOpenSSLEvpKeyAdopt(key);
    XmlSecKeyPtr signKey(xmlSecKeyCreate());
    Require(keyData != nullptr && signKey && xmlSecKeySetValue(signKey.get(), keyData) == 0, "signing key");
    const std::string& der = m_material->signers.at(signer).der;
    // Attaches the signer's certificate to the key; signing writes it into the template's
    // X509Data.
    Require(xmlSecOpenSSLAppKeyCertLoadMemory(signKey.get(), reinterpret_cast<const xmlSecByte*>(der.data()),
                static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatDer)
            == 0,
        "signer certificate");

    std::unique_ptr<xmlSecDSigCtx, DSigCtxDeleter> ctx(xmlSecDSigCtxCreate(nullptr));
    Require(ctx != nullptr, "signature context");
    // From here the context owns the key and destroys it together with itself.
    ctx->signKey = signKey.release();
    Require(xmlSecDSigCtxSign(ctx.get(), signature) == 0, "signing");

    xmlChar* text = nullptr;
    int size = 0;
    // Serialised as UTF-8 with an XML declaration; the libxml buffer is copied and then freed.
    xmlDocDumpMemoryEnc(doc.get(), &text, &size, "UTF-8");
    std::string signedXml(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return signedXml;
}

std::string TestPki::SignInvoice(std::string_view unsignedXml, Signer signer, SignatureKind kind) const
{
    return Sign(unsignedXml, signer, kind, false, {});
}

void TestPki::WriteSignedInvoice(
    const std::string& path, std::string_view unsignedXml, Signer signer, SignatureKind kind) const
{
    WriteBytes(path, SignInvoice(unsignedXml, signer, kind));
}

std::string TestPki::ValidInvoice(Signer signer, const InvoiceData& data) const
{
    return SignInvoice(UnsignedInvoice(data), signer);
}

std::string TestPki::ModifiedInvoice(Signer signer) const
{
    // Changes the signed total after signing, so the digest no longer matches. This relies on the
    // default invoice containing "<eb:TotalGrossAmount>120.00<", and the Require throws when that
    // text is missing.
    const std::string valid = ValidInvoice(signer);
    const std::string changed
        = ReplaceAll(valid, "<eb:TotalGrossAmount>120.00<", "<eb:TotalGrossAmount>1200.00<");
    Require(changed != valid, "modifying the invoice");
    return changed;
}

std::string TestPki::NotEbInterfaceInvoice(Signer signer) const
{
    return SignInvoice(NotEbInterfaceXml(), signer);
}

std::string TestPki::SignWithForeignKeyValue(std::string_view unsignedXml, Signer claimed) const
{
    // Claims the certificate of claimed while signing with the second key; see Sign.
    return Sign(unsignedXml, claimed, SignatureKind::Enveloped, true, {});
}

std::string TestPki::SignWithExtraReference(
    std::string_view unsignedXml, Signer signer, const std::string& uri) const
{
    // Signs enveloped with an extra reference to uri next to the empty-URI one.
    return Sign(unsignedXml, signer, SignatureKind::Enveloped, false, uri);
}

} // namespace kivo::test
