#include <gtest/gtest.h>

#include "UpdateFixtures.h"
#include "app/LumoTreeCategories.h"
#include "platform/FileSystem.h"
#include "support/LoopbackServer.h"
#include "support/ShellFixture.h"

namespace kivo {
namespace {

constexpr const char* kListTarget
    = "/update/update80.asp?NewVersion=1&CurrentVersion=84&LastDownload=0&KIVO=on";

// The shell's own update paths. No test here offers a package with a
// program file: a verified one would make the shell start the script for real
// against the test program.
class ShellUpdateTest : public test::ShellFixture {
protected:
    ShellUpdateTest() { installation.UpdateServer = server.BaseUrl(); }

    test::LoopbackServer server;
};

TEST_F(ShellUpdateTest, StartChecksOnceDueAndCommand906ChecksAtOnce)
{
    server.Serve("/a", "a");
    server.Serve("/b", "b");
    server.Serve(kListTarget,
        "USERInfo:" + server.BaseUrl() + "/a#12345#abErste#USERInfo:" + server.BaseUrl()
            + "/b#12345#abZweite#");
    Start();
    EXPECT_EQ(server.RequestCount(kListTarget), 1);
    const auto lines = tree.Dump();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
        (std::vector<std::string> {"Info (2)|97|3|+", "  Erste|101|3", "  Zweite|102|3"}));
    EXPECT_EQ(tree.SelectedData(), CategoryInfo);

    // The next start finds the check done today; command 906 asks all the same.
    shell = std::make_unique<ApplicationShell>(ShellServices {ui, tree, environment, opener, handbook});
    Start();
    EXPECT_EQ(server.RequestCount(kListTarget), 1);
    shell->UpdateCheck();
    EXPECT_EQ(server.RequestCount(kListTarget), 2);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ShellUpdateTest, UpdateLinksAboveVersionTwoInstallThePackage)
{
    server.SetDown(true);
    Start();
    server.SetDown(false);
    // No program file: one would make the shell start the script against
    // this test program, were its verification ever broken.
    server.Serve("/kivo3.upd", test::BuildPackage({{"neu.txt", "neu"}}));

    EXPECT_EQ(shell->HandleLinkCommand(server.BaseUrl() + "/kivo2.upd"), -1);
    EXPECT_EQ(server.RequestCount("/kivo2.upd"), 0);
    EXPECT_EQ(ui.messages, std::vector<std::string> {"Aktuelle Version ist bereits installiert."});

    EXPECT_EQ(shell->HandleLinkCommand(server.BaseUrl() + "/kivo3.upd"), -1);
    EXPECT_EQ(server.RequestCount("/kivo3.upd"), 1);
    EXPECT_EQ(test::ReadFile(base.Path() + "neu.txt"), "neu");
    EXPECT_FALSE(FileExists(base.Path() + "patch.sh"));
    EXPECT_EQ(ui.endProgramCalls, 0);
    EXPECT_EQ(ui.messages.size(), 1u);
}

} // namespace
} // namespace kivo
