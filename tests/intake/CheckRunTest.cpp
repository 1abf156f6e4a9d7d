/*
 * Drives whole check runs over a prepared workspace. It checks where each input file ends up, what
 * the run tells the user, and what the index pages, invoice book and CSV built from the stored
 * records contain. The fixture adds the A-Trust CRL to the store while every CRL server is down,
 * so A-Trust signers can be checked and A-CERT signers come out offline. Its fixed clock makes the
 * time-stamped stored names predictable, and Ok and Fehler use them to build expected paths. Each
 * test writes invoices into the input folder, calls Run, then reads back files, records and pages.
 */
#include <gtest/gtest.h>

#include "app/PrepareWorkspace.h"
#include "intake/CheckRun.h"
#include "intake/InvoiceRecord.h"
#include "pages/HtmlPage.h"
#include "pages/InvoiceTable.h"
#include "platform/CertificateStore.h"
#include "platform/CurlDownloader.h"
#include "platform/FileSystem.h"
#include "support/LoopbackServer.h"
#include "support/RecordingUserInterface.h"
#include "support/PageText.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"
#include "util/Clock.h"

namespace kivo {
namespace {

using test::Authority;
using test::Signer;
using test::TestPki;

using test::Occurrences;

/// A base folder prepared by the start-up routine, a store with the test PKI
/// and the current A-Trust CRL, and an A-CERT CRL server that is down.
class CheckRunTest : public ::testing::Test {
protected:
    // Member order matters here. The environment holds installation, store, downloader and clock,
    // which are declared before it and so are built first. The clock is fixed to the construction
    // second, so every run in one test shares one check time.
    CheckRunTest()
        : pki(TestPki::Get()), store(stores.Path()), clock(std::time(nullptr)),
          environment{installation, store, downloader, clock}
    {
        // The same key is passed later to ReadInvoiceRecord to read the .bin records back.
        installation.ScrambleKey = "5817#4kq6";
        installation.ACertCrlServer = server.BaseUrl();
        installation.ATrustCrlServer = server.BaseUrl();
        // With the server down and only the A-Trust CRL added below, invoices signed under A-CERT
        // cannot be checked and stay in the input folder as offline.
        server.SetDown(true);
        pki.InstallInto(store);
        store.AddCrl(StoreName::CA, pki.CrlDer(Authority::ATrust));
        // This fills the workspace folders and settings, so the style read below and the CSV
        // switch only take effect after this call.
        PrepareWorkspace(workspace, base.Directory(), installation, ui);
        // Turns on report.csv, which the first test compares byte for byte.
        workspace.Settings.UseCSV = 1;
        okPage.SetStyle(workspace.Settings.Style);
        fehlerPage.SetStyle(workspace.Settings.Style);
    }

    std::string In(const std::string& name) const { return workspace.Folders.InputFolder + name; }
    // Stored names carry the check-time prefix from Stamp in front of the input file name.
    std::string Ok(const std::string& name) const { return workspace.Folders.OkFolder + Stamp() + name; }
    std::string Fehler(const std::string& name) const { return workspace.Folders.FehlerFolder + Stamp() + name; }
    /// The prefix of stored names for the test's fixed check time.
    std::string Stamp() const
    {
        // Uses local time in the form yyyymmddhhmmss_, the same digits StoredName takes from a
        // check time of the form yyyy.mm.dd hh:mm:ss.
        const DateTime t = ToLocalTime(clock.Now());
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d_", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        return buffer;
    }
    // Each call is a full run over whatever lies in the input folder at that moment, using the
    // fixture's pages and recording UI.
    CheckRunSummary Run() { return CheckRun(workspace, okPage, fehlerPage, ui, environment); }

