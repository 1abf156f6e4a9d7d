/*
 * Writes the ten-cell rows of an invoice table: a heading row of fixed captions and one data row
 * per invoice record, each opened with BeginRow and flushed by EndRow.
 */
#include "pages/InvoiceRow.h"

#include "intake/InvoiceRecord.h"
#include "pages/HtmlPage.h"
#include "util/Numbers.h"

namespace kivo {

void WriteHeadingRow(HtmlPage& page)
{
    // Ten captions, one per column, in the order WriteInvoiceRow fills its cells.
    static constexpr const char* kHeadings[kInvoiceColumns] = {
        "Dateiname", "Prüfungsdatum", "Rechnungsdatum", "Rechnungsnr.", "Aussteller",
        "Brutto",    "Ust",           "Netto",          "Zertifikat",   "Status",
    };
    page.BeginRow();
    for (const char* heading : kHeadings)
        page.TextEntry(heading, true, false);
    page.EndRow();
}

void WriteInvoiceRow(HtmlPage& page, std::string_view fileName, const std::string& invoicePath,
                     const std::string& certificatePath, const InvoiceRecord& record)
{
    page.BeginRow();
    page.LinkEntry(fileName, invoicePath, true);
    for (const std::string* text : {&record.CheckTime, &record.InvoiceDate, &record.InvoiceNumber,
                                    &record.BillerName, &record.TotalGrossAmount, &record.VatAmount})
        page.TextEntry(*text, true, false);
    // Net is stored as a number and formatted here with two decimals, while gross and VAT are
    // written as their stored text.
    page.TextEntry(FormatFixed(record.NetAmount, 2), true, false);
    page.LinkEntry("Zert", certificatePath, true);
    page.TextEntry(record.StatusText, true, false);
    page.EndRow();
}

} // namespace kivo
