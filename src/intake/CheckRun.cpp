/*
 * Runs one check of the input folder: it lists the "*.xml" files, verifies each one, then moves it
 * with its ".cer" file into the Ok or Fehler folder under StoredName. It then appends a row to
 * that folder's index page and writes a ".bin" record beside the invoice. Both pages are opened
 * for appending before the loop and closed after it, even when the input folder is empty or unset.
 * Files that are offline, not ebInterface or not movable stay where they are and only change the
 * summary. The disk sync for the whole run is started once at the end, in the background.
 */
#include "intake/CheckRun.h"

#include <cstdio>

#include "app/UserInterface.h"
#include "intake/InvoiceRecord.h"
#include "pages/FolderIndex.h"
#include "pages/HtmlPage.h"
#include "pages/InvoiceRow.h"
#include "platform/FileSystem.h"
#include "util/Clock.h"
#include "util/Numbers.h"

namespace kivo {

namespace {

// Fields are printed from the UTC breakdown of the time, day first and without zero padding.
std::string FormatFileDate(std::time_t time)
{
    const DateTime t = ToUtc(time);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d %d:%d:%d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return buffer;
}

/// One of the two index pages the run appends to, with its row counter.
struct TargetPage {
    // References only: the page and the folder must outlive the TargetPage, as the locals of
    // CheckRun do.
    HtmlPage& page;
    const std::string& folder;
    // Counts the rows written in this run; at zero, the next Row writes the heading row first, so
    // a page gets headings only in runs that add rows to it.
    int rows = 0;

    void Row(const std::string& inputName, const std::string& storedPath, const std::string& certificatePath,
             const InvoiceRecord& record)
    {
        if (rows == 0)
            WriteHeadingRow(page);
        WriteInvoiceRow(page, inputName, ReplaceEnding(storedPath, "xml"), certificatePath, record);
        ++rows;
    }
};

void OpenPages(const WorkFolders& folders, HtmlPage& okPage, HtmlPage& fehlerPage)
{
    okPage.AppendTo(folders.OkFolder + "index.htm");
    okPage.BeginTable();

    const std::string fehlerIndex = folders.FehlerFolder + "index.htm";
    // Checked before AppendTo so that only a Fehler page that did not exist yet gets the delete
    // link; later runs append below it.
    const bool fehlerPageExisted = FileExists(fehlerIndex);
    fehlerPage.AppendTo(fehlerIndex);
    if (!fehlerPageExisted)
        WriteDeleteLink(fehlerPage);
    fehlerPage.BeginTable();
}

// German text for the end-of-run message: a fixed singular sentence for one file, otherwise the
// count followed by the plural sentence.
std::string NotMovedMessage(int count)
{
    return count == 1 ? std::string("1 Rechnung konnte nicht verschoben werden und bleibt im Eingangsordner; "
                                    "sie wird beim nächsten Prüfen erneut geprüft.")
                      : std::to_string(count)
            + " Rechnungen konnten nicht verschoben werden und bleiben im Eingangsordner; "
              "sie werden beim nächsten Prüfen erneut geprüft.";
}

} // namespace

// Example: check time "a.b c:d" and input name "x.xml" give "abcd_x.xml"; two invoices with the
// same check time and input name get the same stored name, which the no-replace move then refuses.
std::string StoredName(const std::string& checkTime, const std::string& inputName)
{
    std::string name;
    for (char c : checkTime) {
        if (c != '.' && c != ':' && c != ' ')
            name += c;
    }
    return name + "_" + inputName;
}

std::string ReadInvoiceNamespace(const std::string& path)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return {};
    const std::size_t at = text.find("xmlns:eb");
    if (at == std::string::npos)
        return {};
    std::string collected;
    // Starts just past the eight characters of "xmlns:eb"; "=" signs are skipped, the opening
    // quote is skipped while nothing is collected, and the next quote ends the value.
    for (std::size_t i = at + 8; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=')
            continue;
        if (c == '"') {
            if (collected.empty())
                continue;
            break;
        }
        collected += c;
        // A declaration longer than its field is cut; nothing further is needed.
        if (collected.size() >= InvoiceRecord::Capacity::Text - 1)
            break;
    }
    return collected;
}

