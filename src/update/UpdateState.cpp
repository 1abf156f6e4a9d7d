/*
 * Reads and writes the update state file. WriteUpdateStateFile scrambles the text from
 * FormatUpdateState and writes it. ReadUpdateStateFile unscrambles the file and passes the text to
 * ParseUpdateState, which keeps the defaults for missing keys.
 */
#include "update/UpdateState.h"

#include <unistd.h>

#include <cstdio>

#include "platform/FileSystem.h"
#include "util/CCrypt.h"
#include "util/Numbers.h"

namespace kivo {

namespace {

/// The value after `key`, up to the next ";".
bool FindValue(std::string_view text, std::string_view key, std::string_view& value)
{
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return false;
    // Example: in "LastUpdate=05032024;Counter=7;" the key "Counter=" gives "7"; only the first
    // occurrence of a key is used.
    value = text.substr(at + key.size());
    value = value.substr(0, value.find(';'));
    return true;
}

/// The number of the leading digits of characters [offset, offset + count) of
/// `value`; characters beyond its end count as absent.
int DigitsAt(std::string_view value, std::size_t offset, std::size_t count)
{
    if (offset >= value.size())
        return 0;
    return ParseLeadingDigits(value.substr(offset, count));
}

} // namespace

std::string FormatUpdateState(const CalendarDate& lastUpdate, std::int32_t counter)
{
    char buffer[80];
    // Example: 5 March 2024 becomes "05032024", whose fields DigitsAt reads back at offsets 0, 2
    // and 4.
    std::snprintf(buffer, sizeof buffer, "LastUpdate=%02d%02d%04d;Counter=%d;", lastUpdate.day,
                  lastUpdate.month, lastUpdate.year, counter);
    return buffer;
}

UpdateState ParseUpdateState(std::string_view plain)
{
    UpdateState state;
    std::string_view value;
    if (FindValue(plain, "LastUpdate=", value)) {
        state.HasLastUpdate = true;
        // A value too short for a field leaves that field 0; for example "0503" gives a year of 0.
        state.LastUpdate.day = DigitsAt(value, 0, 2);
        state.LastUpdate.month = DigitsAt(value, 2, 2);
        state.LastUpdate.year = DigitsAt(value, 4, 4);
    }
    if (FindValue(plain, "Counter=", value))
        state.Counter = ParseLeadingDigits(value);
    return state;
}

bool ReadUpdateStateFile(const std::string& path, const std::string& key, UpdateState& state)
{
    std::string content;
    // The file must also be writable, so a read-only file reports false just like a missing one.
    if (access(path.c_str(), R_OK | W_OK) != 0 || !ReadWholeFile(path, content))
        return false;
    state = ParseUpdateState(Scramble(key, content));
    return true;
}

bool WriteUpdateStateFile(const std::string& path, const std::string& key, const std::string& plain)
{
    return WriteFileAtomic(path, Scramble(key, plain));
}

} // namespace kivo
