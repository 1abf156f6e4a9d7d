/*
 * Provides the fixed patch script text and this process's id and program path, which the installer
 * passes to that script as its first two arguments.
 */
#include "update/PatchScript.h"

#include <unistd.h>

#include <climits>

namespace kivo {

namespace {

constexpr std::string_view kPatchScript
    = "#!/bin/sh\n"
      "# Kivo update: replaces the program file once the running program has\n"
      "# ended, then starts the new program in the base folder.\n"
      "#   $1  process id of the running program\n"
      "#   $2  its program file\n"
      "#   $3  the base folder, which holds kivo.upd and this script\n"
      "while kill -0 \"$1\" 2>/dev/null; do\n"
      "    sleep 1\n"
      "done\n"
      "cd \"$3\" || exit 1\n"
      "if mv -f -- kivo.upd \"$2\"; then\n"
      "    chmod +x -- \"$2\"\n"
      "else\n"
      "    rm -f patch.sh\n"
      "fi\n"
      "exec \"$2\"\n";

} // namespace

RunningProgram ThisProgram()
{
    RunningProgram program;
    program.processId = static_cast<long>(getpid());
    char path[PATH_MAX];
    // readlink adds no terminating zero and may fill the whole buffer when the path is longer, so
    // only a length strictly below PATH_MAX is kept; otherwise executable stays empty and
    // StartPatchScript refuses to start.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof path)
        program.executable.assign(path, static_cast<std::size_t>(length));
    return program;
}

std::string_view PatchScript()
{
    return kPatchScript;
}

} // namespace kivo
