// The check of one invoice: every result from a real file through libxml2,
// xmlsec1 and OpenSSL, and the record fields each result leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include "intake/VerifyInvoice.h"
#include "platform/FileSystem.h"
#include "support/VerificationSandbox.h"

namespace kivo {
namespace {

using test::Authority;
using test::InvoiceData;
using test::Signer;
using test::VerificationSandbox;

class VerifyInvoiceTest : public ::testing::Test {
protected:
    VerificationResult Check(const std::string& content, const std::string& name = "rechnung.xml")
    {
        path = sandbox.folder.Path() + name;
        test::WriteFile(path, content);
        return VerifyInvoice(path, sandbox.crlFolder, record, *sandbox.environment);
    }

    VerificationSandbox sandbox;
    InvoiceRecord record;
    std::string path;
};

TEST_F(VerifyInvoiceTest, ValidInvoiceFillsEveryField)
{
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
    EXPECT_EQ(record.InputCertificatePath, path + ".cer");
    EXPECT_EQ(test::ReadFile(path + ".cer"), record.CertificateBase64);
    EXPECT_FALSE(record.ValidFrom.empty());
    EXPECT_EQ(sandbox.atrustServer.Requests(),
              std::vector<std::string>{test::TestPki::CrlPath(Authority::ATrust)});
}

} // namespace
} // namespace kivo
