/*
 * Builds the invoice table pages from records stored in the Ok and Fehler folders and checks the
 * HTML, the CSV export and the calls made on the user interface. The fixture points a workspace at
 * a temporary base folder, creates the Ok and Fehler folders, and sets the scramble key, the
 * default style and CSV export, giving the page writer the same style. AddRecord stores each
 * record through WriteInvoiceRecord. Build runs BuildInvoiceTable for one target and returns the
 * page file that TablePagePath names for that target.
 */
#include <gtest/gtest.h>

#include "intake/InvoiceRecord.h"
#include "pages/HtmlPage.h"
#include "pages/InvoiceTable.h"
#include "platform/FileSystem.h"
#include "support/RecordingUserInterface.h"
#include "support/PageText.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

// The same key writes the records in AddRecord and reaches the table builder through the workspace
// settings, so the builder can read them back.
constexpr const char* kKey = "5817#4kq6";

class InvoiceTableTest : public ::testing::Test {
protected:
    InvoiceTableTest()
    {
        WorkFolders& f = workspace.Folders;
        f.BaseFolder = base.Path();
        f.InputFolder = base.Path() + "In/";
        f.OkFolder = base.Path() + "Ok/";
        f.FehlerFolder = base.Path() + "Fehler/";
        CreateFolder(f.OkFolder);
        CreateFolder(f.FehlerFolder);
        workspace.Settings.ScrambleKey = kKey;
        workspace.Settings.Style = PageStyle::Defaults();
        workspace.Settings.UseCSV = 1;
        page.SetStyle(workspace.Settings.Style);
    }

    void AddRecord(const std::string& folder, const std::string& stored, const std::string& number,
                   const std::string& biller, const std::string& gross, const std::string& vat, double net,
                   const std::string& status)
    {
        InvoiceRecord r;
        // Every record gets the same check time and invoice date, so these values recur on each
        // CSV line below.
        r.CheckTime = "2007.03.05 14:02:09";
        r.InvoiceDate = "2007-03-01";
        r.InvoiceNumber = number;
        r.BillerName = biller;
        r.TotalGrossAmount = gross;
        r.VatAmount = vat;
        r.NetAmount = net;
        r.StatusText = status;
        // The record and certificate files share the stored name's stem, with the endings "bin"
        // and "cer". The shown name is the part after the first underscore, so
        // "20070305140209_a.xml" appears as "a.xml".
        const std::string path = folder + stored;
        WriteInvoiceRecord(ReplaceEnding(path, "bin"), kKey, ReplaceEnding(path, "cer"),
                           stored.substr(stored.find('_') + 1), r);
    }

    std::string Build(TableTarget target)
    {
        // The same page writer is used for every build; the first test checks afterwards that it
        // is left in the configured style.
        BuildInvoiceTable(target, workspace, page, ui);
        return test::ReadFile(TablePagePath(workspace.Folders, target));
    }

    test::TempFolder base;
    Workspace workspace;
    HtmlPage page;
    test::RecordingUserInterface ui;
};

using test::Occurrences;

