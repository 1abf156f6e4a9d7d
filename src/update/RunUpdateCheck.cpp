#include "update/RunUpdateCheck.h"

#include "platform/Downloader.h"
#include "platform/FileSystem.h"
#include "update/DownloadList.h"
#include "update/UpdateState.h"
#include "util/Clock.h"
#include "util/Cp1252.h"

namespace kivo {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const char c = text[i];
        if (((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c) != start[i])
            return false;
    }
    return true;
}

/// Pages are fetched from the web only: an address of another kind (a
/// file:// address) would copy a local file of the user into the info
/// folder, where any page shown in the browser pane could read it.
bool IsWebAddress(std::string_view address)
{
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

/// Fetches the pages the list names; those whose name or address is not
/// acceptable are skipped, and a page that cannot be fetched is passed over.
void StorePages(const DownloadList& list, const std::string& infoFolder, Downloader& downloader,
    UpdateCheckReport& report)
{
    for (const InfoPageEntry& entry : list.pages) {
        if (!IsUsablePageName(entry.pageName) || !IsWebAddress(entry.address))
            continue;
        // The list is 8-bit text of the code page; names in the program are UTF-8.
        InfoPageEntry named = entry;
        named.pageName = Cp1252ToUtf8(entry.pageName);
        const std::string fileName = named.FileName();
        if (downloader.Download(entry.address, infoFolder + fileName))
            report.storedPages.push_back(fileName);
    }
}

} // namespace

std::string UpdateListAddress(const std::string& updateServer)
{
    return updateServer + "/update/update80.asp?NewVersion=1&CurrentVersion=84&LastDownload=0&KIVO=on";
}

bool RunUpdateCheck(
    bool forced, Workspace& workspace, const UpdateCheckEnvironment& environment, UpdateCheckReport* report)
{
    UpdateCheckReport local;
    UpdateCheckReport& done = report != nullptr ? *report : local;
    done = UpdateCheckReport();

    const CalendarDate today = Today(environment.clock);
    AppSettings& settings = workspace.Settings;
    // An invalid NextCheckDate counts as -1: the check is due.
    if (!forced && settings.NextCheckDate.AsNumber() > today.AsNumber())
        return true;
    done.ran = true;

    const WorkFolders& folders = workspace.Folders;
    const std::string listPath = folders.InfoFolder + "download.txt";
    done.listDownloaded = !environment.updateServer.empty()
        && environment.downloader.Download(UpdateListAddress(environment.updateServer), listPath);
    if (done.listDownloaded) {
        std::string text;
        if (!ReadWholeFile(listPath, text))
            return false;
        const DownloadList list = ParseDownloadList(text);
        StorePages(list, folders.InfoFolder, environment.downloader, done);
        settings.Counter = list.counter;
    }

    // Reached with or without the list: the date of this check is recorded
    // either way, so an offline machine asks again only a week later.
    DeleteFile(listPath);
    if (environment.refreshTree)
        environment.refreshTree();
    const std::string statePath = folders.BaseFolder + "kivo.dnd";
    DeleteFile(statePath);
    WriteUpdateStateFile(statePath, settings.ScrambleKey, FormatUpdateState(today, settings.Counter));
    return true;
}

} // namespace kivo
