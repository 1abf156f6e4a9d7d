// The check of one invoice: every result from a real file through libxml2,
// xmlsec1 and OpenSSL, and the record fields each result leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "intake/VerifyInvoice.h"
#include "platform/FileSystem.h"
#include "support/VerificationSandbox.h"

namespace kivo {
namespace {

using test::Authority;
using test::InvoiceData;
using test::Signer;
using test::VerificationSandbox;

// Writes the content under the given name into the sandbox and verifies it into the shared record,
// which is not reset between calls.
class VerifyInvoiceTest : public ::testing::Test {
protected:
    VerificationResult Check(const std::string& content, const std::string& name = "rechnung.xml")
    {
        path = sandbox.folder.Path() + name;
        test::WriteFile(path, content);
        return VerifyInvoice(path, sandbox.crlFolder, record, *sandbox.environment);
    }

    // Size of the sandbox store's CA list, used to see whether a verified signer was added.
    std::size_t CaCertificates() { return sandbox.store->Certificates(StoreName::CA)->size(); }

    VerificationSandbox sandbox;
    InvoiceRecord record;
    std::string path;
};

TEST_F(VerifyInvoiceTest, EveryResultComesFromARealFile)
{
    struct Case {
        const char* name;
        std::function<std::string(VerificationSandbox&)> invoice;
        VerificationResult expected;
    } cases[] = {
        {"A-Trust signer, CRL over HTTPS", [](auto& s) { return s.pki.ValidInvoice(Signer::ATrust); },
            VerificationResult::Valid},
        {"A-CERT signer, CRL over HTTP", [](auto& s) { return s.pki.ValidInvoice(Signer::ACert); },
            VerificationResult::Valid},
        {"changed after signing", [](auto& s) { return s.pki.ModifiedInvoice(); },
            VerificationResult::Modified},
        {"unsigned", [](auto&) { return test::UnsignedInvoice(); }, VerificationResult::NoSignature},
        {"serial on the A-Trust CRL", [](auto& s) { return s.pki.ValidInvoice(Signer::ATrustRevoked); },
            VerificationResult::Revoked},
        {"serial on the A-CERT CRL", [](auto& s) { return s.pki.ValidInvoice(Signer::ACertRevoked); },
            VerificationResult::Revoked},
        {"issuer of neither CA, no CRL file", [](auto& s) { return s.pki.ValidInvoice(Signer::Other); },
            VerificationResult::Revoked},
        {"not well-formed", [](auto&) { return test::NotWellFormedInvoice(); },
            VerificationResult::InternalError},
        {"certificate valid after 2107", [](auto& s) { return s.pki.ValidInvoice(Signer::After2107); },
            VerificationResult::InternalError},
        {"InvoiceDate in another namespace", [](auto& s) { return s.pki.NotEbInterfaceInvoice(); },
            VerificationResult::NotEbInterface},
        {"issuer in no store", [](auto& s) { return s.pki.ValidInvoice(Signer::UnknownIssuer); },
            VerificationResult::NoRootCertificate},
        {"CRL servers down",
            [](auto& s) {
                // Makes the CRL servers unreachable, which yields Offline rather than Revoked.
                s.SetOffline(true);
                return s.pki.ValidInvoice(Signer::ATrust);
            },
            VerificationResult::Offline},
        {"CRL file that cannot be read",
            [](auto& s) {
                // A file that exists but fails on reading, for root too: the
                // process's memory file at an unmapped address.
                EXPECT_EQ(symlink("/proc/self/mem", (s.crlFolder + "atrust.crl").c_str()), 0);
                return s.pki.ValidInvoice(Signer::ATrust);
            },
            VerificationResult::SetupFailure},
    };
    // Each case gets a fresh sandbox because some cases take the servers down or plant a CRL file.
    // Each result must also set its matching status text.
    for (const Case& c : cases) {
        VerificationSandbox fresh;
        InvoiceRecord result;
        const std::string file = fresh.folder.Path() + "rechnung.xml";
        test::WriteFile(file, c.invoice(fresh));
        EXPECT_EQ(VerifyInvoice(file, fresh.crlFolder, result, *fresh.environment), c.expected) << c.name;
        EXPECT_EQ(result.StatusText, StatusTextOf(c.expected)) << c.name;
    }
}

TEST_F(VerifyInvoiceTest, ValidInvoiceFillsEveryField)
{
    const std::size_t before = CaCertificates();
    EXPECT_EQ(Check(sandbox.pki.ValidInvoice(Signer::ATrust)), VerificationResult::Valid);
    EXPECT_EQ(record.StatusText, "gültige Signatur");
    EXPECT_EQ(record.InvoiceDate, "2024-03-05");
    EXPECT_EQ(record.InvoiceNumber, "R-2024-0815");
    EXPECT_EQ(record.BillerName, "Schrauben Willi GmbH");
    EXPECT_EQ(record.TotalGrossAmount, "120.00");
    EXPECT_EQ(record.VatAmount, "20.00");
    EXPECT_DOUBLE_EQ(record.NetAmount, 100.0);
    EXPECT_EQ(record.SubjectName, "CN=Max Mustermann, O=Kivo Test Biller, C=AT");
    EXPECT_EQ(record.IssuerName, "CN=a-sign-Test-03, O=A-Trust Test, C=AT");
    // The test PKI issues signers valid from a day ago. ValidFrom is day.month.year in UTC without
    // leading zeros.
    const DateTime yesterday = ToUtc(std::time(nullptr) - 24 * 3600);
    EXPECT_EQ(record.ValidFrom,
        std::to_string(yesterday.day) + "." + std::to_string(yesterday.month) + "."
            + std::to_string(yesterday.year));
    // The certificate is written beside the invoice as name.xml.cer and holds the same Base64 text
    // as the record.
    EXPECT_EQ(record.InputCertificatePath, path + ".cer");
    EXPECT_EQ(test::ReadFile(path + ".cer"), record.CertificateBase64);
    EXPECT_NE(record.CertificateBase64.find('\n'), std::string::npos) << "Base64 kept as the XML has it";
    // CheckTime has the form yyyy.mm.dd hh:mm:ss: 19 characters with a dot after the year.
    EXPECT_EQ(record.CheckTime.size(), 19u);
    EXPECT_EQ(record.CheckTime[4], '.');
    // A verified signer joins the "CA" store, once.
    EXPECT_EQ(CaCertificates(), before + 1);
    // Checking the same signer again leaves the CA list unchanged.
    EXPECT_EQ(Check(sandbox.pki.ValidInvoice(Signer::ATrust)), VerificationResult::Valid);
    EXPECT_EQ(CaCertificates(), before + 1);
}

TEST_F(VerifyInvoiceTest, CallerFieldsStayAndTheCheckTimeIsTheClocksLocalTime)
{
    // Fields the caller filled before the check must not be overwritten.
    record.InvoiceNamespace = "caller's namespace";
    record.FileDate = "1.2.2024 3:4:5";
    sandbox.clock.Set(1709636529); // 2024-03-05 11:02:09 UTC
    Check(sandbox.pki.ValidInvoice());
    EXPECT_EQ(record.InvoiceNamespace, "caller's namespace");
    EXPECT_EQ(record.FileDate, "1.2.2024 3:4:5");
    const DateTime local = ToLocalTime(1709636529);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04d.%02d.%02d %02d:%02d:%02d", local.year, local.month,
        local.day, local.hour, local.minute, local.second);
    EXPECT_EQ(record.CheckTime, expected);
}

TEST_F(VerifyInvoiceTest, NotWellFormedSetsOnlyTheCheckTime)
{
    EXPECT_EQ(Check(test::NotWellFormedInvoice()), VerificationResult::InternalError);
    EXPECT_EQ(record.StatusText, "interner Fehler");
    EXPECT_FALSE(record.CheckTime.empty());
    EXPECT_TRUE(record.InvoiceDate.empty());
    EXPECT_TRUE(record.CertificateBase64.empty());
    EXPECT_FALSE(FileExists(path + ".cer"));

    // An empty path fails the same way and still sets the status.
    InvoiceRecord missing;
    EXPECT_EQ(VerifyInvoice("", sandbox.crlFolder, missing, *sandbox.environment),
        VerificationResult::InternalError);
    EXPECT_EQ(missing.StatusText, "interner Fehler");
}

TEST_F(VerifyInvoiceTest, NotEbInterfaceKeepsThePlaceholderAndWritesNoCertificate)
{
    EXPECT_EQ(Check(sandbox.pki.NotEbInterfaceInvoice()), VerificationResult::NotEbInterface);
    // The %s stays for the caller to fill; CheckRun puts the file name there in its message.
    EXPECT_EQ(record.StatusText, "Die Rechnung <%s> entspricht nicht dem EbInterface Standard 2.1");
    EXPECT_FALSE(FileExists(path + ".cer"));
    EXPECT_TRUE(record.CertificateBase64.empty());
}

TEST_F(VerifyInvoiceTest, UnsignedInvoiceHasItsFieldsAndOnlyTheFirstVatItemCounts)
{
    InvoiceData data;
    data.TotalGrossAmount = "150.00";
    data.VatAmounts = {"20.00", "5.00"};
    // Net is gross minus only the first VAT item: 150.00 − 20.00 = 130.00, and the 5.00 item is
    // ignored.
    EXPECT_EQ(Check(test::UnsignedInvoice(data)), VerificationResult::NoSignature);
    EXPECT_EQ(record.StatusText, "Keine Signatur vorhanden");
    EXPECT_EQ(record.TotalGrossAmount, "150.00");
    EXPECT_EQ(record.VatAmount, "20.00");
    EXPECT_DOUBLE_EQ(record.NetAmount, 130.0);
    EXPECT_FALSE(FileExists(path + ".cer"));
}

TEST_F(VerifyInvoiceTest, ModifiedInvoiceStillShowsItsCertificate)
{
    const std::size_t before = CaCertificates();
    // Fields and certificate come from the changed file, but the signer does not join the store.
    EXPECT_EQ(Check(sandbox.pki.ModifiedInvoice()), VerificationResult::Modified);
    EXPECT_EQ(record.StatusText, "Die Datei wurde modifiziert");
    EXPECT_EQ(record.TotalGrossAmount, "1200.00");
    EXPECT_EQ(record.SubjectName, "CN=Max Mustermann, O=Kivo Test Biller, C=AT");
    EXPECT_EQ(record.IssuerName, "CN=a-sign-Test-03, O=A-Trust Test, C=AT");
    EXPECT_FALSE(record.ValidFrom.empty());
    EXPECT_FALSE(record.ValidTo.empty());
    EXPECT_TRUE(FileExists(path + ".cer"));
    EXPECT_EQ(CaCertificates(), before) << "an unverified signer must not join the store";
}

TEST_F(VerifyInvoiceTest, SignerWithoutRootIsNotAddedToTheStore)
{
    const std::size_t before = CaCertificates();
    EXPECT_EQ(Check(sandbox.pki.ValidInvoice(Signer::UnknownIssuer)), VerificationResult::NoRootCertificate);
    EXPECT_EQ(record.StatusText, "Root Zertifikate nicht vorhanden.");
    EXPECT_EQ(CaCertificates(), before);

    // A chain that the stores cannot complete up to a root is no better.
    CertificateStore withoutRoot(sandbox.folder.Path() + "no-root/");
    withoutRoot.AddCertificate(StoreName::CA, sandbox.pki.CertificateDer(Authority::ATrust));
    VerificationEnvironment environment {
        sandbox.installation, withoutRoot, sandbox.downloader, sandbox.clock};
    test::WriteFile(path, sandbox.pki.ValidInvoice(Signer::ATrust));
    EXPECT_EQ(
        VerifyInvoice(path, sandbox.crlFolder, record, environment), VerificationResult::NoRootCertificate);
    EXPECT_EQ(withoutRoot.Certificates(StoreName::CA)->size(), 1u);
}

TEST_F(VerifyInvoiceTest, CertificateValidAfter2107IsAnInternalError)
{
    // The issuer name is filled in before the validity date makes the check fail.
    EXPECT_EQ(Check(sandbox.pki.ValidInvoice(Signer::After2107)), VerificationResult::InternalError);
    EXPECT_EQ(record.StatusText, "interner Fehler");
    EXPECT_EQ(record.IssuerName, "CN=a-sign-Test-03, O=A-Trust Test, C=AT");
}

TEST_F(VerifyInvoiceTest, DamagedCertificateTextCannotHaveSigned)
{
    std::string invoice = sandbox.pki.ValidInvoice();
    // 17 is the length of <X509Certificate>, so the four Base64 characters right after the tag
    // become !!!!, and the broken certificate counts as Modified.
    const std::size_t at = invoice.find("<X509Certificate>") + 17;
    invoice.replace(at, 4, "!!!!");
    EXPECT_EQ(Check(invoice), VerificationResult::Modified);
}

} // namespace
} // namespace kivo
