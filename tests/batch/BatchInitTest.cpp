/*
 * Checks the batch entry point: "init" run inside a temporary folder made current for the test
 * must create the listed folders and files there and return ExitOk. No arguments, an unknown
 * command or a surplus argument must return ExitUsage, while "help" succeeds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/BatchCommands.h"
#include "platform/FileSystem.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

TEST(BatchInit, PreparesTheCurrentFolderAsBaseFolder)
{
    test::TempFolder base;
    // The current directory is switched because "init" prepares whatever folder is current, not a
    // folder passed to it.
    test::ScopedCurrentDirectory cd(base.Path());
    EXPECT_EQ(RunBatch({"init"}), ExitOk);
    for (const char* name : {"In", "Ok", "Fehler", "Archiv", "xslt", "info", "crl"})
        EXPECT_TRUE(IsDirectory(base.Path() + name)) << name;
    for (const char* name : {"kivo.ini", "kivo.dnd", "welcome.mht", "about.mht"})
        EXPECT_TRUE(FileExists(base.Path() + name)) << name;
}

TEST(BatchInit, UsageErrors)
{
    EXPECT_EQ(RunBatch({}), ExitUsage);
    EXPECT_EQ(RunBatch({"frobnicate"}), ExitUsage);
    EXPECT_EQ(RunBatch({"init", "extra"}), ExitUsage);
    EXPECT_EQ(RunBatch({"help"}), ExitOk);
}

} // namespace
} // namespace kivo
