#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/CalendarDate.h"

namespace kivo {

/// The update state file "kivo.dnd": "LastUpdate=DDMMYYYY;Counter=N;",
/// scrambled with CCrypt under the installation's ScrambleKey, no line end.
struct UpdateState {
    /// The date after "LastUpdate=" as read digit by digit (may be invalid);
    /// the null date when the key is missing.
    CalendarDate LastUpdate;
    bool HasLastUpdate = false;
    std::int32_t Counter = 0;
};

/// The plain text of the state file for a check on `lastUpdate`.
std::string FormatUpdateState(const CalendarDate& lastUpdate, std::int32_t counter);

/// Parses an unscrambled state text. A value runs from "=" to the next ";"
/// (to the end of the text in a damaged file without one).
UpdateState ParseUpdateState(std::string_view plain);

/// Reads and unscrambles the file; false when it does not exist or cannot be
/// opened for reading and writing.
bool ReadUpdateStateFile(const std::string& path, const std::string& key, UpdateState& state);

/// Scrambles `plain` and writes it as the file, replacing it atomically.
bool WriteUpdateStateFile(const std::string& path, const std::string& key, const std::string& plain);

} // namespace kivo
