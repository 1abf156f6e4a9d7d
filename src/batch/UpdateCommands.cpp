// kivo-batch update-check: the window's info and update check.
#include <cstdio>

#include "batch/BatchContext.h"
#include "platform/Downloader.h"
#include "update/RunUpdateCheck.h"
#include "util/Clock.h"

namespace kivo {

// The only argument accepted is a single "--force".
int CommandUpdateCheck(BatchContext& context)
{
    bool forced = false;
    for (const std::string& arg : context.args) {
        // Any other argument, or a second "--force", is a usage error. For example, args
        // {"--force", "--force"} pass the first round and fail on the second because forced is
        // already true.
        if (arg != "--force" || forced)
            return UsageError();
        forced = true;
    }
    context.Prepare();

    UpdateCheckReport report;
    // No tree to refresh: the window lists the info folder when it starts.
    const bool readable = RunUpdateCheck(forced, context.workspace,
        {context.installation.UpdateServer, NetworkDownloader(), SystemClock(), {}}, &report);
    // A check that did not run is not a failure. The next due date from the settings is shown as
    // DD.MM.YYYY with a hint to use --force, and the exit status is OK.
    if (!report.ran) {
        const CalendarDate& due = context.workspace.Settings.NextCheckDate;
        std::fprintf(stderr,
            "kivo-batch: Die nächste Prüfung ist ab %02d.%02d.%04d fällig; --force prüft sofort.\n", due.day,
            due.month, due.year);
        return ExitOk;
    }
    // The three outcomes are tested in a fixed order: did the check run, was the info page list
    // readable, was the list downloaded. Only past all three are pages reported.
    if (!readable) {
        std::fputs(
            "kivo-batch: Die Liste der Infoseiten (info/download.txt) kann nicht gelesen werden.\n", stderr);
        return ExitFailed;
    }
    if (!report.listDownloaded) {
        std::fprintf(stderr,
            "kivo-batch: Der Update-Server \"%s\" ist nicht erreichbar; die nächste automatische "
            "Prüfung folgt in 7 Tagen.\n",
            context.installation.UpdateServer.c_str());
        return ExitFailed;
    }
    // Standard output gets one full path per stored page (InfoFolder joined with the page name).
    // The count goes to standard error, so standard output stays a plain list of paths.
    for (const std::string& page : report.storedPages)
        std::printf("%s%s\n", context.workspace.Folders.InfoFolder.c_str(), page.c_str());
    std::fprintf(stderr, "kivo-batch: %zu Infoseite(n) gespeichert.\n", report.storedPages.size());
    return ExitOk;
}

} // namespace kivo
