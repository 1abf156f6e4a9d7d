#include "intake/VerifyInvoice.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <unistd.h>
#include <xmlsec/base64.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "intake/InvoiceFields.h"
#include "intake/KeysManager.h"
#include "intake/LoadTrustChain.h"
#include "intake/RevocationCheck.h"
#include "intake/SignatureCheck.h"
#include "intake/XmlSecHandles.h"
#include "platform/CertificateStore.h"
#include "platform/CertificateTime.h"
#include "platform/FileSystem.h"
#include "platform/X509Codec.h"
#include "platform/X509Name.h"
#include "util/Clock.h"
#include "util/Numbers.h"

namespace kivo {

namespace {

using Capacity = InvoiceRecord::Capacity;

// The parser never goes to the network and reports nothing on the terminal;
// entities stay unexpanded and no DTD is loaded (libxml2's defaults), and its
// size limits stay in force.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

VerificationResult Finish(InvoiceRecord& record, VerificationResult result)
{
    record.StatusText = std::string(StatusTextOf(result));
    return result;
}

std::string FormatCheckTime(const DateTime& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
        t.minute, t.second);
    return text;
}

std::string FormatDate(const CalendarDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d", date.day, date.month, date.year);
    return text;
}

/// Replaces the certificate file beside the invoice. The file is derived data
/// that every check writes anew, so it is written in place, without a
/// temporary file or a flush: replacing a file by renaming makes the file
/// system write it out at once, and thousands of checks must not wait for
/// the disk. A symbolic link in its place is replaced, not followed.
bool WriteCertificateFile(const std::string& path, std::string_view text)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ELOOP && unlink(path.c_str()) == 0)
        fd = open(path.c_str(), kFlags, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::string_view rest = text; ok && !rest.empty();) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        ok = written > 0;
        if (ok)
            rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return close(fd) == 0 && ok;
}

/// The DER bytes of the Base64 text (line breaks allowed), decoded in place;
/// nothing when the text is no Base64.
std::optional<std::string> DecodeBase64(std::string text)
{
    xmlSecSize size = 0;
    if (xmlSecBase64DecodeInPlace(reinterpret_cast<xmlChar*>(text.data()), &size) < 0 || size == 0)
        return std::nullopt;
    text.resize(size);
    return text;
}

/// Sets SubjectName, IssuerName, ValidFrom and ValidTo; false when a name
/// cannot be rendered or a date lies outside 1980 to 2107.
bool FillCertificateFields(const X509* cert, InvoiceRecord& record)
{
    const auto subject = SubjectNameString(cert);
    const auto issuer = IssuerNameString(cert);
    if (!subject || !issuer)
        return false;
    record.SubjectName = FitField(*subject, Capacity::SubjectName);
    record.IssuerName = FitField(*issuer, Capacity::IssuerName);
    const auto from = DateOf(X509_get0_notBefore(cert));
    const auto to = DateOf(X509_get0_notAfter(cert));
    if (!from || !to)
        return false;
    record.ValidFrom = FitField(FormatDate(*from), Capacity::ValidFrom);
    record.ValidTo = FitField(FormatDate(*to), Capacity::ValidTo);
    return true;
}

} // namespace

