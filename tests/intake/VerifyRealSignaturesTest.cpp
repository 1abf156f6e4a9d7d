// Signatures made by others: real invoices from the field (RSA-SHA1 with
// comments kept, ECDSA with XAdES, enveloping) and the cases of the xmlsec
// test suite, through the signature check with the program's policy.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <xmlsec/base64.h>

#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "intake/InvoiceFields.h"
#include "intake/KeysManager.h"
#include "intake/SignatureCheck.h"
#include "intake/VerifyInvoice.h"
#include "intake/XmlSecHandles.h"
#include "platform/X509Codec.h"
#include "support/TempFolder.h"
#include "support/VerificationSandbox.h"

namespace kivo {
namespace {

const std::string kData = KIVO_TEST_DATA_DIR;

XmlDocPtr Parse(const std::string& path)
{
    PrepareSignatureLibraries();
    return XmlDocPtr(
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::time_t Utc(int year, int month, int day)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    return timegm(&tm);
}

TEST(VerifyRealSignatures, FieldInvoicesOfAllThreeKinds)
{
    // The issuing CA certificates of these signers are not available, so the
    // chain ends at the signer with "unable to get local issuer certificate";
    // everything else (key from the certificate, digests, signature value,
    // coverage of the invoice fields) is checked as for any invoice.
    struct Case {
        const char* file;
        const char* ns;
        bool genuine;
        const char* invoiceNumber;
        const char* totalGross;
    } cases[] = {
        {"ebi2p1-folder_invoiceExampleSigned_repaired.xml", "http://www.ebinterface.at/schema/2p0/", true,
            "993433000298", "1361.50"},
        {"ebi3p02_handysignatur_valid_and_signed.xml", "http://www.ebinterface.at/schema/3p02/", true,
            "2011-0001", "240.00"},
        {"ebi3p0_erechnung-at_valid6-signed_enveloping.xml", "http://www.ebinterface.at/schema/3p0/", true,
            "23", "144.00"},
        {"ebi2p1-folder_invoiceExampleSigned_as-published.xml", "http://www.ebinterface.at/schema/2p0/",
            false, "993433000298", "1361.50"},
        {"ebi4p0_handysignatur_stylesheet-PI-added-after-signing.xml",
            "http://www.ebinterface.at/schema/4p0/", false, "2012-123", "240.00"},
        {"ebi3p02_mesonic2-corrupted.xml", "http://www.ebinterface.at/schema/3p02/", false, "FA08-3242",
            "425.96"},
        {"ebi3p02_mesonic3-corrupted.xml", "http://www.ebinterface.at/schema/3p02/", false, "FA08-3242",
            "425.96"},
    };
    for (const Case& c : cases) {
        XmlDocPtr doc = Parse(kData + "/invoices/" + c.file);
        ASSERT_TRUE(doc) << c.file;
        xmlNode* root = xmlDocGetRootElement(doc.get());
        const InvoiceFields fields = ReadInvoiceFields(root, c.ns);
        EXPECT_EQ(fields.InvoiceNumber, c.invoiceNumber) << c.file;
        EXPECT_EQ(fields.TotalGrossAmount, c.totalGross) << c.file;

        auto keys = KeysManager::Create();
        ASSERT_TRUE(keys);
        const SignatureOutcome outcome = CheckSignature(
            FindFirstElement(root, "Signature", kXmlDsigNamespace), fields.nodes, *keys, Utc(2012, 6, 1));
        EXPECT_EQ(outcome.succeeded, c.genuine) << c.file;
        if (!c.genuine)
            continue;
        EXPECT_TRUE(outcome.keyFound) << c.file;
        EXPECT_TRUE(outcome.coversData) << c.file;
        EXPECT_EQ(outcome.chainError, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY) << c.file;
        // The signing certificate is the first X509Certificate of the file.
        const std::string shown = ElementText(FindFirstElement(root, "X509Certificate", kXmlDsigNamespace));
        std::string der(shown);
        xmlSecSize size = 0;
        ASSERT_EQ(xmlSecBase64DecodeInPlace(reinterpret_cast<xmlChar*>(der.data()), &size), 0);
        der.resize(size);
        EXPECT_EQ(X509_cmp(DecodeCertificate(der).get(), outcome.signingCert.get()), 0) << c.file;
    }
}

TEST(VerifyRealSignatures, FieldInvoicesAreCheckedAsEbInterface21Only)
{
    test::VerificationSandbox sandbox;
    for (const char* file :
        {"ebi2p1-folder_invoiceExampleSigned_repaired.xml", "ebi3p02_handysignatur_valid_and_signed.xml",
            "ebi3p0_erechnung-at_valid6-signed_enveloping.xml"}) {
        const std::string copy = sandbox.folder.Path() + file;
        test::WriteFile(copy, test::ReadFile(kData + "/invoices/" + file));
        InvoiceRecord record;
        EXPECT_EQ(VerifyInvoice(copy, sandbox.crlFolder, record, *sandbox.environment),
            VerificationResult::NotEbInterface)
            << file;
    }
    const std::string example = sandbox.folder.Path() + "example.xml";
    test::WriteFile(example, test::ReadFile(kData + "/invoices/ebi2p1_invoiceExample.xml"));
    InvoiceRecord record;
    EXPECT_EQ(VerifyInvoice(example, sandbox.crlFolder, record, *sandbox.environment),
        VerificationResult::NoSignature);
    EXPECT_EQ(record.InvoiceNumber, "993433000298");
    EXPECT_EQ(record.InvoiceDate, "2005-01-03");
    EXPECT_EQ(record.BillerName, "Schrauben Willi");
    EXPECT_EQ(record.TotalGrossAmount, "1361.50");
    EXPECT_EQ(record.VatAmount, "226.00");
    EXPECT_DOUBLE_EQ(record.NetAmount, 1135.5);
}

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(line);
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

/// "2009-01-01+10:00:00" as xmlsec1 takes it (UTC).
std::time_t GmtTime(const std::string& text)
{
    std::tm tm {};
    sscanf(text.c_str(), "%d-%d-%d+%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
        &tm.tm_sec);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return timegm(&tm);
}

TEST(VerifyRealSignatures, XmlsecSuiteUnderTheProgramsPolicy)
{
    // The suite's expectation holds, but where it accepts a key that comes
    // from a KeyValue or trusts nothing (--insecure): the program takes keys
    // only from certificates that chain to what it trusts.
    const std::set<std::string> refusedByPolicy
        = {"merlin-c14n-variants-keyvalue", "merlin-rsa-keyvalue-only", "aleksey-untrusted-root-insecure"};
    std::ifstream table(kData + "/xmldsig/cases.tsv");
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> column = Split(line, '\t');
        ASSERT_GE(column.size(), 4u) << line;
        const std::string& name = column[0];
        const std::string folder = kData + "/xmldsig/" + name + "/";
        const bool expected = column[1] == "ok" && refusedByPolicy.count(name) == 0;

        auto keys = KeysManager::Create();
        ASSERT_TRUE(keys);
        std::time_t when = std::time(nullptr);
        const std::vector<std::string> options
            = column.size() > 4 ? Split(column[4], ' ') : std::vector<std::string> {};
        for (std::size_t i = 0; i + 1 < options.size(); ++i) {
            // Certificates the suite passes as untrusted would sit in the
            // "CA" store, from which LoadTrustChain loads them as trusted.
            if (options[i] == "--trusted-der" || options[i] == "--untrusted-der") {
                EXPECT_TRUE(
                    keys->LoadTrusted(DecodeCertificate(test::ReadFile(folder + options[i + 1])).get()))
                    << name;
            }
            if (options[i] == "--verification-gmt-time")
                when = GmtTime(options[i + 1]);
        }
        XmlDocPtr doc = Parse(folder + column[3]);
        ASSERT_TRUE(doc) << name;
        const SignatureOutcome outcome = CheckSignature(
            FindFirstElement(xmlDocGetRootElement(doc.get()), "Signature", kXmlDsigNamespace), {}, *keys,
            when);
        EXPECT_EQ(outcome.Verified(), expected) << name << " (chain error " << outcome.chainError << ")";
        ++rows;
    }
    EXPECT_EQ(rows, 25);
}

} // namespace
} // namespace kivo
