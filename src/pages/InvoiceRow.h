#pragma once

#include <string>
#include <string_view>

namespace kivo {

class HtmlPage;
struct InvoiceRecord;

/// The number of columns of an invoice table.
constexpr int kInvoiceColumns = 10;

/// The heading row of an invoice table: "Dateiname" ... "Status".
void WriteHeadingRow(HtmlPage& page);

/// One invoice row: the file name linked to the invoice, check time, invoice
/// date and number, biller, gross, VAT, net ("%.2f"), "Zert" linked to the
/// certificate file, and the status text.
void WriteInvoiceRow(HtmlPage& page, std::string_view fileName, const std::string& invoicePath,
                     const std::string& certificatePath, const InvoiceRecord& record);

} // namespace kivo
