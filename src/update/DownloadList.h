#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

/// One info page offered by the update server's list "download.txt".
struct InfoPageEntry {
    /// The page's download address, as the server wrote it.
    std::string address;
    /// The page name, 8-bit text as the server wrote it; the tree shows it.
    std::string pageName;
    /// False for an entry cut short by the end of the text inside its name:
    /// the page is then stored under the name alone, without ".mht".
    bool complete = true;

    /// The file name in the info folder: page name and ".mht", or the page
    /// name alone for an entry cut short.
    std::string FileName() const { return complete ? pageName + ".mht" : pageName; }
};

/// What the update server's list says.
struct DownloadList {
    std::vector<InfoPageEntry> pages;
    /// The number after "LASTDOWNLOADCounter:"; 0 without the marker.
    std::int32_t counter = 0;
};

/// Reads the list text. An entry is "USERInfo:", the address up to the first
/// "#", five characters skipped unseen, any text up to the next "#", two
/// characters skipped, and the page name up to the following "#". Entries
/// are found by searching for the marker; the search goes on from the first
/// "#" of each entry. An entry that ends before its page name has begun is
/// left out; the first entry without its first "#" ends the list. Never
/// reads beyond the end of the text.
DownloadList ParseDownloadList(std::string_view text);

/// True when a page name from the server may be used as a file name in the
/// info folder: no "/" or "\", no ":" (a drive or a Windows stream name),
/// not "." or "..", no zero byte.
bool IsUsablePageName(std::string_view pageName);

} // namespace kivo
