// kivo-batch report: what "Rechnungsbuch" does in the window.
#include <cstdio>
#include <string>

#include "batch/BatchContext.h"
#include "pages/FolderIndex.h"
#include "pages/HtmlPage.h"
#include "pages/InvoiceTable.h"

namespace kivo {

// Takes no arguments. Unlike the check command, this only rebuilds the invoice table page; it runs
// no check and writes no folder indexes.
int CommandReport(BatchContext& context)
{
    if (!context.args.empty())
        return UsageError();
    context.Prepare();
    HtmlPage page;
    page.SetStyle(context.workspace.Settings.Style);
    BuildInvoiceTable(TableTarget::ReportPage, context.workspace, page, context.ui);
    std::printf("%s\n", TablePagePath(context.workspace.Folders, TableTarget::ReportPage).c_str());
    // Only a UseCSV value of exactly 1 also prints the CSV path, formed by appending "report.csv"
    // straight onto BaseFolder with no separator added.
    if (context.workspace.Settings.UseCSV == 1)
        std::printf("%sreport.csv\n", context.workspace.Folders.BaseFolder.c_str());
    return ExitOk;
}

} // namespace kivo
