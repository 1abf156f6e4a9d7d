/*
 * Tests preparing the workspace in a temporary folder. It covers the folders and files created on
 * a first start, how ini settings are checked and written back, how the scrambled update-state
 * file is read, and how an installed update is completed. Prepare resets the Workspace each time
 * and passes the test's scramble key, so every call reads the folder the way a fresh start of the
 * program would.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/PrepareWorkspace.h"
#include "platform/FileSystem.h"
#include "support/RecordingUserInterface.h"
#include "support/TempFolder.h"
#include "update/UpdateState.h"
#include "util/CCrypt.h"
#include "util/IniFile.h"

namespace kivo {
namespace {

// The state file is both written and read with this key, and Prepare passes it in.
constexpr const char* kKey = "5817#4kq6";

class PrepareWorkspaceTest : public ::testing::Test {
protected:
    void Prepare()
    {
        InstallationSettings installation;
        installation.ScrambleKey = kKey;
        workspace = Workspace();
        PrepareWorkspace(workspace, base.Directory(), installation, ui);
    }
    std::string Path(const std::string& name) const { return base.Path() + name; }
    // The state file is stored scrambled. Scramble is used both to write it and to read it back,
    // so applying it twice gives the plain text.
    void WriteState(const std::string& plain) { test::WriteFile(Path("kivo.dnd"), Scramble(kKey, plain)); }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(base.Path()))
            names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder base;
    test::RecordingUserInterface ui;
    Workspace workspace;
};

TEST_F(PrepareWorkspaceTest, FirstStartInAnEmptyFolder)
{
    Prepare();

    EXPECT_EQ(Entries(), (std::vector<std::string>{"Archiv/", "Fehler/", "In/", "Ok/", "about.mht", "crl/",
                                                   "info/", "kivo.dnd", "kivo.ini", "welcome.mht", "xslt/"}));
    const WorkFolders& f = workspace.Folders;
    EXPECT_EQ(f.BaseFolder, base.Path());
    EXPECT_EQ(f.InputFolder, base.Path() + "In/");
    EXPECT_EQ(f.OkFolder, base.Path() + "Ok/");
    EXPECT_EQ(f.FehlerFolder, base.Path() + "Fehler/");
    EXPECT_EQ(f.ArchiveFolder, base.Path() + "Archiv/");
    EXPECT_EQ(f.CrlFolder(), base.Path() + "crl/");
    // On a first start the next check is 2.1.2007, one day after the last check that is written.
    // The second start below reads that same date with the weekly step.
    EXPECT_EQ(workspace.Settings.NextCheckDate, CalendarDate(2, 1, 2007));
    EXPECT_EQ(workspace.Settings.Counter, 0);
    EXPECT_EQ(Scramble(kKey, test::ReadFile(Path("kivo.dnd"))), "LastUpdate=01012007;Counter=0;");
    EXPECT_EQ(test::ReadFile(Path("welcome.mht")), EmbeddedWelcomePage());
    EXPECT_EQ(test::ReadFile(Path("about.mht")), EmbeddedAboutPage());
    EXPECT_TRUE(ui.messages.empty());

    // The full expected text fixes the order of sections and keys, and the LF line ends of a newly
    // created file.
    EXPECT_EQ(test::ReadFile(Path("kivo.ini")),
              "[PATH]\nCheckPath=" + base.Path() + "In/\n"
              "[ARCHIV]\nUsePassword=0\n"
              "[EXPORT]\nUseCSV=0\n"
              "[HTML]\nBgColor=#ffffff\nLinkColor=#0000ff\nLinkFont=Verdana\nLinkSize=2\n"
              "TextColor=#000000\nTextFont=Verdana\nTextSize=2\nHeaderColor=#0000ff\n"
              "HeaderFontColor=#ffffff\nHeaderFont=Verdana\nHeaderSize=3\nBorderSize=0\n");
    const PageStyle& style = workspace.Settings.Style;
    EXPECT_EQ(style.HeaderSize, 3);
    EXPECT_EQ(style.LinkFont, "Verdana");

    // A second start changes nothing.
    const std::string ini = test::ReadFile(Path("kivo.ini"));
    const std::string state = test::ReadFile(Path("kivo.dnd"));
    Prepare();
    EXPECT_EQ(test::ReadFile(Path("kivo.ini")), ini);
    EXPECT_EQ(test::ReadFile(Path("kivo.dnd")), state);
    // 01.01.2007 as the stored last check, now read with the weekly step.
    EXPECT_EQ(workspace.Settings.NextCheckDate, CalendarDate(8, 1, 2007));
}

TEST_F(PrepareWorkspaceTest, SettingsRules)
{
    test::WriteFile(Path("kivo.ini"),
                    "[PATH]\r\nCheckPath=/srv/rechnungen\r\n[ARCHIV]\r\nUsePassword=2\r\n"
                    "[EXPORT]\r\nUseCSV=1\r\n[HTML]\r\nLinkSize=abc\r\nBgColor=#123456\r\n");
    Prepare();
    EXPECT_EQ(workspace.Folders.InputFolder, "/srv/rechnungen"); // taken as written
    // A stored 2 reads as 0 and is written back as 0, while 1 is kept, as the next block shows.
    EXPECT_EQ(workspace.Settings.UsePassword, 0);
    EXPECT_EQ(workspace.Settings.UseCSV, 1);
    // "abc" has no leading digit, so LinkSize reads as 0 and is written back as "0".
    EXPECT_EQ(workspace.Settings.Style.LinkSize, 0);
    EXPECT_EQ(workspace.Settings.Style.BgColor, "#123456");
    const IniFile ini = IniFile::Load(Path("kivo.ini"));
    EXPECT_EQ(ini.GetString("ARCHIV", "UsePassword", ""), "0");
    EXPECT_EQ(ini.GetString("HTML", "LinkSize", ""), "0");
    EXPECT_EQ(ini.GetString("HTML", "TextFont", ""), "Verdana"); // missing keys come back
    EXPECT_EQ(ini.GetString("PATH", "CheckPath", ""), "/srv/rechnungen");

    test::WriteFile(Path("kivo.ini"), "[PATH]\nCheckPath=\n[ARCHIV]\nUsePassword=1\n");
    Prepare();
    // An empty CheckPath gives an empty input folder, not the default one.
    EXPECT_EQ(workspace.Folders.InputFolder, "");
    EXPECT_EQ(workspace.Settings.UsePassword, 1);

    test::WriteFile(Path("kivo.ini"), "[PATH]\nCheckPath=" + base.Path() + "Eingang\n");
    Prepare();
    EXPECT_TRUE(IsDirectory(base.Path() + "Eingang")); // created when its parent exists
}

TEST_F(PrepareWorkspaceTest, UpdateStateFile)
{
    // Dates read as day, month, year. 28.12.2007 plus a week crosses into 4.1.2008, and an empty
    // CalendarDate stands for a check that is due now.
    struct Case {
        const char* name;
        std::string plain;
        CalendarDate next;
        int counter;
    } cases[] = {
        {"a week after the last check", "LastUpdate=28122007;Counter=5;", {4, 1, 2008}, 5},
        {"an invalid date makes the check due", "LastUpdate=31022007;Counter=1;", CalendarDate(), 1},
        {"no counter", "LastUpdate=01032008;", {8, 3, 2008}, 0},
        {"no date", "Counter=3;", CalendarDate(), 3},
        // Absent year digits read as year 0, which the weekly step carries into 2000: due at once.
        {"cut short without a final ;", "LastUpdate=0503", {12, 3, 2000}, 0},
    };
    for (const Case& c : cases) {
        // Every case writes its own state file, so nothing carries over, and reading must leave
        // the file as written.
        WriteState(c.plain);
        Prepare();
        EXPECT_EQ(workspace.Settings.NextCheckDate, c.next) << c.name;
        EXPECT_EQ(workspace.Settings.Counter, c.counter) << c.name;
        EXPECT_EQ(Scramble(kKey, test::ReadFile(Path("kivo.dnd"))), c.plain) << c.name << ": file unchanged";
    }
}

TEST_F(PrepareWorkspaceTest, CompletesAnInstalledUpdateOnlyWhenTheScriptIsThere)
{
    Prepare();
    test::WriteFile(Path("welcome.mht"), "old welcome");
    test::WriteFile(Path("about.mht"), "old about");
    test::WriteFile(Path("libxml2.dll"), "old library");
    // These are the files that completing an update removes or replaces.
    test::WriteFile(Path("info/update.zip"), "package");

    // Without the script nothing is touched, not even update.zip.
    Prepare();
    EXPECT_EQ(test::ReadFile(Path("welcome.mht")), "old welcome");
    EXPECT_EQ(test::ReadFile(Path("about.mht")), "old about");
    EXPECT_TRUE(FileExists(Path("info/update.zip")));
    EXPECT_TRUE(ui.messages.empty());

    // The presence of patch.sh is what triggers completion. Prepare then removes it along with the
    // old library and the package, rewrites both pages from the embedded copies, and reports
    // success once.
    test::WriteFile(Path("patch.sh"), "#!/bin/sh\n");
    Prepare();
    EXPECT_FALSE(FileExists(Path("patch.sh")));
    EXPECT_FALSE(FileExists(Path("libxml2.dll")));
    EXPECT_FALSE(FileExists(Path("info/update.zip")));
    EXPECT_EQ(test::ReadFile(Path("welcome.mht")), EmbeddedWelcomePage());
    EXPECT_EQ(test::ReadFile(Path("about.mht")), EmbeddedAboutPage());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Neues Update wurde erfolgreich installiert."});
}

TEST(WriteEmbeddedPages, ReportsAPageThatCannotBeCreated)
{
    WorkFolders folders;
    // No page can be created under a base folder that does not exist, so the call returns false.
    folders.BaseFolder = "/nonexistent-kivo-folder/";
    EXPECT_FALSE(WriteEmbeddedPages(folders));
}

} // namespace
} // namespace kivo
