#include "platform/ProcessStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kivo {

namespace {

/// Runs in the intermediate child: becomes a session of its own, changes to the
/// working folder and execs the program. Only async-signal-safe calls here.
[[noreturn]] void ExecInChild(const std::string& program, char* const argv[], const std::string& workingFolder,
                              int statusFd)
{
    const char failed = 1;
    setsid();
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) {
        [[maybe_unused]] ssize_t ignored = write(statusFd, &failed, 1);
        _exit(127);
    }
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        if (devNull > STDERR_FILENO)
            close(devNull);
    }
    if (program.find('/') != std::string::npos)
        execv(program.c_str(), argv);
    else
        execvp(program.c_str(), argv);
    [[maybe_unused]] ssize_t ignored = write(statusFd, &failed, 1);
    _exit(127);
}

} // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder)
{
    std::vector<std::string> argvStorage;
    argvStorage.reserve(arguments.size() + 1);
    argvStorage.push_back(program);
    argvStorage.insert(argvStorage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStorage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Exec errors are reported through a close-on-exec pipe: the parent reads
    // end-of-file when the exec succeeded, one byte when it failed.
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return false;

    // Double fork: the grandchild is adopted by init, so no zombie is left and
    // nobody has to wait for the document viewer or the update script.
    const pid_t child = fork();
    if (child < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (child == 0) {
        close(status[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            ExecInChild(program, argv.data(), workingFolder, status[1]);
        }
        if (grandchild < 0) {
            const char failed = 1;
            [[maybe_unused]] ssize_t ignored = write(status[1], &failed, 1);
        }
        _exit(0);
    }
    close(status[1]);
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    char failed = 0;
    const ssize_t got = read(status[0], &failed, 1);
    close(status[0]);
    return got <= 0 && WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
}

} // namespace kivo
