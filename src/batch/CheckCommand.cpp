// kivo-batch check: what "Prüfen" does in the window.
#include <cstdio>

#include "app/ProgramServices.h"
#include "batch/BatchContext.h"
#include "intake/CheckRun.h"
#include "pages/FolderIndex.h"
#include "pages/HtmlPage.h"
#include "pages/InvoiceTable.h"

namespace kivo {

// Takes no arguments. Runs the check over the workspace, then builds the folder indexes and the
// report-page invoice table into the same page, and prints a summary and the path of the table
// page.
int CommandCheck(BatchContext& context)
{
    if (!context.args.empty())
        return UsageError();
    context.Prepare();
    const WorkFolders& folders = context.workspace.Folders;
    ProgramServices services;
    HtmlPage page;
    HtmlPage fehlerPage;
    page.SetStyle(context.workspace.Settings.Style);
    fehlerPage.SetStyle(context.workspace.Settings.Style);

    // The check runs first and fills both pages. The folder indexes and the invoice table are then
    // built on the same page object.
    const CheckRunSummary summary = CheckRun(context.workspace, page, fehlerPage, context.ui, services.Verification());
    BuildFolderIndexes(folders, page);
    BuildInvoiceTable(TableTarget::ReportPage, context.workspace, page, context.ui);

    // "Datei" is used only for exactly one file, so 0 files prints "0 Dateien".
    std::printf("%d %s geprüft: %d gültig, %d nach Fehler, %d im Eingangsordner verblieben.\n", summary.files,
                summary.files == 1 ? "Datei" : "Dateien", summary.valid, summary.fehler, summary.leftInInput);
    std::printf("Rechnungsbuch: %s\n", TablePagePath(folders, TableTarget::ReportPage).c_str());
    // The exit status does not depend on how many files failed.
    return ExitOk;
}

} // namespace kivo
