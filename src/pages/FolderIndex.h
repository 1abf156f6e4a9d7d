#pragma once

#include <string>

#include "app/AppSettings.h"

namespace kivo {

class HtmlPage;

/// What BuildFolderIndex does for a folder.
enum class IndexMode {
    ListInvoices, ///< input folder: page rewritten, one link line per ".xml" file
    EnsurePage,   ///< Ok and Fehler folders: page created only when missing; ".xml" files counted
    ListArchives, ///< archive folder: page rewritten, one link line per ".zip" file
};

/// Writes (or makes sure of) the folder's "index.htm" and returns the number of
/// matching files that are not directories; -1 for an empty folder path, and
/// then nothing is written. `fehlerFolder` tells which folder's new page gets
/// the delete link.
int BuildFolderIndex(const std::string& folder, IndexMode mode, HtmlPage& page,
                     const std::string& fehlerFolder);

/// The line that empties the Fehler folder: a link with the command "DELETE",
/// the trash picture of the base folder, and a rule below it.
void WriteDeleteLink(HtmlPage& page);

/// The counts that the category tree shows.
struct FolderCounts {
    int input = 0;
    int ok = 0;
    int fehler = 0;
    int archives = 0;
};

/// The index pages of the four folders, in the order the tree fill builds
/// them: input (listed), Ok and Fehler (ensured), archive (listed).
FolderCounts BuildFolderIndexes(const WorkFolders& folders, HtmlPage& page);

} // namespace kivo