    const TestPki& pki;
    test::TempFolder base;
    test::TempFolder stores;
    test::LoopbackServer server;
    InstallationSettings installation;
    CertificateStore store;
    CurlDownloader downloader;
    FixedClock clock;
    VerificationEnvironment environment;
    test::RecordingUserInterface ui;
    Workspace workspace;
    HtmlPage okPage;
    HtmlPage fehlerPage;
};

TEST_F(CheckRunTest, SortsEveryKindOfInvoiceAndBooksIt)
{
    test::InvoiceData second;
    second.InvoiceNumber = "007";
    second.TotalGrossAmount = "150.00";
    second.VatAmounts = {"20.00", "5.00"};
    test::WriteFile(In("a_valid.xml"), pki.ValidInvoice(Signer::ATrust));
    test::WriteFile(In("b_modified.xml"), pki.ModifiedInvoice(Signer::ATrust));
    test::WriteFile(In("c_unsigned.xml"), test::UnsignedInvoice());
    test::WriteFile(In("d_revoked.xml"), pki.ValidInvoice(Signer::ATrustRevoked));
    test::WriteFile(In("e_noteb.xml"), pki.NotEbInterfaceInvoice());
    test::WriteFile(In("f_offline.xml"), pki.ValidInvoice(Signer::ACert));
    test::WriteFile(In("g_valid.xml"), pki.ValidInvoice(Signer::ATrust, second));
    // The .txt file and the folder named like an invoice are not among the seven counted files.
    test::WriteFile(In("notes.txt"), "not an invoice");
    CreateFolder(In("h_folder.xml"));

    const CheckRunSummary summary = Run();
    // Of the seven .xml files, a and g are valid and b, c and d go to Fehler. e (not ebInterface)
    // and f (offline) stay in the input folder.
    EXPECT_EQ(summary.files, 7);
    EXPECT_EQ(summary.valid, 2);
    EXPECT_EQ(summary.fehler, 3);
    EXPECT_EQ(summary.leftInInput, 2);
    EXPECT_EQ(summary.notMoved, 0);
    // One progress range of seven, and one step per counted file.
    EXPECT_EQ(ui.progressRanges, std::vector<int>{7});
    EXPECT_EQ(ui.progressSteps, 7);
    // The not-ebInterface message has its %s placeholder filled with the file name. The offline
    // case gives one general message.
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{
                  "Die Rechnung <e_noteb.xml> entspricht nicht dem EbInterface Standard 2.1",
                  "Die Datei(en) können ohne aktive Internetverbindung nicht überprüft werden."}));

    // Where each file ended, with its certificate and record files.
    struct Case {
        std::string path;
        bool exists;
    } files[] = {
        {Ok("a_valid.xml"), true},     {Ok("a_valid.cer"), true},     {Ok("a_valid.bin"), true},
        {Ok("g_valid.xml"), true},     {Ok("g_valid.bin"), true},     {Fehler("b_modified.xml"), true},
        {Fehler("b_modified.cer"), true}, {Fehler("b_modified.bin"), true}, {Fehler("c_unsigned.xml"), true},
        {Fehler("c_unsigned.cer"), false}, {Fehler("c_unsigned.bin"), true}, {Fehler("d_revoked.bin"), true},
        {In("e_noteb.xml"), true},     {In("e_noteb.xml.cer"), false}, {In("f_offline.xml"), true},
        {In("f_offline.xml.cer"), true}, {In("a_valid.xml"), false},  {In("a_valid.xml.cer"), false},
        {In("notes.txt"), true},
    };
    // The certificate goes from name.xml.cer beside the input to the stored .cer. The unsigned
    // invoice has none, and f_offline keeps its .cer in the input folder.
    for (const Case& c : files)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;

    InvoiceRecord record;
    // InputCertificatePath still names the input-side .cer, not the stored one.
    ReadInvoiceRecord(Fehler("d_revoked.bin"), installation.ScrambleKey, record);
    EXPECT_EQ(record.StatusText, "Zertifikat wurde widerrufen");
    EXPECT_EQ(record.InputFileName, "d_revoked.xml");
    EXPECT_EQ(record.InvoiceNamespace, "http://www.ebinterface.at/schema/2p1/");
    EXPECT_FALSE(record.FileDate.empty());
    EXPECT_EQ(record.InputCertificatePath, In("d_revoked.xml.cer"));

    // The index pages: the Ok page got one heading and two rows, the new
    // Fehler page its delete link, one heading and three rows.
    const std::string okIndex = test::ReadFile(workspace.Folders.OkFolder + "index.htm");
    const std::string fehlerIndex = test::ReadFile(workspace.Folders.FehlerFolder + "index.htm");
    // Dateiname marks the one heading and Zert appears once per row. a_valid's row comes before
    // g_valid's.
    EXPECT_EQ(Occurrences(okIndex, ">Dateiname\r\n"), 1u);
    EXPECT_EQ(Occurrences(okIndex, ">Zert\r\n"), 2u);
    EXPECT_LT(okIndex.find(">a_valid.xml\r\n"), okIndex.find(">g_valid.xml\r\n"));
    EXPECT_NE(okIndex.find("href=\"" + Ok("a_valid.cer") + "\""), std::string::npos);
    EXPECT_EQ(Occurrences(fehlerIndex, "href=\"DELETE\""), 1u);
    EXPECT_EQ(Occurrences(fehlerIndex, ">Dateiname\r\n"), 1u);
    EXPECT_EQ(Occurrences(fehlerIndex, ">Zert\r\n"), 3u);
    EXPECT_NE(fehlerIndex.find(">Die Datei wurde modifiziert\r\n"), std::string::npos);
    EXPECT_NE(fehlerIndex.find(">Keine Signatur vorhanden\r\n"), std::string::npos);

