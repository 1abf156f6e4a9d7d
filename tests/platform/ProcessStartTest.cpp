/*
 * Checks StartDetached, which starts a program with an argument list and an optional working
 * folder. Arguments must reach the program unchanged, a relative output path must land in the
 * given folder, and any failure to start must be reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/ProcessStart.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

bool WaitForFile(const std::string& path)
{
    // Polls up to 200 times at 25 ms, about five seconds in all.
    for (int i = 0; i < 200 && !FileExists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return FileExists(path);
}

TEST(ProcessStart, StartsDirectlyInTheWorkingFolderWithoutAShell)
{
    test::TempFolder folder;
    // An argument full of shell syntax arrives as one plain word.
    const std::string hostile = "a b; touch injected $(touch injected2) `touch injected3`";
    // "sh" fills $0, so $1 is the whole string, which the script writes quoted; the test expects
    // it back as one word and no injected files.
    ASSERT_TRUE(StartDetached("/bin/sh", {"-c", "printf '%s' \"$1\" > out.txt", "sh", hostile}, folder.Path()));
    ASSERT_TRUE(WaitForFile(folder.Path() + "out.txt"));
    // The shell creates out.txt before printf writes to it, so the file can exist while still
    // empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(test::ReadFile(folder.Path() + "out.txt"), hostile);
    EXPECT_FALSE(FileExists(folder.Path() + "injected"));
    EXPECT_FALSE(FileExists(folder.Path() + "injected2"));
}

TEST(ProcessStart, ReportsAProgramThatCannotBeStarted)
{
    // A missing absolute path, a name not found on PATH and a missing working folder each fail,
    // while "true" is found through PATH.
    EXPECT_FALSE(StartDetached("/nonexistent/program", {}));
    EXPECT_FALSE(StartDetached("kivo-no-such-program-on-path", {}));
    EXPECT_FALSE(StartDetached("/bin/true", {}, "/nonexistent-folder"));
    EXPECT_TRUE(StartDetached("true", {}));
}

} // namespace
} // namespace kivo
