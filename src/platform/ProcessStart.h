#pragma once

#include <string>
#include <vector>

namespace kivo {

/// Starts `program` with `arguments` directly (no shell: no text is ever
/// parsed as a command line), in `workingFolder` when not empty, detached:
/// the caller never waits for it and it outlives the caller. The program is
/// looked up on PATH when it has no "/". True when the process was started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder = {});

} // namespace kivo
