/*
 * Tests the batch "update-check" command against a loopback server. The fixture sets
 * KIVO_UPDATE_SERVER to that server for the length of each test and makes a fresh temporary folder
 * the current folder, so stored pages and the record of the last check start empty. Run captures
 * what the command prints.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "batch/BatchCommands.h"
#include "platform/FileSystem.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

// The exact list request the command makes; RequestCount counts requests to this target.
constexpr const char* kListTarget
    = "/update/update80.asp?NewVersion=1&CurrentVersion=84&LastDownload=0&KIVO=on";

class BatchUpdateCheckTest : public ::testing::Test {
protected:
    // Set before any Run, so the command asks the loopback server; unset afterwards so later tests
    // do not inherit it.
    BatchUpdateCheckTest() { setenv("KIVO_UPDATE_SERVER", server.BaseUrl().c_str(), 1); }
    ~BatchUpdateCheckTest() override { unsetenv("KIVO_UPDATE_SERVER"); }

    /// Runs kivo-batch with `args`; its standard output goes to `out`.
    int Run(const std::vector<std::string>& args, std::string& out)
    {
        ::testing::internal::CaptureStdout();
        const int code = RunBatch(args);
        out = ::testing::internal::GetCapturedStdout();
        return code;
    }

    test::LoopbackServer server;
    test::TempFolder base;
    test::ScopedCurrentDirectory cd {base.Path()};
};

TEST_F(BatchUpdateCheckTest, ListsThePagesStoredAndWaitsAWeekUnlessForced)
{
    server.Serve("/n", "news");
    // The list names the page at "/n"; the test expects its text saved under info/ and the saved
    // path printed.
    server.Serve(kListTarget, "USERInfo:" + server.BaseUrl() + "/n#12345#abNeuigkeiten#");
    std::string out;
    EXPECT_EQ(Run({"update-check"}, out), ExitOk);
    EXPECT_EQ(out, base.Path() + "info/Neuigkeiten.mht\n");
    EXPECT_EQ(test::ReadFile(base.Path() + "info/Neuigkeiten.mht"), "news");

    // A second run on the same day prints nothing and makes no request.
    EXPECT_EQ(Run({"update-check"}, out), ExitOk);
    EXPECT_EQ(out, "");
    EXPECT_EQ(server.RequestCount(kListTarget), 1) << "checked today: not due again";

    EXPECT_EQ(Run({"update-check", "--force"}, out), ExitOk);
    EXPECT_EQ(server.RequestCount(kListTarget), 2);

    server.SetDown(true);
    // With --force the request is made, and a server that is down gives ExitFailed with no output.
    EXPECT_EQ(Run({"update-check", "--force"}, out), ExitFailed);
    EXPECT_EQ(out, "");
}

TEST_F(BatchUpdateCheckTest, UsageErrors)
{
    std::string out;
    // An unknown option and a repeated option both give ExitUsage before any request is made.
    EXPECT_EQ(Run({"update-check", "--now"}, out), ExitUsage);
    EXPECT_EQ(Run({"update-check", "--force", "--force"}, out), ExitUsage);
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
} // namespace kivo
