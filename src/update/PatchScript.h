#pragma once

#include <string>
#include <string_view>

namespace kivo {

/// The running program that an update replaces.
struct RunningProgram {
    /// The script waits until the process with this id has ended.
    long processId = 0;
    /// The program file the new one is moved over: the path the system
    /// reports for the running process.
    std::string executable;
};

/// This process: its id and the path of its own program file
/// ("/proc/self/exe"); an empty path when the system does not tell it.
RunningProgram ThisProgram();

/// The text of "patch.sh", the same bytes for every installation: a POSIX
/// shell script run as `/bin/sh patch.sh <process id> <program file> <base
/// folder>`. It waits until that process has ended, moves "kivo.upd" of the
/// base folder over the program file, makes it executable, starts it in the
/// base folder and ends. The paths arrive as arguments, never as part of the
/// script's text, so no name can change what the script does. When the move
/// fails it deletes itself, so that the next start does not report an update,
/// and starts the old program again.
std::string_view PatchScript();

} // namespace kivo
