// Invoices made by an attacker. Where xmlsec1's defaults would accept the
// file, a run of the xmlsec1 command-line tool shows that the attack is real.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "intake/VerifyInvoice.h"
#include "platform/FileSystem.h"
#include "support/RunProgram.h"
#include "support/VerificationSandbox.h"
#include "util/Numbers.h"

namespace kivo {
namespace {

using test::Authority;
using test::SignatureKind;
using test::Signer;
using test::VerificationSandbox;

/// OpenSSL's hashed CA folder of this test program. xmlsec1's own certificate
/// store reads SSL_CERT_DIR when it is set up, so the variable is set before
/// any check runs; the folder is filled by the test that needs it.
const std::string& SystemStyleFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kivo-system-cas-"
            + std::to_string(getpid());
    }();
    return folder;
}
const bool kSystemFolderSet = setenv("SSL_CERT_DIR", SystemStyleFolder().c_str(), 1) == 0;

std::string Base64(const std::string& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

class VerifyAttackTest : public ::testing::Test {
protected:
    VerificationResult Check(const std::string& content)
    {
        path = sandbox.folder.Path() + "rechnung.xml";
        test::WriteFile(path, content);
        record = InvoiceRecord();
        return VerifyInvoice(path, sandbox.crlFolder, record, *sandbox.environment);
    }

    /// xmlsec1 --verify as a tool user would run it, trusting the test root.
    int Xmlsec1Verify(const std::string& file, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args
            = {"xmlsec1", "--verify", "--trusted-der", sandbox.pki.CertificateFile(Authority::Root)};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(file);
        return test::RunProgram(args);
    }

    VerificationSandbox sandbox;
    InvoiceRecord record;
    std::string path;
};

TEST_F(VerifyAttackTest, SignedFragmentWrappedIntoAnotherInvoiceIsNotValid)
{
    const std::string enveloping
        = sandbox.pki.SignInvoice(test::UnsignedInvoice(), Signer::ATrust, SignatureKind::Enveloping);
    EXPECT_EQ(Check(enveloping), VerificationResult::Valid) << "the genuine enveloping invoice";
    EXPECT_EQ(record.TotalGrossAmount, "120.00");

    // The attacker puts invoice fields of his own around the signed object:
    // his InvoiceDate comes first in the document, outside what was signed.
    std::string signature = enveloping.substr(enveloping.find("<Signature"));
    test::InvoiceData forged;
    forged.InvoiceNumber = "R-666";
    forged.TotalGrossAmount = "9999.00";
    // (Without a prefix: an "eb" declaration in scope would change the
    // canonical form of the signed object, and the attacker avoids that.)
    std::string wrapped
        = ReplaceAll(ReplaceAll(test::UnsignedInvoice(forged), "xmlns:eb=", "xmlns="), "eb:", "");
    wrapped.insert(wrapped.rfind("</Invoice>"), signature);
    EXPECT_EQ(Check(wrapped), VerificationResult::Modified);
    EXPECT_EQ(Xmlsec1Verify(path, {"--untrusted-der", sandbox.pki.CertificateFile(Authority::ATrust)}), 0)
        << "the signature itself verifies";

    // A field placed ahead of the signed object inside the signature itself.
    std::string inside = enveloping;
    inside.insert(inside.find("<KeyInfo>") + 9,
        "<eb:InvoiceDate xmlns:eb=\"http://www.ebinterface.at/schema/2p1/\">2099-12-31</eb:InvoiceDate>");
    EXPECT_EQ(Check(inside), VerificationResult::Modified);
}

TEST_F(VerifyAttackTest, CommentsAddedToASignedInvoiceChangeNothing)
{
    // Comments are outside the digest of URI="": adding one keeps the
    // signature valid, so its text must never be read as a field.
    std::string invoice = sandbox.pki.ValidInvoice();
    invoice
        = ReplaceAll(invoice, "<eb:TotalGrossAmount>120.00", "<eb:TotalGrossAmount><!--1.00-->1<!---->20.00");
    invoice = ReplaceAll(invoice, "<eb:InvoiceNumber>", "<eb:InvoiceNumber><!--R-666-->");
    EXPECT_EQ(Check(invoice), VerificationResult::Valid);
    EXPECT_EQ(record.TotalGrossAmount, "120.00");
    EXPECT_EQ(record.InvoiceNumber, "R-2024-0815");
    EXPECT_DOUBLE_EQ(record.NetAmount, 100.0);
}

TEST_F(VerifyAttackTest, KeyFromAKeyValueIsNeverUsed)
{
    // Signed with the attacker's own key, announced in a KeyValue; the
    // X509Certificate of a genuine signer is only there for the chain search.
    EXPECT_EQ(Check(sandbox.pki.SignWithForeignKeyValue(test::UnsignedInvoice(), Signer::ATrust)),
        VerificationResult::Modified);
    EXPECT_EQ(Xmlsec1Verify(path, {"--untrusted-der", sandbox.pki.CertificateFile(Authority::ATrust)}), 0)
        << "xmlsec1's default takes the KeyValue key";
}

TEST_F(VerifyAttackTest, RootInTheSystemCaFolderIsNotTrusted)
{
    ASSERT_TRUE(kSystemFolderSet);
    sandbox.pki.WriteSystemStyleFolder(SystemStyleFolder());
    // The issuing CA is in the user's "CA" store, and the name search finds a
    // root for its issuer; the chain itself ends only at SystemRoot, which is
    // nowhere but in the system-style folder.
    sandbox.store->AddCertificate(StoreName::CA, sandbox.pki.CertificateDer(Authority::SystemCa));
    const VerificationResult result = Check(sandbox.pki.ValidInvoice(Signer::SystemRooted));
    const int xmlsec1
        = Xmlsec1Verify(path, {"--untrusted-der", sandbox.pki.CertificateFile(Authority::SystemCa)});
    std::error_code error;
    std::filesystem::remove_all(SystemStyleFolder(), error);
    EXPECT_EQ(result, VerificationResult::Modified);
    EXPECT_EQ(xmlsec1, 0) << "xmlsec1's default trusts the system folder";
}

TEST_F(VerifyAttackTest, ReferencesOutsideTheDocumentAreNotFollowed)
{
    // A local file: the signer digested it, so following the reference would
    // verify.
    const std::string data = sandbox.folder.Path() + "data.txt";
    test::WriteFile(data, "Anhang");
    EXPECT_EQ(
        Check(sandbox.pki.SignWithExtraReference(test::UnsignedInvoice(), Signer::ATrust, "file://" + data)),
        VerificationResult::Modified);
    EXPECT_EQ(Xmlsec1Verify(path, {"--untrusted-der", sandbox.pki.CertificateFile(Authority::ATrust)}), 0);

    // A web address: the check must not even ask for it.
    test::LoopbackServer web;
    web.Serve("/anhang.txt", "Anhang");
    const std::string signedXml = sandbox.pki.SignWithExtraReference(
        test::UnsignedInvoice(), Signer::ATrust, web.BaseUrl() + "/anhang.txt");
    ASSERT_EQ(web.RequestCount("/anhang.txt"), 1) << "the signer fetched it";
    EXPECT_EQ(Check(signedXml), VerificationResult::Modified);
    EXPECT_EQ(web.RequestCount("/anhang.txt"), 1);
}

TEST_F(VerifyAttackTest, CertificateShownMustBeTheOneThatSigned)
{
    // Signed by the revoked signer; the first X509Certificate of the document
    // is a good certificate in a KeyInfo child that xmlsec1 passes over. Its
    // name and revocation state must not stand for the signer's.
    std::string invoice = sandbox.pki.ValidInvoice(Signer::ATrustRevoked);
    invoice.insert(invoice.find("<KeyInfo>") + 9,
        "<MgmtData><X509Certificate>" + Base64(sandbox.pki.CertificateDer(Signer::ATrust))
            + "</X509Certificate></MgmtData>");
    EXPECT_EQ(Check(invoice), VerificationResult::Modified);
    EXPECT_EQ(Check(sandbox.pki.ValidInvoice(Signer::ATrustRevoked)), VerificationResult::Revoked);
}

TEST_F(VerifyAttackTest, ParserLoadsNoExternalEntity)
{
    test::LoopbackServer web;
    const std::string local = sandbox.folder.Path() + "secret.txt";
    test::WriteFile(local, "geheim");
    std::string invoice = test::UnsignedInvoice();
    invoice.insert(invoice.find("<eb:Invoice"),
        "<!DOCTYPE eb:Invoice [\n<!ENTITY web SYSTEM \"" + web.BaseUrl()
            + "/entity\">\n"
              "<!ENTITY file SYSTEM \"file://"
            + local + "\">\n<!ENTITY % dtd SYSTEM \"" + web.BaseUrl() + "/dtd\">\n%dtd;\n]>\n");
    invoice = ReplaceAll(invoice, "<eb:InvoiceNumber>R-2024-0815", "<eb:InvoiceNumber>&file;&web;");
    const VerificationResult result = Check(invoice);
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_EQ(record.InvoiceNumber.find("geheim"), std::string::npos);
    EXPECT_EQ(result, VerificationResult::NoSignature);
}

} // namespace
} // namespace kivo
