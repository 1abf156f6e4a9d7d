#pragma once

#include <string>
#include <vector>

namespace kivo::test {

/// Runs a program directly (no shell) with its output discarded and returns
/// its exit status, -1 when it did not end normally.
int RunProgram(const std::vector<std::string>& args);

} // namespace kivo::test
