#pragma once

#include <string>
#include <vector>

namespace kivo {

/// Exit codes of kivo-batch.
enum BatchExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

/// Runs one kivo-batch command line (without the program name) in the current
/// directory as base folder; returns the exit code.
int RunBatch(const std::vector<std::string>& args);

} // namespace kivo