    // The invoice book built from the records.
    HtmlPage page;
    // Builds report.htm in the base folder from the stored records, and report.csv because UseCSV
    // is set.
    BuildInvoiceTable(TableTarget::ReportPage, workspace, page, ui);
    const std::string report = test::ReadFile(base.Path() + "report.htm");
    // Valid invoices are listed first, then the Fehler ones.
    EXPECT_LT(report.find(">g_valid.xml\r\n"), report.find(">b_modified.xml\r\n"));
    // Group sums: valid gross 120.00 + 150.00 = 270.00 and net 100.00 + 130.00 = 230.00. Fehler
    // gross is 1200.00 + 120.00 + 120.00 = 1440.00.
    EXPECT_NE(report.find("<b>270.00</b>"), std::string::npos);
    EXPECT_NE(report.find("<b>230.00</b>"), std::string::npos);
    EXPECT_NE(report.find("<b>1440.00</b>"), std::string::npos);
    // Green text is counted as eight per valid row plus ten more; red text likewise for the three
    // Fehler rows.
    EXPECT_EQ(Occurrences(report, "color=\"#008040\">"), 2u * 8u + 10u);
    EXPECT_EQ(Occurrences(report, "color=\"#ff0000\">"), 3u * 8u + 10u);
    // All records share the fixed clock's check time, so this one value fills the check-date
    // column of every row.
    const std::string checkTime = record.CheckTime;
    const std::string csv = test::ReadFile(base.Path() + "report.csv");
    // The header's ü is the single byte 0xfc, and invoice numbers are wrapped in apostrophes. A
    // sum row follows each group. Only the first VAT item counts, so g_valid nets 150.00 − 20.00 =
    // 130.00 and the Fehler VAT sum is 60.00.
    EXPECT_EQ(csv,
              "Dateiname;Pr\xfc" "fungsdatum;Rechnungsdatum;Rechnungsnummer;Aussteller;Brutto;Ust;Netto;Status;\r\n"
              "a_valid.xml;" + checkTime + ";2024-03-05;'R-2024-0815';Schrauben Willi GmbH;120.00;20.00;100.00;g\xfcltige Signatur\r\n"
              "g_valid.xml;" + checkTime + ";2024-03-05;'007';Schrauben Willi GmbH;150.00;20.00;130.00;g\xfcltige Signatur\r\n"
              ";;;;;270.00;40.00;230.00;;\r\n"
              "b_modified.xml;" + checkTime + ";2024-03-05;'R-2024-0815';Schrauben Willi GmbH;1200.00;20.00;1180.00;Die Datei wurde modifiziert\r\n"
              "c_unsigned.xml;" + checkTime + ";2024-03-05;'R-2024-0815';Schrauben Willi GmbH;120.00;20.00;100.00;Keine Signatur vorhanden\r\n"
              "d_revoked.xml;" + checkTime + ";2024-03-05;'R-2024-0815';Schrauben Willi GmbH;120.00;20.00;100.00;Zertifikat wurde widerrufen\r\n"
              ";;;;;1440.00;60.00;1380.00;;\r\n");

