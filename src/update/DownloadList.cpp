/*
 * Parses the update server's download list: a marker search finds each entry, fixed skips locate
 * its fields, and the counter is read separately after all entries. IsUsablePageName then screens
 * server page names before they become file names.
 */
#include "update/DownloadList.h"

#include "util/Numbers.h"

namespace kivo {

namespace {

constexpr std::string_view kEntryMarker = "USERInfo:";
constexpr std::string_view kCounterMarker = "LASTDOWNLOADCounter:";
// Characters after the first "#" that belong to no field; a "#" among them
// does not end anything.
constexpr std::size_t kSkippedAfterAddress = 5;
// Characters after the second "#" before the page name begins.
constexpr std::size_t kSkippedBeforeName = 2;

// The counter's value ends at the line's carriage return, and its leading digits are handed to
// ParseLeadingDigits.
std::int32_t ReadCounter(std::string_view text)
{
    const std::size_t at = text.find(kCounterMarker);
    if (at == std::string_view::npos)
        return 0;
    std::string_view value = text.substr(at + kCounterMarker.size());
    value = value.substr(0, value.find('\r'));
    return ParseLeadingDigits(value);
}

} // namespace

DownloadList ParseDownloadList(std::string_view text)
{
    DownloadList list;
    std::size_t position = 0;
    for (;;) {
        const std::size_t marker = text.find(kEntryMarker, position);
        if (marker == std::string_view::npos)
            break;
        const std::size_t addressStart = marker + kEntryMarker.size();
        const std::size_t firstHash = text.find('#', addressStart);
        if (firstHash == std::string_view::npos)
            break;
        // The next search starts at this entry's first "#", which always lies past the marker, so
        // the loop always advances.
        position = firstHash;

        const std::size_t secondHash = text.find('#', firstHash + 1 + kSkippedAfterAddress);
        if (secondHash == std::string_view::npos)
            continue; // no page name: nothing to store for this entry
        const std::size_t nameStart = secondHash + 1 + kSkippedBeforeName;
        // A second "#" at or near the end leaves no name to read, so the entry is dropped.
        if (nameStart >= text.size())
            continue;

        InfoPageEntry entry;
        entry.address = std::string(text.substr(addressStart, firstHash - addressStart));
        const std::size_t nameEnd = text.find('#', nameStart);
        entry.complete = nameEnd != std::string_view::npos;
        // Without a closing "#", the name runs to the end of the text, and the entry is marked
        // incomplete.
        entry.pageName
            = std::string(text.substr(nameStart, entry.complete ? nameEnd - nameStart : text.npos));
        list.pages.push_back(std::move(entry));
    }
    list.counter = ReadCounter(text);
    return list;
}

bool IsUsablePageName(std::string_view pageName)
{
    if (pageName == "." || pageName == "..")
        return false;
    // The explicit length of 4 keeps the zero byte in the set, since a plain literal would stop
    // before it.
    return pageName.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

} // namespace kivo