CheckRunSummary CheckRun(const Workspace& workspace, HtmlPage& okPage, HtmlPage& fehlerPage,
                         UserInterface& ui, const VerificationEnvironment& environment)
{
    const WorkFolders& folders = workspace.Folders;
    CheckRunSummary summary;

    // A configured input folder may lack its final "/": the search still looks
    // inside it, while paths join folder text and name directly.
    const std::string& input = folders.InputFolder;
    // An empty input folder gives an empty search folder and no listing, so the run finds no files
    // but still opens and closes both pages.
    const std::string searchFolder = (input.empty() || input.back() == '/') ? input : input + "/";
    std::vector<FolderEntry> entries;
    if (!input.empty())
        entries = ListFolder(searchFolder, "*.xml");
    // Directories matching "*.xml" are dropped before counting, so the progress range equals the
    // number of steps the loop makes.
    std::erase_if(entries, [](const FolderEntry& e) { return e.isDirectory; });
    summary.files = static_cast<int>(entries.size());
    ui.SetProgressRange(summary.files);

    OpenPages(folders, okPage, fehlerPage);
    TargetPage ok{okPage, folders.OkFolder};
    TargetPage fehler{fehlerPage, folders.FehlerFolder};

    for (const FolderEntry& entry : entries) {
        const std::string inputPath = input + entry.name;
        InvoiceRecord record;
        // Both header reads use searchFolder, which has the final "/"; FitField then cuts the
        // namespace to 254 characters.
        record.FileDate = FormatFileDate(LastWriteTime(searchFolder + entry.name));
        record.InvoiceNamespace = FitField(ReadInvoiceNamespace(searchFolder + entry.name),
                                           InvoiceRecord::Capacity::Text);
        const VerificationResult result = VerifyInvoice(inputPath, folders.CrlFolder(), record, environment);

        // These two results stay in the input folder with no row and no record; StatusText holds
        // "%s" where the file name goes.
        if (result == VerificationResult::Offline || result == VerificationResult::NotEbInterface) {
            ui.ShowMessage(ReplaceAll(record.StatusText, "%s", entry.name));
            ++summary.leftInInput;
            ui.StepProgress();
            continue;
        }

        // Every result other than Valid, Offline or NotEbInterface lands in the Fehler folder.
        TargetPage& target = result == VerificationResult::Valid ? ok : fehler;
        const std::string storedPath = target.folder + StoredName(record.CheckTime, entry.name);
        const std::string certificatePath = ReplaceEnding(storedPath, "cer");
        // MoveFileNoReplace refuses an existing target, so a taken stored name leaves the invoice
        // in place; only this case is counted in notMoved.
        if (!MoveFileNoReplace(inputPath, storedPath)) {
            ++summary.notMoved;
            ++summary.leftInInput;
            ui.StepProgress();
            continue;
        }
        // The certificate file may be absent; its move result is not checked, and the row and the
        // record name the certificate path either way.
        MoveFileNoReplace(inputPath + ".cer", certificatePath);
        target.Row(entry.name, storedPath, certificatePath, record);
        WriteInvoiceRecord(ReplaceEnding(storedPath, "bin"), workspace.Settings.ScrambleKey, certificatePath,
                           entry.name, record);
        // Counts the moved invoice as valid or fehler, so files always equals valid plus fehler
        // plus leftInInput.
        ++(result == VerificationResult::Valid ? summary.valid : summary.fehler);
        ui.StepProgress();
    }

    for (HtmlPage* page : {&okPage, &fehlerPage}) {
        page->EndTable();
        page->Close();
    }
    // The moves and records of the whole run reach the disk together, in the
    // background: one sync per invoice cost more than the check itself, and
    // waiting for one sync of the run doubled its time.
    SyncFileSystemInBackground(folders.OkFolder);
    ui.ResetProgress();
    if (summary.notMoved > 0)
        ui.ShowMessage(NotMovedMessage(summary.notMoved));
    return summary;
}

} // namespace kivo
