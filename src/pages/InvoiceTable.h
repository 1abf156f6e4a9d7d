#pragma once

#include <string>
#include <string_view>

#include "app/AppSettings.h"

namespace kivo {

class HtmlPage;
class UserInterface;
struct InvoiceRecord;

/// What BuildInvoiceTable writes; the numbers are the data values of the tree
/// items that show them.
enum class TableTarget : std::uint32_t {
    ReportPage = 2, ///< "report.htm" (and "report.csv") in the base folder: Ok, then Fehler section
    OkPage = 3,     ///< the Ok folder's index page: Ok section
    FehlerPage = 4, ///< the Fehler folder's index page: delete link, then Fehler section
};

/// The page a target writes.
std::string TablePagePath(const WorkFolders& folders, TableTarget target);

/// Builds the invoice book table afresh from the record files of the Ok and
/// Fehler folders, selects the target's tree item, shows the page and, for the
/// report with UseCSV 1, writes "report.csv".
void BuildInvoiceTable(TableTarget target, const Workspace& workspace, HtmlPage& page, UserInterface& ui);

/// One CSV field: written as it is unless it holds ";", a double quote or a
/// line break, which make it a double-quoted field with inner quotes doubled.
std::string CsvField(std::string_view value);

/// The CSV data line of one record (UTF-8; converted when the file is written).
std::string CsvDataLine(const InvoiceRecord& record);

} // namespace kivo