TEST_F(InvoiceTableTest, ReportWithBothSections)
{
    const std::string& ok = workspace.Folders.OkFolder;
    const std::string& fehler = workspace.Folders.FehlerFolder;
    // A semicolon in one biller, quotes in another and a gross amount in comma notation exercise
    // both the CSV quoting and the amount parsing.
    AddRecord(ok, "20070305140209_a.xml", "007", "Huber; Söhne", "120.00", "20.00", 100, "gültige Signatur");
    AddRecord(ok, "20070305140210_b.xml", "8", "Maier", "1.234,50", "0.50", 50, "gültige Signatur");
    AddRecord(fehler, "20070305140211_c.xml", "9", "Bad \"Co\"", "10.00", "2.00", 8, "Die Datei wurde modifiziert");
    // A folder whose name ends in ".bin" sits among the record files; the counts below hold only
    // if it is not read as a record.
    CreateFolder(ok + "dir.bin");

    const std::string report = Build(TableTarget::ReportPage);
    EXPECT_EQ(Occurrences(report, ">Dateiname\r\n"), 1u) << "one heading row, for the Ok section";
    // Each record row carries eight coloured fonts and each totals row ten, so two Ok rows plus
    // their totals give 2 × 8 + 10 = 26 green ones.
    EXPECT_EQ(Occurrences(report, "color=\"#008040\">"), 2u * 8u + 10u) << "green Ok rows and totals";
    EXPECT_EQ(Occurrences(report, "color=\"#ff0000\">"), 8u + 10u) << "red Fehler row and its totals";
    EXPECT_LT(report.find(">a.xml\r\n"), report.find(">b.xml\r\n"));
    EXPECT_LT(report.find(">b.xml\r\n"), report.find(">c.xml\r\n")) << "Ok records before Fehler records";
    // Each section has its own totals; "1.234,50" counts as 1.234.
    EXPECT_NE(report.find("<b>121.23</b>"), std::string::npos);
    EXPECT_NE(report.find("<b>20.50</b>"), std::string::npos);
    EXPECT_NE(report.find("<b>150.00</b>"), std::string::npos);
    EXPECT_NE(report.find("<b>10.00</b>"), std::string::npos);
    EXPECT_NE(report.find("<b>8.00</b>"), std::string::npos);
    // There are four separator rows over the two sections.
    EXPECT_EQ(Occurrences(report, "<th colspan=\"10\"><hr></th>"), 4u);
    // The file link and the certificate link use the stored full path, not the shown name.
    EXPECT_NE(report.find("href=\"" + ok + "20070305140209_a.xml\""), std::string::npos);
    EXPECT_NE(report.find("href=\"" + ok + "20070305140209_a.cer\""), std::string::npos);
    EXPECT_NE(report.find("Bad &quot;Co&quot;"), std::string::npos);

    // The header line comes only with the Ok section. Invoice numbers sit between single quotes,
    // and fields holding ";" or a quote are quoted with inner quotes doubled. Net amounts get two
    // decimals, 100 giving 100.00. Each section ends with a totals line that fills only the three
    // amount columns.
    EXPECT_EQ(test::ReadFile(base.Path() + "report.csv"),
              "Dateiname;Pr\xfc" "fungsdatum;Rechnungsdatum;Rechnungsnummer;Aussteller;Brutto;Ust;Netto;Status;\r\n"
              "a.xml;2007.03.05 14:02:09;2007-03-01;'007';\"Huber; S\xf6hne\";120.00;20.00;100.00;g\xfcltige Signatur\r\n"
              "b.xml;2007.03.05 14:02:09;2007-03-01;'8';Maier;1.234,50;0.50;50.00;g\xfcltige Signatur\r\n"
              ";;;;;121.23;20.50;150.00;;\r\n"
              "c.xml;2007.03.05 14:02:09;2007-03-01;'9';\"Bad \"\"Co\"\"\";10.00;2.00;8.00;Die Datei wurde modifiziert\r\n"
              ";;;;;10.00;2.00;8.00;;\r\n");
    // The report build records exactly one selection, 2, and shows report.htm exactly once.
    EXPECT_EQ(ui.selections, std::vector<std::uint32_t>{2});
    EXPECT_EQ(ui.pages, std::vector<std::string>{base.Path() + "report.htm"});
    EXPECT_EQ(page.Style().TextColor, "#000000") << "the writer is left in the configured style";
}

TEST_F(InvoiceTableTest, TargetsAndEdgeCases)
{
    AddRecord(workspace.Folders.FehlerFolder, "1_c.xml", "9", "X", "10.00", "2.00", 8, "interner Fehler");

    // Fehler records only: red rows without heading, its totals, CSV without header line.
    const std::string report = Build(TableTarget::ReportPage);
    EXPECT_EQ(report.find(">Dateiname\r\n"), std::string::npos);
    EXPECT_EQ(test::ReadFile(base.Path() + "report.csv"),
              "c.xml;2007.03.05 14:02:09;2007-03-01;'9';X;10.00;2.00;8.00;interner Fehler\r\n;;;;;10.00;2.00;8.00;;\r\n");

    // The Fehler page: delete link and rule right after the table start, then the rows.
    const std::string fehler = Build(TableTarget::FehlerPage);
    const std::size_t tableStart = fehler.find("<table border=\"0\">\r\n\r\n");
    // "<table border=\"0\">\r\n\r\n" is 22 bytes long, so the delete link must follow the table
    // start with nothing in between.
    EXPECT_EQ(fehler.find("<a href=\"DELETE\""), tableStart + 22);
    EXPECT_LT(fehler.find("<hr>\r\n"), fehler.find(">c.xml\r\n"));

    // The Ok page never shows Fehler records, and no CSV is written for it.
    DeleteFile(base.Path() + "report.csv");
    const std::string ok = Build(TableTarget::OkPage);
    EXPECT_EQ(ok.find("c.xml"), std::string::npos);
    EXPECT_FALSE(FileExists(base.Path() + "report.csv"));
    // Each build adds one selection: 2 for the report, 4 for the Fehler page and 3 for the Ok
    // page.
    EXPECT_EQ(ui.selections, (std::vector<std::uint32_t>{2, 4, 3}));

    // UseCSV 0 neither writes nor deletes report.csv.
    workspace.Settings.UseCSV = 0;
    test::WriteFile(base.Path() + "report.csv", "old");
    Build(TableTarget::ReportPage);
    EXPECT_EQ(test::ReadFile(base.Path() + "report.csv"), "old");
}

TEST_F(InvoiceTableTest, NoRecordsGivesAnEmptyTableAndAnEmptyCsv)
{
    const std::string report = Build(TableTarget::ReportPage);
    // With no records the report still holds the rule, an empty table and the page end, and the
    // CSV file is created but left empty.
    EXPECT_NE(report.find("<hr>\r\n<table border=\"0\">\r\n\r\n</table></body></html>\r\n"), std::string::npos);
    EXPECT_TRUE(FileExists(base.Path() + "report.csv"));
    EXPECT_EQ(test::ReadFile(base.Path() + "report.csv"), "");
}

} // namespace
} // namespace kivo
