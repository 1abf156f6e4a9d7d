#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"

namespace kivo {

class Clock;
class Downloader;

/// What the info and update check reads from outside.
struct UpdateCheckEnvironment {
    /// Scheme and host of the maker's update server, without a final "/".
    /// Empty: no server is configured, which the check treats as offline.
    const std::string& updateServer;
    Downloader& downloader;
    /// "Today" for the due date and for the date written to "kivo.dnd".
    const Clock& clock;
    /// Rebuilds the category tree, so that new info pages appear under "Info".
    std::function<void()> refreshTree;
};

/// What one check did, for front ends that report it (kivo-batch).
struct UpdateCheckReport {
    /// False when the check was not due and did nothing at all.
    bool ran = false;
    /// True when the server's list arrived.
    bool listDownloaded = false;
    /// File names, in the info folder, of the pages stored, in list order.
    std::vector<std::string> storedPages;
};

/// The address of the server's list of info pages. LastDownload is always 0:
/// the server answers with the whole list, whatever counter was stored.
std::string UpdateListAddress(const std::string& updateServer);

/// The info and update check: once the check is due (`NextCheckDate` on or
/// before today) or when `forced`, downloads the server's list to the info
/// folder as "download.txt", stores every info page it names as
/// "<page name>.mht" in the info folder, takes the server's counter into
/// `Counter`, removes the list, refreshes the tree and rewrites "kivo.dnd"
/// for today. Without a connection no page is fetched, but the tree refresh
/// and "kivo.dnd" happen all the same, so the next automatic check waits a
/// week. Nothing is ever shown to the user.
///
/// Returns false only when the list arrived but cannot be read back; it then
/// stays in the info folder and "kivo.dnd" is not rewritten. Callers ignore
/// the result. `report`, when given, is filled.
bool RunUpdateCheck(bool forced, Workspace& workspace, const UpdateCheckEnvironment& environment,
    UpdateCheckReport* report = nullptr);

} // namespace kivo
