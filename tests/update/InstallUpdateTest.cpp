/*
 * Tests InstallUpdate, which downloads an update package from a loopback server, keeps it as
 * info/update.zip and extracts its items under the base folder. An item whose name ends in ".exe"
 * in any case is the program file: it is kept as kivo.upd only when kivo.sig verifies with the
 * publisher key, and then patch.sh is written and started, and the running program is asked to
 * end. The fixture only records these starts and ends. The last two tests run the real script as a
 * child process against a sleeping program.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "UpdateFixtures.h"
#include "platform/CurlDownloader.h"
#include "platform/FileSystem.h"
#include "platform/ProcessStart.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "update/InstallUpdate.h"

// Passed to posix_spawn so the spawned children get the test's environment.
extern char** environ;

namespace kivo {
namespace {

using test::BuildPackage;
using test::ReadFile;
using test::WriteFile;

constexpr const char* kPackageTarget = "/download/kivo3.upd";

// One recorded call of the environment's startProcess.
struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
};

/// A base folder one level inside a temporary folder (so that an item that
/// climbs out has somewhere to land), a server that offers the package, the
/// publisher's key made for the test, and a running program that is only
/// recorded: scripts are not started unless a test says so.
class InstallUpdateTest : public ::testing::Test {
protected:
    // The info folder is made too, since the downloaded package is stored there as update.zip.
    InstallUpdateTest()
    {
        folders.BaseFolder = root.Path() + "base/";
        folders.InfoFolder = folders.BaseFolder + "info/";
        CreateFolder(folders.BaseFolder);
        CreateFolder(folders.InfoFolder);
    }

    // Pid 4711 and the program path are recorded only; they reappear as script arguments.
    // startProcess returns startSucceeds so a test can make the start fail, and endProgram only
    // counts calls.
    UpdateInstallEnvironment Environment()
    {
        return UpdateInstallEnvironment {downloader, publisherKeyPath,
            RunningProgram {4711, "/opt/kivo/bin/kivo"},
            [this](const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder) {
                starts.push_back({program, arguments, folder});
                return startSucceeds;
            },
            [this] { ++ends; }};
    }

    // Each call replaces the package served at kPackageTarget, then installs from it.
    bool Install(const std::vector<std::pair<std::string, std::string>>& items)
    {
        server.Serve(kPackageTarget, BuildPackage(items));
        return InstallUpdate(server.BaseUrl() + kPackageTarget, folders, Environment());
    }

    std::string Base(const std::string& name) const { return folders.BaseFolder + name; }

    /// Nothing of the program file was installed and nothing was started.
    void ExpectNothingInstalled() const
    {
        EXPECT_FALSE(FileExists(Base("kivo.upd")));
        EXPECT_FALSE(FileExists(Base("patch.sh")));
        EXPECT_TRUE(starts.empty());
        EXPECT_EQ(ends, 0);
    }

    test::TempFolder root;
    WorkFolders folders;
    test::LoopbackServer server;
    CurlDownloader downloader;
    test::PublisherKey publisher;
    // Environment() reads this member on every call, so a test can change the key path between
    // installs.
    std::string publisherKeyPath = publisher.PublicKeyPath();
    std::vector<Start> starts;
    bool startSucceeds = true;
    int ends = 0;
};

TEST_F(InstallUpdateTest, PagesInASubfolderOnlyAreInstalledAndTheProgramGoesOn)
{
    // With no program file in the package the result is still true, the empty "pages/" entry is
    // harmless, and update.zip stays in the info folder.
    EXPECT_TRUE(
        Install({{"pages/", ""}, {"pages/neu.mht", "page"}, {"xslt/rechnung.xslt", "<xsl/>"}, {"exe", "x"}}));
    EXPECT_EQ(ReadFile(Base("pages/neu.mht")), "page");
    EXPECT_EQ(ReadFile(Base("xslt/rechnung.xslt")), "<xsl/>");
    EXPECT_EQ(ReadFile(Base("exe")), "x") << "a name shorter than four characters is no program file";
    EXPECT_TRUE(FileExists(folders.InfoFolder + "update.zip"));
    ExpectNothingInstalled();
}

TEST_F(InstallUpdateTest, ASignedProgramFileIsInstalledByTheScriptAndTheProgramEnds)
{
    // Both names count as program files; the later one in the package stays.
    const std::string program = "#!/bin/sh\necho neu\n";
    // kivo.sig signs the later program's content, so a successful install also shows that the
    // later item was kept.
    EXPECT_TRUE(Install({{"KIVO.EXE", "older"}, {"bin/setup.Exe", program},
        {"kivo.sig", publisher.Sign(program)}, {"liesmich.txt", "text"}}));
    EXPECT_EQ(ReadFile(Base("kivo.upd")), program);
    EXPECT_EQ(ReadFile(Base("liesmich.txt")), "text");
    EXPECT_FALSE(FileExists(Base("KIVO.EXE")));
    EXPECT_FALSE(FileExists(Base("bin/setup.Exe")));

    // The script is the fixed text whatever the paths: they are its arguments.
    EXPECT_EQ(ReadFile(Base("patch.sh")), PatchScript());
    // The script text contains no path of this test, which is why paths must be passed as
    // arguments.
    EXPECT_EQ(PatchScript().find(folders.BaseFolder), std::string_view::npos);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, "/bin/sh");
    // Script path, running pid, installed program path and base folder, in that order, run by
    // /bin/sh from the base folder.
    EXPECT_EQ(starts[0].arguments,
        (std::vector<std::string> {Base("patch.sh"), "4711", "/opt/kivo/bin/kivo", folders.BaseFolder}));
    EXPECT_EQ(starts[0].folder, folders.BaseFolder);
    EXPECT_EQ(ends, 1);
}

TEST_F(InstallUpdateTest, AProgramFileThatDoesNotVerifyIsDeleted)
{
    const std::string program = "#!/bin/sh\necho neu\n";
    const test::PublisherKey stranger;
    const std::string good = publisher.Sign(program);
    std::string flipped = good;
    // Flips the lowest bit of one byte of an otherwise valid signature.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> items;
        std::string keyPath;
    } cases[] = {
        {"unsigned", {{"kivo.exe", program}}, publisherKeyPath},
        {"signed by another key", {{"kivo.exe", program}, {"kivo.sig", stranger.Sign(program)}},
            publisherKeyPath},
        {"signature of other content", {{"kivo.exe", program}, {"kivo.sig", publisher.Sign("alt")}},
            publisherKeyPath},
        {"one bit changed", {{"kivo.exe", program}, {"kivo.sig", flipped}}, publisherKeyPath},
        {"signature cut short", {{"kivo.exe", program}, {"kivo.sig", good.substr(0, 63)}}, publisherKeyPath},
        {"signature with a line end", {{"kivo.exe", program}, {"kivo.sig", good + "\n"}}, publisherKeyPath},
        {"publisher key missing", {{"kivo.exe", program}, {"kivo.sig", good}}, root.Path() + "missing.pem"},
        {"built-in key", {{"kivo.exe", program}, {"kivo.sig", good}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a kivo.sig, since one left behind could be used together with a
        // leftover program file.
        DeleteFile(Base("kivo.sig"));
        // Takes effect because Install builds the environment afresh.
        publisherKeyPath = c.keyPath;
        EXPECT_FALSE(Install(c.items));
        ExpectNothingInstalled();
    }
}

TEST_F(InstallUpdateTest, ItemsThatWouldLeaveTheBaseFolderAreNotExtracted)
{
    const std::string program = "#!/bin/sh\n";
    // Parent steps, a step out after a subfolder, an absolute path, a backslash step and a program
    // file outside: all must be skipped while the harmless item is still extracted.
    EXPECT_TRUE(
        Install({{"../oben.txt", "x"}, {"sub/../../oben2.txt", "x"}, {root.Path() + "absolut.txt", "x"},
            {"..\\oben3.txt", "x"}, {"../kivo.exe", program}, {"unten.txt", "ok"}}));
    EXPECT_EQ(ReadFile(Base("unten.txt")), "ok");
    // root.Path() is the folder just above the base folder, where a climbing item would land.
    for (const char* name : {"oben.txt", "oben2.txt", "absolut.txt", "oben3.txt", "kivo.exe", "kivo.upd"})
        EXPECT_FALSE(FileExists(root.Path() + name)) << name;
    ExpectNothingInstalled();
}

TEST_F(InstallUpdateTest, FailuresLeaveTheProgramRunning)
{
    // The package cannot be downloaded: nothing changes.
    EXPECT_FALSE(InstallUpdate(server.BaseUrl() + "/download/kivo9.upd", folders, Environment()));
    EXPECT_FALSE(FileExists(folders.InfoFolder + "update.zip"));

    // Not a ZIP file: nothing extracted, no program file, the program goes on.
    server.Serve(kPackageTarget, "no zip");
    // A package that is no ZIP file still returns true, since the program can go on.
    EXPECT_TRUE(InstallUpdate(server.BaseUrl() + kPackageTarget, folders, Environment()));
    ExpectNothingInstalled();

    // The script cannot be started: it is removed again, so the next start
    // does not report an update.
    const std::string program = "#!/bin/sh\n";
    // When the script cannot be started, InstallUpdate returns false and endProgram is never
    // called.
    startSucceeds = false;
    EXPECT_FALSE(Install({{"kivo.exe", program}, {"kivo.sig", publisher.Sign(program)}}));
    EXPECT_FALSE(FileExists(Base("patch.sh")));
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(ends, 0);
}

TEST_F(InstallUpdateTest, AVerifiedLeftoverProgramFileIsInstalledWithALaterPackage)
{
    const std::string program = "#!/bin/sh\n";
    // Leftovers of an earlier package; a later package without a program file still starts the
    // script for them.
    WriteFile(Base("kivo.upd"), program);
    WriteFile(Base("kivo.sig"), publisher.Sign(program));
    EXPECT_TRUE(Install({{"info/neu.mht", "page"}}));
    EXPECT_EQ(ReadFile(Base("patch.sh")), PatchScript());
    EXPECT_EQ(ends, 1);
}

// Only the last four characters count, compared without case; ".exe" alone counts, while a
// trailing "/" or a further suffix does not.
TEST(ProgramFileName, LastFourCharactersInAnyCase)
{
    const struct {
        const char* name;
        bool program;
    } cases[] = {{"KIVO.EXE", true}, {"setup.Exe", true}, {"sub/kivo.exe", true}, {".exe", true},
        {"exe", false}, {"kivoexe", false}, {"kivo.exe.txt", false}, {"kivo.exe/", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsProgramFileName(c.name), c.program) << c.name;
}

/// Waits up to `seconds` for `done`.
template <typename Done> bool WaitFor(Done done, int seconds)
{
    // done is tested before each check of the deadline, so it gets one more look after the final
    // 50 ms sleep.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The written script, started for real, against a stand-in for the running
// program: a small script in its own folder, run as a child process.
TEST_F(InstallUpdateTest, TheScriptReplacesTheEndedProgramAndStartsTheNewOne)
{
    const std::string installed = root.Path() + "bin/kivo";
    CreateFolder(root.Path() + "bin");
    // exec makes the shell become sleep, so the spawned pid is the process that kill reaches.
    WriteFile(installed, "#!/bin/sh\nexec sleep 60\n");
    chmod(installed.c_str(), 0755);
    // The stand-in never outlives the test, whatever happens below.
    struct StandIn {
        pid_t pid = 0;
        void End()
        {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                pid = 0;
            }
        }
        ~StandIn() { End(); }
    } running;
    char* const argv[] = {const_cast<char*>(installed.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&running.pid, installed.c_str(), nullptr, nullptr, argv, environ), 0);

    // The new program notes where it was started.
    const std::string program = "#!/bin/sh\npwd > gestartet.txt\n";
    server.Serve(
        kPackageTarget, BuildPackage({{"kivo.exe", program}, {"kivo.sig", publisher.Sign(program)}}));
    UpdateInstallEnvironment environment = Environment();
    environment.program = RunningProgram {running.pid, installed};
    environment.startProcess
        = [](const std::string& name, const std::vector<std::string>& arguments, const std::string& folder) {
              return StartDetached(name, arguments, folder);
          };
    bool waited = false;
    environment.endProgram = [&] {
        // While the program runs, the script waits and changes nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        waited = FileExists(Base("kivo.upd")) && ReadFile(installed) == "#!/bin/sh\nexec sleep 60\n";
        running.End();
    };
    ASSERT_TRUE(InstallUpdate(server.BaseUrl() + kPackageTarget, folders, environment));
    EXPECT_TRUE(waited);

    const std::string started = Base("gestartet.txt");
    // The new program writes gestartet.txt in its working folder; up to 15 s are allowed.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(started).size() > 0; }, 15)) << "the new program did not start";
    // pwd prints the base folder without its trailing "/", so one character is cut off.
    EXPECT_EQ(ReadFile(started), folders.BaseFolder.substr(0, folders.BaseFolder.size() - 1) + "\n");
    EXPECT_EQ(ReadFile(installed), program);
    struct stat st { };
    ASSERT_EQ(stat(installed.c_str(), &st), 0);
    // The replaced program file must be executable by its owner.
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    EXPECT_FALSE(FileExists(Base("kivo.upd")));
    EXPECT_TRUE(FileExists(Base("patch.sh"))) << "the next start removes it and reports the update";
}

TEST_F(InstallUpdateTest, TheScriptRemovesItselfWhenTheProgramFileCannotBeReplaced)
{
    WriteFile(Base("kivo.upd"), "new");
    WriteFile(Base("patch.sh"), std::string(PatchScript()));
    // A process id that has ended, and a program file in a folder that is not there.
    pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string script = Base("patch.sh");
    const std::string pid = std::to_string(ended);
    // The folder "fehlt" is never made, so copying onto this path fails.
    const std::string missing = root.Path() + "fehlt/kivo";
    char* const argv[]
        = {const_cast<char*>("/bin/sh"), const_cast<char*>(script.c_str()), const_cast<char*>(pid.c_str()),
            const_cast<char*>(missing.c_str()), const_cast<char*>(folders.BaseFolder.c_str()), nullptr};
    pid_t shell = 0;
    ASSERT_EQ(posix_spawn(&shell, "/bin/sh", nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(shell, &status, 0);
    // A failed replacement ends the script with a nonzero status; it deletes itself and leaves
    // kivo.upd as it was.
    EXPECT_NE(status, 0);
    EXPECT_FALSE(FileExists(Base("patch.sh")));
    EXPECT_EQ(ReadFile(Base("kivo.upd")), "new");
}

} // namespace
} // namespace kivo
