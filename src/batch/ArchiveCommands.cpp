// kivo-batch archive: what "Archiv" does in the window.
#include <cstdio>
#include <optional>
#include <string>

#include "archive/ArchiveCheckedInvoices.h"
#include "batch/BatchContext.h"
#include "pages/FolderIndex.h"
#include "pages/HtmlPage.h"
#include "platform/FileSystem.h"

namespace kivo {

namespace {

/// The password is the file's first line. It is read from a file, never from
/// the command line, where every user of the machine can see it.
std::optional<std::string> ReadPasswordFile(const std::string& path)
{
    std::string content;
    if (!ReadWholeFile(path, content))
        return std::nullopt;
    const std::size_t end = content.find_first_of("\r\n");
    if (end != std::string::npos)
        content.resize(end);
    return content;
}

} // namespace

int CommandArchive(BatchContext& context)
{
    std::optional<std::string> passwordFile;
    const std::vector<std::string>& args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--password-file" && i + 1 < args.size() && !passwordFile)
            passwordFile = args[++i];
        else
            return UsageError();
    }
    context.Prepare();
    const bool usePassword = context.workspace.Settings.UsePassword == 1;
    if (usePassword && !passwordFile) {
        std::fputs("kivo-batch: In kivo.ini ist UsePassword=1 gesetzt: das Archivpasswort bitte mit "
                   "--password-file DATEI angeben (erste Zeile der Datei).\n",
                   stderr);
        return ExitFailed;
    }
    if (!usePassword && passwordFile) {
        std::fputs("kivo-batch: --password-file angegeben, aber in kivo.ini ist UsePassword=0; das Archiv "
                   "würde ohne Passwort erstellt. Bitte UsePassword=1 setzen oder die Option weglassen.\n",
                   stderr);
        return ExitFailed;
    }
    if (passwordFile) {
        const std::optional<std::string> password = ReadPasswordFile(*passwordFile);
        if (!password) {
            std::fprintf(stderr, "kivo-batch: Die Passwortdatei \"%s\" kann nicht gelesen werden.\n",
                         passwordFile->c_str());
            return ExitFailed;
        }
        context.ui.SetPassword(*password);
    }

    const ArchiveRun run = ArchiveCheckedInvoices(context.workspace, context.ui);
    if (run.outcome == ArchiveOutcome::Archived || run.outcome == ArchiveOutcome::Failed) {
        // As the window's tree fill after "Archiv": the archive page lists the
        // new archive, the Ok folder gets a fresh page.
        HtmlPage page;
        page.SetStyle(context.workspace.Settings.Style);
        BuildFolderIndexes(context.workspace.Folders, page);
    }
    switch (run.outcome) {
    case ArchiveOutcome::Archived:
        std::printf("%s\n", run.archivePath.c_str());
        return ExitOk;
    case ArchiveOutcome::NothingToArchive:
        return ExitOk;
    case ArchiveOutcome::Cancelled:
    case ArchiveOutcome::Failed:
        break;
    }
    return ExitFailed;
}

} // namespace kivo