    // The files left behind are checked again by the next run.
    ui.messages.clear();
    // Only e_noteb and f_offline remain, so the next run counts two files and gives two messages
    // again.
    EXPECT_EQ(Run().files, 2);
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(CheckRunTest, AnInvoiceThatCannotBeMovedStaysAndIsNotBooked)
{
    // Two ways to make the move into Ok fail. Each case blocks before the run and restores
    // afterwards, so the next case starts from a normal layout.
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    } cases[] = {
        {"a file of the stored name exists", [&] { test::WriteFile(Ok("a.xml"), "earlier invoice"); },
         [&] { DeleteFile(Ok("a.xml")); }},
        {"the Ok folder is not a folder",
         [&] {
             RemoveFolderTree(workspace.Folders.OkFolder);
             test::WriteFile(base.Path() + "Ok", "in the way");
         },
         [&] {
             DeleteFile(base.Path() + "Ok");
             CreateFolder(workspace.Folders.OkFolder);
         }},
    };
    for (const Case& c : cases) {
        // The invoice itself is valid; only its move fails.
        test::WriteFile(In("a.xml"), pki.ValidInvoice(Signer::ATrust));
        c.block();
        ui.messages.clear();
        const CheckRunSummary summary = Run();
        // An invoice that stays in place counts as notMoved, not valid, and gets no .bin record,
        // so it is never booked.
        EXPECT_EQ(summary.valid, 0) << c.name;
        EXPECT_EQ(summary.notMoved, 1) << c.name;
        EXPECT_TRUE(FileExists(In("a.xml"))) << c.name;
        // Only the first case has a file at the stored name, and that earlier file must survive
        // the run.
        if (FileExists(Ok("a.xml"))) {
            EXPECT_EQ(test::ReadFile(Ok("a.xml")), "earlier invoice") << c.name << ": never overwritten";
        }
        EXPECT_FALSE(FileExists(Ok("a.bin"))) << c.name;
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{"1 Rechnung konnte nicht verschoben werden und bleibt im "
                                           "Eingangsordner; sie wird beim nächsten Prüfen erneut geprüft."})
            << c.name;
        // The Ok index must not list the invoice that was not moved.
        EXPECT_EQ(test::ReadFile(workspace.Folders.OkFolder + "index.htm").find("a.xml"), std::string::npos)
            << c.name;
        c.unblock();
    }
}

TEST_F(CheckRunTest, EmptyInputFolderAndOfflineRuns)
{
    // With nothing in the input, the progress range is zero and the Ok index is written with an
    // empty table.
    Run();
    EXPECT_EQ(ui.progressRanges, std::vector<int>{0});
    const std::string okIndex = test::ReadFile(workspace.Folders.OkFolder + "index.htm");
    EXPECT_NE(okIndex.find("<table border=\"0\">\r\n\r\n</table></body></html>\r\n"), std::string::npos);
    // The Fehler page existed now (written by the run), so no second delete link.
    Run();
    EXPECT_EQ(Occurrences(test::ReadFile(workspace.Folders.FehlerFolder + "index.htm"), "href=\"DELETE\""), 1u);

    // Both A-CERT signers need the downed CRL server, so each stays in the input folder whether
    // its certificate is revoked or not.
    test::WriteFile(In("x.xml"), pki.ValidInvoice(Signer::ACert));
    test::WriteFile(In("y.xml"), pki.ValidInvoice(Signer::ACertRevoked));
    ui.messages.clear();
    const CheckRunSummary summary = Run();
    EXPECT_EQ(summary.leftInInput, 2);
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST(CheckRun, NamesAndNamespaces)
{
    // The dots, blank and colons of the check time are dropped, and an underscore joins it to the
    // file name.
    EXPECT_EQ(StoredName("2007.03.05 14:02:09", "rechnung.xml"), "20070305140209_rechnung.xml");

    test::TempFolder folder;
    struct Case {
        const char* name;
        std::string content;
        std::string ns;
    } cases[] = {
        {"usual declaration", "<eb:Invoice xmlns:eb=\"http://www.ebinterface.at/schema/2p1/\">",
         "http://www.ebinterface.at/schema/2p1/"},
        {"no declaration", "<Invoice xmlns=\"http://www.ebinterface.at/schema/2p1/\">", ""},
        {"blank before =", "<eb:Invoice xmlns:eb =\"urn:x\">", " "},
        {"= inside the URI is dropped", "<eb:Invoice xmlns:eb=\"urn:a=b\">", "urn:ab"},
    };
    // The cases pin the exact output: only a prefixed xmlns:eb declaration yields a namespace, a
    // blank before = gives a single blank, and an = inside the URI is removed.
    for (const Case& c : cases) {
        test::WriteFile(folder.Path() + "i.xml", c.content);
        EXPECT_EQ(ReadInvoiceNamespace(folder.Path() + "i.xml"), c.ns) << c.name;
    }
    // A file that cannot be read gives an empty namespace.
    EXPECT_EQ(ReadInvoiceNamespace(folder.Path() + "missing.xml"), "");
}

} // namespace
} // namespace kivo
