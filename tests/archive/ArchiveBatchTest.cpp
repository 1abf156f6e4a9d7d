/*
 * Runs the batch front end's archive command in a temporary base folder and checks the resulting
 * zip with the external unzip program. The fixture first moves the current directory into the base
 * folder and runs init, so every test starts from the kivo.ini file and the folders that init
 * writes. SetUsePassword edits that ini in place before a run. The tests cover a password read
 * from a file, no password at all, and the refusals when the setting and the command-line option
 * disagree.
 */
#include <gtest/gtest.h>

#include "batch/BatchCommands.h"
#include "platform/FileSystem.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "util/Numbers.h"

namespace kivo {
namespace {

using test::ReadFile;
using test::WriteFile;

class ArchiveBatchTest : public ::testing::Test {
protected:
    // cd is declared after base, so base's folder exists before the current directory changes into
    // it. On teardown the directory is restored before the folder is removed, because members are
    // destroyed in reverse order.
    ArchiveBatchTest() : cd(base.Path()) { EXPECT_EQ(RunBatch({"init"}), ExitOk); }

    // The line to replace is derived from the opposite value, so value must be 0 or 1 and must
    // differ from the current setting; otherwise the ASSERT fails. For example, value 1 looks for
    // UsePassword=0.
    void SetUsePassword(int value)
    {
        const std::string ini = ReadFile(base.Path() + "kivo.ini");
        const std::string from = "UsePassword=" + std::to_string(1 - value);
        ASSERT_NE(ini.find(from), std::string::npos);
        WriteFile(base.Path() + "kivo.ini", ReplaceAll(ini, from, "UsePassword=" + std::to_string(value)));
    }
    void FillOkFolder()
    {
        WriteFile(base.Path() + "Ok/20070305140209_rechnung.xml", "<Invoice>Rechnung</Invoice>");
        WriteFile(base.Path() + "Ok/20070305140209_rechnung.cer", "certificate");
        WriteFile(base.Path() + "Ok/20070305140209_rechnung.bin", "record");
    }
    // Lists the Archiv folder afresh on each call and returns full paths in ListFolder order, so
    // it reflects the latest run.
    std::vector<std::string> Archives() const
    {
        std::vector<std::string> paths;
        for (const FolderEntry& entry : ListFolder(base.Path() + "Archiv/", "*.zip"))
            paths.push_back(base.Path() + "Archiv/" + entry.name);
        return paths;
    }

    test::TempFolder base;
    test::ScopedCurrentDirectory cd;
};

// The password file ends in a newline, yet the archive opens with the text before it and not with
// a lowercased variant. So the line break is not part of the password, and case matters.
TEST_F(ArchiveBatchTest, ArchiveWithPasswordOpensWithUnzipAndThatPassword)
{
    SetUsePassword(1);
    FillOkFolder();
    WriteFile(base.Path() + "pw.txt", "Geheim 123\n");
    ASSERT_EQ(RunBatch({"archive", "--password-file", base.Path() + "pw.txt"}), ExitOk);
    ASSERT_EQ(Archives().size(), 1u);
    const std::string zip = Archives()[0];
    EXPECT_EQ(test::RunProgram({"unzip", "-P", "Geheim 123", "-t", zip}), 0);
    EXPECT_NE(test::RunProgram({"unzip", "-P", "geheim 123", "-t", zip}), 0);
    EXPECT_FALSE(FileExists(base.Path() + "Ok/20070305140209_rechnung.xml"));
    // The archive page lists it, the Ok folder has a fresh page.
    EXPECT_NE(ReadFile(base.Path() + "Archiv/index.htm").find(zip), std::string::npos);
    EXPECT_TRUE(FileExists(base.Path() + "Ok/index.htm"));

    // Extracted by unzip, the files are the originals.
    CreateFolder(base.Path() + "out");
    EXPECT_EQ(test::RunProgram({"unzip", "-P", "Geheim 123", "-d", base.Path() + "out", zip}), 0);
    EXPECT_EQ(ReadFile(base.Path() + "out/20070305140209_rechnung.xml"), "<Invoice>Rechnung</Invoice>");
}

// With the default setting from init, no password file is needed and unzip tests the archive
// without -P.
TEST_F(ArchiveBatchTest, ArchiveWithoutPasswordOpensWithout)
{
    FillOkFolder();
    ASSERT_EQ(RunBatch({"archive"}), ExitOk);
    ASSERT_EQ(Archives().size(), 1u);
    EXPECT_EQ(test::RunProgram({"unzip", "-t", Archives()[0]}), 0);
}

// Each refusal leaves the Ok folder and Archiv untouched. The refusals are: a password file while
// UsePassword is 0, no file while it is 1, and a missing file, all reported as failures. The
// option without its argument and a stray argument are reported as usage errors instead.
TEST_F(ArchiveBatchTest, PasswordSettingAndOptionMustAgree)
{
    FillOkFolder();
    WriteFile(base.Path() + "pw.txt", "pw");
    EXPECT_EQ(RunBatch({"archive", "--password-file", base.Path() + "pw.txt"}), ExitFailed);
    SetUsePassword(1);
    EXPECT_EQ(RunBatch({"archive"}), ExitFailed);
    EXPECT_EQ(RunBatch({"archive", "--password-file", base.Path() + "fehlt.txt"}), ExitFailed);
    EXPECT_EQ(RunBatch({"archive", "--password-file"}), ExitUsage);
    EXPECT_EQ(RunBatch({"archive", "geheim"}), ExitUsage);
    EXPECT_TRUE(Archives().empty());
    EXPECT_TRUE(FileExists(base.Path() + "Ok/20070305140209_rechnung.xml"));
}

} // namespace
} // namespace kivo
