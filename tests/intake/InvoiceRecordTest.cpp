/*
 * Pins the text layout of invoice record files, their scrambled round trip, the parsing of short
 * or damaged text, and FitField's cutting. SampleRecord supplies one record with every field set,
 * including non-ASCII names. The tests format it, write and read it with kKey, or cut its
 * formatted text after a given field to see which fields parsing then changes.
 */
#include <gtest/gtest.h>

#include "intake/InvoiceRecord.h"
#include "support/TempFolder.h"
#include "util/CCrypt.h"

namespace kivo {
namespace {

// One key is used both to write and to read every record file in these tests.
constexpr const char* kKey = "5817#4kq6";

InvoiceRecord SampleRecord()
{
    InvoiceRecord r;
    r.CertificateBase64 = "MIIBszCCAR2gAwIBAgIBATANBgkqhkiG9w0BAQUFADA=";
    r.SubjectName = "CN=Max Müller, O=Müller GmbH, C=AT";
    r.IssuerName = "CN=a-sign-Premium-Sig-02, O=A-Trust, C=AT";
    r.ValidFrom = "1.2.2006";
    r.ValidTo = "1.2.2011";
    r.InputCertificatePath = "/home/anna/Kivo/In/rechnung.xml.cer";
    r.StatusText = "gültige Signatur";
    r.InvoiceNamespace = "http://www.ebinterface.at/schema/2p1/";
    r.FileDate = "3.4.2007 9:5:7";
    r.CheckTime = "2007.04.03 10:11:12";
    r.InvoiceDate = "2007-03-30";
    r.InvoiceNumber = "R-4711";
    r.BillerName = "Müller GmbH";
    r.TotalGrossAmount = "120.00";
    r.VatAmount = "20.00";
    r.NetAmount = 100.0;
    return r;
}

TEST(InvoiceRecord, FileFormatIsByteExact)
{
    // The file starts with the stored certificate path and ends with the input file name and
    // NetAmount, in an order unlike the struct's; for example, ValidTo comes before ValidFrom.
    // Every field ends in ;\r\n except the last, which ends in ;, and ü is written as the single
    // byte 0xfc.
    const std::string text = FormatInvoiceRecord("/k/Ok/x.cer", "rechnung.xml", SampleRecord());
    EXPECT_EQ(text,
              "/k/Ok/x.cer;\r\ng\xfcltige Signatur;\r\nMIIBszCCAR2gAwIBAgIBATANBgkqhkiG9w0BAQUFADA=;\r\n"
              "/home/anna/Kivo/In/rechnung.xml.cer;\r\nCN=a-sign-Premium-Sig-02, O=A-Trust, C=AT;\r\n"
              "1.2.2011;\r\n1.2.2006;\r\nCN=Max M\xfcller, O=M\xfcller GmbH, C=AT;\r\n"
              "http://www.ebinterface.at/schema/2p1/;\r\n3.4.2007 9:5:7;\r\n2007-03-30;\r\nR-4711;\r\n"
              "M\xfcller GmbH;\r\n120.00;\r\n20.00;\r\n2007.04.03 10:11:12;\r\nrechnung.xml;\r\n100.000000;");
    InvoiceRecord negative;
    // NetAmount is printed with six decimals and its sign, so -12.5 gives -12.500000.
    negative.NetAmount = -12.5;
    const std::string negativeText = FormatInvoiceRecord("", "", negative);
    EXPECT_EQ(negativeText.substr(negativeText.rfind('\n') + 1), "-12.500000;");
}

TEST(InvoiceRecord, RoundTripThroughScrambledFile)
{
    test::TempFolder folder;
    const std::string path = folder.Path() + "x.bin";
    InvoiceRecord written = SampleRecord();
    written.BillerName = "Huber; Söhne & Co";       // ";" would shift every later field
    written.CertificateBase64 = "MIIB\r\nszCC\nAR2g";  // line breaks as the XML carries them
    // The file keeps six decimals, so 1234.5678912 reads back as 1234.567891.
    written.NetAmount = 1234.5678912;
    WriteInvoiceRecord(path, kKey, folder.Path() + "x.cer", "eingang; neu.xml", written);

    const std::string raw = test::ReadFile(path);
    // The scrambled bytes must contain no NUL and must not show the plain text.
    EXPECT_EQ(raw.find('\0'), std::string::npos);
    EXPECT_EQ(raw.find("Huber"), std::string::npos) << "the file is scrambled";

    InvoiceRecord read;
    ReadInvoiceRecord(path, kKey, read);
    EXPECT_EQ(read.BillerName, "Huber; Söhne & Co");
    EXPECT_EQ(read.CertificateBase64, "MIIB\r\nszCC\nAR2g");
    EXPECT_EQ(read.InputFileName, "eingang; neu.xml");
    EXPECT_EQ(read.SubjectName, written.SubjectName);
    EXPECT_EQ(read.StatusText, written.StatusText);
    EXPECT_EQ(read.CheckTime, written.CheckTime);
    EXPECT_EQ(read.VatAmount, written.VatAmount);
    EXPECT_DOUBLE_EQ(read.NetAmount, 1234.567891);
}

TEST(InvoiceRecord, ShortDamagedAndForeignFiles)
{
    const InvoiceRecord earlier = [] {
        InvoiceRecord r;
        r.BillerName = "earlier";
        r.CheckTime = "earlier";
        r.NetAmount = 9;
        return r;
    }();
    const std::string full = FormatInvoiceRecord("c", "in.xml", SampleRecord());
    // Returns the text up to and including the n-th ;. With n = 12 it ends right after the invoice
    // number, the twelfth field.
    const auto cutAfterField = [&](int n) {
        std::size_t pos = 0;
        for (int i = 0; i < n; ++i)
            pos = full.find(';', pos) + 1;
        return full.substr(0, pos);
    };

    struct Case {
        const char* name;
        std::string plain;
        std::string billerName;
        std::string invoiceNumber;
        double netAmount;
    } cases[] = {
        {"ends after field 12", cutAfterField(12), "earlier", "R-4711", 9},
        {"empty file", "", "earlier", "", 9},
        {"bytes after the eighteenth field change nothing", full + "junk;more;\r\n", "Müller GmbH", "R-4711", 100},
        {"text after the last ; is ignored", cutAfterField(13) + "Rest", "Müller GmbH", "R-4711", 9},
    };
    // Parsing fills fields in order and leaves the rest alone. When the text is cut after field
    // 12, BillerName (13) and NetAmount (18) keep their earlier values, and text after the last ;
    // counts as no field.
    for (const Case& c : cases) {
        InvoiceRecord r = earlier;
        ParseInvoiceRecord(c.plain, r);
        EXPECT_EQ(r.BillerName, c.billerName) << c.name;
        EXPECT_EQ(r.InvoiceNumber, c.invoiceNumber) << c.name;
        EXPECT_DOUBLE_EQ(r.NetAmount, c.netAmount) << c.name;
        // CheckTime is field 16, so it must keep its earlier value whenever the text ends before
        // the biller field.
        EXPECT_EQ(r.CheckTime, c.plain.empty() || c.billerName == "earlier" ? "earlier" : r.CheckTime) << c.name;
    }

    // A missing file leaves the record as it was.
    InvoiceRecord r = earlier;
    // A file that cannot be opened leaves every field as it was.
    ReadInvoiceRecord("/nonexistent/x.bin", kKey, r);
    EXPECT_EQ(r.BillerName, "earlier");
}

TEST(InvoiceRecord, FitFieldCutsToCapacityInCharacters)
{
    // The cut counts characters, not UTF-8 bytes: capacity 5 keeps four umlauts, which are eight
    // bytes, and 40 x's become 34 for an invoice number.
    EXPECT_EQ(FitField("2007-03-30", InvoiceRecord::Capacity::InvoiceDate), "2007-03-30");
    EXPECT_EQ(FitField(std::string(40, 'x'), InvoiceRecord::Capacity::InvoiceNumber), std::string(34, 'x'));
    EXPECT_EQ(FitField("äöüäöüäöüäöü", 5), "äöüä");
}

} // namespace
} // namespace kivo
