/*
 * Builds the invoice tables of the report, Ok and Fehler pages from the record files of the Ok and
 * Fehler folders. BuildInvoiceTable opens the page and a table, and a TableBuilder writes one
 * section per folder: optional heading, coloured rows and a totals row. The builder also collects
 * a CSV copy of the same rows, which only the report writes out, using CsvField and CsvDataLine
 * for the semicolon-separated lines.
 */
#include "pages/InvoiceTable.h"

#include "app/UserInterface.h"
#include "intake/InvoiceRecord.h"
#include "pages/FolderIndex.h"
#include "pages/HtmlPage.h"
#include "pages/InvoiceRow.h"
#include "platform/FileSystem.h"
#include "util/Cp1252.h"
#include "util/Numbers.h"

namespace kivo {

namespace {

constexpr const char* kCsvHeader =
    "Dateiname;Prüfungsdatum;Rechnungsdatum;Rechnungsnummer;Aussteller;Brutto;Ust;Netto;Status;\r\n";
constexpr const char* kOkColor = "#008040";
constexpr const char* kFehlerColor = "#ff0000";

/// The running state of one build.
class TableBuilder {
public:
    // The style copy starts from the configured one; Section changes only its text colour and
    // hands it to the page.
    TableBuilder(const Workspace& workspace, HtmlPage& page)
        : m_workspace(workspace), m_page(page), m_style(workspace.Settings.Style)
    {
    }

    /// Writes a row for every record file of `folder`, then the section totals.
    /// Returns the number of rows.
    int Section(const std::string& folder, bool withHeading, const char* rowColor)
    {
        int rows = 0;
        for (const FolderEntry& entry : ListFolder(folder, "*.bin")) {
            if (entry.isDirectory)
                continue;
            InvoiceRecord record;
            ReadInvoiceRecord(folder + entry.name, m_workspace.Settings.ScrambleKey, record);
            // The heading goes before the first row only, so an empty folder gives neither heading
            // nor totals; the Fehler section is always built without a heading.
            if (rows == 0 && withHeading) {
                WriteHeadingRow(m_page);
                m_csv += kCsvHeader;
            }
            if (rows == 0) {
                // Data rows are coloured; the heading row keeps the configured colour.
                m_style.TextColor = rowColor;
                m_page.SetStyle(m_style);
            }
            Row(folder + entry.name, record);
            ++rows;
        }
        if (rows > 0)
            Totals();
        return rows;
    }

    std::string TakeCsv() { return std::move(m_csv); }

private:
    void Row(const std::string& recordPath, const InvoiceRecord& record)
    {
        // Both paths are the record path with its ending replaced, first by "xml", then that
        // result by "cer".
        const std::string invoicePath = ReplaceEnding(recordPath, "xml");
        WriteInvoiceRow(m_page, record.InputFileName, invoicePath, ReplaceEnding(invoicePath, "cer"), record);

        m_csv += CsvDataLine(record);
        m_gross += ParseLeadingNumber(record.TotalGrossAmount);
        m_vat += ParseLeadingNumber(record.VatAmount);
        m_net += record.NetAmount;
    }

    void Totals()
    {
        const std::string gross = FormatFixed(m_gross, 2);
        const std::string vat = FormatFixed(m_vat, 2);
        const std::string net = FormatFixed(m_net, 2);
        m_page.SeparatorRow(kInvoiceColumns);
        m_page.BeginRow();
        // Five empty cells, the three sums in bold, then two empty cells fill the ten columns and
        // put the sums under gross, VAT and net.
        for (int i = 0; i < 5; ++i)
            m_page.TextEntry("", true, false);
        for (const std::string* sum : {&gross, &vat, &net})
            m_page.TextEntry(*sum, true, true);
        for (int i = 0; i < 2; ++i)
            m_page.TextEntry("", true, false);
        m_page.EndRow();
        m_page.SeparatorRow(kInvoiceColumns);
        // The CSV has no certificate column: five empty fields, the three sums, then empty status
        // and trailing fields; the sums are reset after, so each section totals only its own rows.
        m_csv += ";;;;;" + gross + ";" + vat + ";" + net + ";;\r\n";
        m_gross = m_vat = m_net = 0;
    }

    const Workspace& m_workspace;
    HtmlPage& m_page;
    PageStyle m_style;
    std::string m_csv;
    double m_gross = 0;
    double m_vat = 0;
    double m_net = 0;
};

} // namespace

std::string TablePagePath(const WorkFolders& folders, TableTarget target)
{
    switch (target) {
    case TableTarget::OkPage: return folders.OkFolder + "index.htm";
    case TableTarget::FehlerPage: return folders.FehlerFolder + "index.htm";
    case TableTarget::ReportPage: break;
    }
    // Any value other than the Ok and Fehler targets falls through to the report page.
    return folders.BaseFolder + "report.htm";
}

std::string CsvField(std::string_view value)
{
    // Example: a;b becomes "a;b" and say "hi" becomes "say ""hi"""; text without those characters
    // is returned unchanged.
    if (value.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvDataLine(const InvoiceRecord& r)
{
    // The invoice number is wrapped in apostrophes before field quoting; net is formatted with two
    // decimals and never quoted.
    return CsvField(r.InputFileName) + ";" + CsvField(r.CheckTime) + ";" + CsvField(r.InvoiceDate) + ";"
        + CsvField("'" + r.InvoiceNumber + "'") + ";" + CsvField(r.BillerName) + ";"
        + CsvField(r.TotalGrossAmount) + ";" + CsvField(r.VatAmount) + ";" + FormatFixed(r.NetAmount, 2) + ";"
        + CsvField(r.StatusText) + "\r\n";
}

void BuildInvoiceTable(TableTarget target, const Workspace& workspace, HtmlPage& page, UserInterface& ui)
{
    const WorkFolders& folders = workspace.Folders;
    const std::string pagePath = TablePagePath(folders, target);

    page.SetStyle(workspace.Settings.Style);
    page.CreatePage(pagePath);
    page.BeginTable();

    TableBuilder builder(workspace, page);
    if (target != TableTarget::FehlerPage)
        builder.Section(folders.OkFolder, true, kOkColor);
    if (target == TableTarget::FehlerPage)
        WriteDeleteLink(page);
    if (target != TableTarget::OkPage)
        builder.Section(folders.FehlerFolder, false, kFehlerColor);
    page.EndTable();
    page.Close();

    ui.SelectByData(static_cast<std::uint32_t>(target));
    // The builder left the page with a row colour, so the configured style is restored for later
    // pages.
    page.SetStyle(workspace.Settings.Style);
    ui.Navigate(pagePath);

    // Only the value 1 writes the CSV; the builder's text is taken after both sections, so it
    // holds all rows and totals, and is converted from UTF-8 to code page 1252 when written.
    if (target == TableTarget::ReportPage && workspace.Settings.UseCSV == 1) {
        const std::string csvPath = folders.BaseFolder + "report.csv";
        DeleteFile(csvPath);
        WriteFileAtomic(csvPath, Utf8ToCp1252(builder.TakeCsv()));
    }
}

} // namespace kivo
