/*
 * Runs the "Archiv" command: it checks the Ok folder for invoices, takes the time stamp, asks for
 * a password when the settings want one, and zips every file but the Ok page into a fresh archive
 * name. The Ok page is first renamed to the check log so it goes in under that name. After that
 * rename, each failure goes through one lambda that renames it back, resets progress and reports.
 * Files are deleted only after CloseArchive returns ZipOk.
 */
#include "archive/ArchiveCheckedInvoices.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "app/UserInterface.h"
#include "archive/ZipArchive.h"
#include "platform/FileSystem.h"

namespace kivo {

namespace {

constexpr std::string_view kOkPage = "index.htm";
constexpr std::string_view kCheckLog = "Prüfprotokoll.htm";

// Folds only 'A' to 'Z', so UTF-8 bytes of letters such as 'Ü' must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Pads to two digits: 7 gives "07", while 100 or more keeps all its digits.
std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void ShowFailure(UserInterface& ui, const std::string& reason)
{
    ui.ShowMessage("Das Archiv wurde nicht erstellt: " + reason
                   + ". Alle Dateien bleiben im Ordner Ok.");
}

std::string CloseFailureReason(int result, const std::string& archivePath)
{
    switch (result) {
    case ZipDamaged:
        return "das geschriebene Archiv ließ sich nicht fehlerfrei zurücklesen";
    case ZipNotOpen:
        return "das Archiv \"" + archivePath + "\" konnte nicht angelegt werden";
    case ZipTargetExists:
        return "inzwischen gibt es eine andere Datei namens \"" + archivePath + "\"";
    default:
        return "das Archiv \"" + archivePath
            + "\" konnte nicht vollständig geschrieben werden (Archivordner voll oder schreibgeschützt?)";
    }
}

} // namespace

std::string ArchiveTimeStamp(const DateTime& local)
{
    // Built as "MM/DD/YY_HH:MM:SS", with "/" and ":" then made safe for file
    // names; the result is what every earlier archive name looks like.
    return TwoDigits(local.month) + "-" + TwoDigits(local.day) + "-" + TwoDigits(local.year % 100) + "_"
        + TwoDigits(local.hour) + "." + TwoDigits(local.minute) + "." + TwoDigits(local.second);
}

std::string FreeArchivePath(const std::string& archiveFolder, const std::string& stamp)
{
    const std::string base = archiveFolder + "archiv" + stamp;
    std::string path = base + ".zip";
    // Numbering starts at 2 while a file or folder holds the name: with "archiv<stamp>.zip" and
    // "_2" taken, the loop returns "_3".
    for (int number = 2; FileExists(path) || IsDirectory(path); ++number)
        path = base + "_" + std::to_string(number) + ".zip";
    return path;
}

ArchiveRun ArchiveCheckedInvoices(const Workspace& workspace, UserInterface& ui, const Clock& clock)
{
    const WorkFolders& folders = workspace.Folders;
    const std::string& okFolder = folders.OkFolder;
    ArchiveRun run;

    bool hasInvoices = false;
    // An unset Ok folder counts as having no invoices.
    if (!okFolder.empty()) {
        for (const FolderEntry& entry : ListFolder(okFolder, "*.xml"))
            hasInvoices = hasInvoices || !entry.isDirectory;
    }
    if (!hasInvoices) {
        ui.ShowMessage("Es sind keine Dateien zum archivieren vorhanden.");
        run.outcome = ArchiveOutcome::NothingToArchive;
        return run;
    }

    // The time is taken before the prompt: the archive is named after the
    // moment the user gave the command.
    const std::string stamp = ArchiveTimeStamp(ToLocalTime(clock.Now()));

    std::string password;
    // Only the value 1 turns the prompt on; any other value archives without a password.
    if (workspace.Settings.UsePassword == 1) {
        const std::optional<std::string> typed
            = ui.PromptPassword("Passwort:", "Archiv Passwort", PasswordForm::ConfirmEntry);
        if (!typed) {
            run.outcome = ArchiveOutcome::Cancelled;
            return run;
        }
        password = ArchivePassword(*typed);
    }

    // The Ok page goes into the archive as the check log of its invoices.
    // When the name is taken, the earlier check log is archived and the page
    // stays.
    const std::string okPage = okFolder + std::string(kOkPage);
    const std::string checkLog = okFolder + std::string(kCheckLog);
    // renamedPage tells fail whether this run moved the page; if "Prüfprotokoll.htm" already
    // existed, index.htm stays and is left out below.
    const bool renamedPage = MoveFileNoReplace(okPage, checkLog);

    run.outcome = ArchiveOutcome::Failed;
    run.archivePath = FreeArchivePath(folders.ArchiveFolder, stamp);
    // run is captured by reference and returned as a copy, so every failure return carries outcome
    // Failed and the attempted path.
    const auto fail = [&](const std::string& reason) {
        if (renamedPage)
            MoveFileNoReplace(checkLog, okPage);
        ui.ResetProgress();
        ShowFailure(ui, reason);
        return run;
    };

    ZipArchive archive = CreateArchive(run.archivePath, password);

    std::vector<std::string> names;
    // Listed after the rename, so the check log is included, index.htm (any letter case) is
    // excluded and subfolders are skipped.
    for (const FolderEntry& entry : ListFolder(okFolder, "*")) {
        if (!entry.isDirectory && !EqualsNoCase(entry.name, kOkPage))
            names.push_back(entry.name);
    }
    ui.SetProgressRange(static_cast<int>(names.size()));
    for (const std::string& name : names) {
        const int result = AddFile(archive, name, okFolder + name);
        if (result == ZipReadFailed) {
            // AbandonArchive unlinks the temporary file, so no partial archive stays behind.
            AbandonArchive(archive);
            return fail("die Datei \"" + name + "\" konnte nicht gelesen werden");
        }
        if (result != ZipOk) {
            AbandonArchive(archive);
            return fail(CloseFailureReason(result, run.archivePath));
        }
        ui.StepProgress();
    }
    // CloseArchive also reads the archive back and moves it into place; on any other code its
    // temporary file is already unlinked.
    const int closed = CloseArchive(archive);
    if (closed != ZipOk)
        return fail(CloseFailureReason(closed, run.archivePath));

    // Only now, with the archive complete on disk, do the files leave the Ok folder.
    for (const std::string& name : names)
        DeleteFile(okFolder + name);
    ui.ResetProgress();
    run.outcome = ArchiveOutcome::Archived;
    return run;
}

} // namespace kivo
