#pragma once

#include <string>
#include <vector>

#include "batch/BatchContext.h"

namespace kivo {

/// Runs one kivo-batch command line (without the program name) in the current
/// directory as base folder; returns the exit code.
int RunBatch(const std::vector<std::string>& args);

} // namespace kivo
