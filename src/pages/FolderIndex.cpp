#include "pages/FolderIndex.h"

#include "pages/HtmlPage.h"
#include "platform/FileSystem.h"

namespace kivo {

namespace {

/// The folder a search looks in. A configured input folder may lack its final
/// "/"; the search then still looks inside it, while index path and link
/// targets join the folder text and the name directly, as everywhere else.
std::string SearchFolder(const std::string& folder)
{
    if (folder.back() == '/' || folder.find_first_of("*?") != std::string::npos)
        return folder;
    return folder + "/";
}

} // namespace

void WriteDeleteLink(HtmlPage& page)
{
    page.LinkEntry("Fehler Protokoll löschen", "DELETE", false, "..//trash.png");
    page.Rule();
}

int BuildFolderIndex(const std::string& folder, IndexMode mode, HtmlPage& page,
                     const std::string& fehlerFolder)
{
    if (folder.empty())
        return -1;
    const bool listing = mode != IndexMode::EnsurePage;
    const std::string indexPath = folder + "index.htm";

    if (listing) {
        page.CreatePage(indexPath);
    } else if (!FileExists(indexPath)) {
        page.CreatePage(indexPath);
        if (folder == fehlerFolder)
            WriteDeleteLink(page);
        page.Close();
    }

    int count = 0;
    const char* pattern = mode == IndexMode::ListArchives ? "*.zip" : "*.xml";
    for (const FolderEntry& entry : ListFolder(SearchFolder(folder), pattern)) {
        if (entry.isDirectory)
            continue;
        if (listing)
            page.LinkEntry(entry.name, folder + entry.name, false);
        ++count;
    }
    if (listing)
        page.Close();
    return count;
}

FolderCounts BuildFolderIndexes(const WorkFolders& folders, HtmlPage& page)
{
    FolderCounts counts;
    counts.input = BuildFolderIndex(folders.InputFolder, IndexMode::ListInvoices, page, folders.FehlerFolder);
    counts.ok = BuildFolderIndex(folders.OkFolder, IndexMode::EnsurePage, page, folders.FehlerFolder);
    counts.fehler = BuildFolderIndex(folders.FehlerFolder, IndexMode::EnsurePage, page, folders.FehlerFolder);
    counts.archives = BuildFolderIndex(folders.ArchiveFolder, IndexMode::ListArchives, page, folders.FehlerFolder);
    return counts;
}

} // namespace kivo