VerificationResult VerifyInvoice(const std::string& invoicePath, const std::string& crlFolder,
    InvoiceRecord& record, const VerificationEnvironment& environment)
{
    record.StatusText = std::string(StatusTextOf(VerificationResult::InternalError));
    const std::time_t now = environment.clock.Now();
    record.CheckTime = FitField(FormatCheckTime(ToLocalTime(now)), Capacity::Text);
    PrepareSignatureLibraries();
    if (invoicePath.empty())
        return Finish(record, VerificationResult::InternalError);

    XmlDocPtr doc(xmlReadFile(invoicePath.c_str(), nullptr, kParseOptions));
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr)
        return Finish(record, VerificationResult::InternalError);

    if (FindFirstElement(root, "InvoiceDate", kEbInterface21Namespace) == nullptr)
        return Finish(record, VerificationResult::NotEbInterface);
    const InvoiceFields fields = ReadInvoiceFields(root, kEbInterface21Namespace);
    record.InvoiceDate = FitField(fields.InvoiceDate, Capacity::InvoiceDate);
    record.InvoiceNumber = FitField(fields.InvoiceNumber, Capacity::InvoiceNumber);
    record.BillerName = FitField(fields.BillerName, Capacity::Text);
    record.TotalGrossAmount = FitField(fields.TotalGrossAmount, Capacity::Amount);
    record.VatAmount = FitField(fields.VatAmount, Capacity::Amount);
    // Only the first VAT item counts, as the invoice book always had it.
    record.NetAmount = ParseLeadingNumber(fields.TotalGrossAmount) - ParseLeadingNumber(fields.VatAmount);

    xmlNode* certificateNode = FindFirstElement(root, "X509Certificate", kXmlDsigNamespace);
    if (certificateNode == nullptr)
        return Finish(record, VerificationResult::NoSignature);
    const std::string certificateText = ElementText(certificateNode);
    record.CertificateBase64 = FitField(certificateText, Capacity::CertificateBase64);
    const std::string certificatePath = invoicePath + ".cer";
    record.InputCertificatePath = FitField(certificatePath, Capacity::Text);
    // The file gets the whole text even where the record's field cuts it.
    WriteCertificateFile(certificatePath, certificateText);

    std::string certificateFile;
    if (!ReadWholeFile(certificatePath, certificateFile))
        return Finish(record, VerificationResult::InternalError);
    // A certificate that does not decode cannot have made the signature: the
    // file was changed (or damaged) after signing.
    const auto der = DecodeBase64(certificateFile);
    // A signer checked before is in the "CA" store, decoded already: decoding
    // a certificate is the dearest step of a check after the signature.
    const StoredCertificate* known = der ? environment.store.Find(StoreName::CA, *der) : nullptr;
    X509Ptr cert = known != nullptr ? ShareCertificate(known->cert.get())
        : der                       ? DecodeCertificate(*der)
                                    : X509Ptr();
    if (!cert)
        return Finish(record, VerificationResult::Modified);
    const auto issuerName = IssuerNameString(cert.get());
    if (!issuerName)
        return Finish(record, VerificationResult::InternalError);

    std::unique_ptr<KeysManager> keys = KeysManager::Create();
    if (!keys)
        return Finish(record, VerificationResult::SetupFailure);
    if (LoadTrustChain(*issuerName, *keys, environment.store)
        == static_cast<int>(VerificationResult::NoRootCertificate))
        return Finish(record, VerificationResult::NoRootCertificate);

    const SignatureOutcome signature
        = CheckSignature(FindFirstElement(root, "Signature", kXmlDsigNamespace), fields.nodes, *keys, now);
    if (!signature.contextReady)
        return Finish(record, VerificationResult::InternalError);
    // The certificate the record shows, that LoadTrustChain followed and that
    // the revocation test checks must be the one whose key signed.
    const bool signedByThisCertificate
        = signature.signingCert && X509_cmp(signature.signingCert.get(), cert.get()) == 0;
    if (!signature.keyFound) {
        FillCertificateFields(cert.get(), record);
        return Finish(record, VerificationResult::Modified);
    }
    if (!FillCertificateFields(cert.get(), record))
        return Finish(record, VerificationResult::InternalError);
    if (!signature.Verified() || !signedByThisCertificate)
        return Finish(record, VerificationResult::Modified);

    // Only a certificate whose signature and chain were verified joins the
    // store; an unverified one could later pose as an issuer there.
    environment.store.AddCertificate(StoreName::CA, *der);

    RevocationSubject subject;
    subject.cert = cert.get();
    subject.issuerCert = signature.issuerCert.get();
    subject.issuerName = *issuerName;
    return Finish(record, CheckRevocation(subject, crlFolder, environment));
}

} // namespace kivo
