/*
 * Runs RunUpdateCheck end to end against a loopback HTTP server. The fixture points a Workspace at
 * a temporary base folder, fixes the clock at noon on 5 March 2007 and counts refresh callbacks.
 * Each test serves a download list at kListTarget, runs the check, and then inspects the info
 * folder, the request log, the report, the in-memory counter and the scrambled state file
 * kivo.dnd, which State() reads back through Scramble with the same key. Together the tests cover
 * how list entries are parsed and filtered, how the counter is read, when a check is due, and that
 * the state records the day even when nothing could be fetched.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "app/PrepareWorkspace.h"
#include "platform/CurlDownloader.h"
#include "platform/FileSystem.h"
#include "support/LoopbackServer.h"
#include "support/RecordingUserInterface.h"
#include "support/TempFolder.h"
#include "update/RunUpdateCheck.h"
#include "update/UpdateState.h"
#include "util/CCrypt.h"
#include "util/Clock.h"
#include "util/InstallationSettings.h"

namespace kivo {
namespace {

using test::ReadFile;
using test::WriteFile;

// The same key scrambles the state file through the workspace settings and unscrambles it in
// State().
constexpr const char* kKey = "5817#4kq6";
// The list is served only under this exact target, so the check must ask for precisely this query
// string or it finds no list.
constexpr const char* kListTarget
    = "/update/update80.asp?NewVersion=1&CurrentVersion=84&LastDownload=0&KIVO=on";

/// Noon of a day on the local calendar.
std::time_t LocalNoon(int day, int month, int year)
{
    std::tm tm {};
    tm.tm_mday = day;
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    // Noon rather than midnight keeps the stamp on the intended calendar day even if a
    // daylight-saving shift moves it by an hour.
    tm.tm_hour = 12;
    // A value of -1 lets mktime work out daylight saving itself instead of assuming it is on or
    // off.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

/// A base folder with its info folder, the maker's server on loopback, and
/// today the 5th of March 2007. The check is due (NextCheckDate invalid).
class UpdateCheckTest : public ::testing::Test {
protected:
    // The info folder is created up front, so the check stores its pages into a folder that
    // already exists.
    UpdateCheckTest()
    {
        workspace.Folders.BaseFolder = base.Path();
        workspace.Folders.InfoFolder = base.Path() + "info/";
        CreateFolder(workspace.Folders.InfoFolder);
        workspace.Settings.ScrambleKey = kKey;
    }

    // Builds a new environment on every call from the current serverUrl, downloader and clock, so
    // a test may change serverUrl or the clock between runs. The refresh callback only counts its
    // calls, and forced is passed straight through so that a run can ignore the due date.
    bool Run(bool forced = false)
    {
        const UpdateCheckEnvironment environment {serverUrl, downloader, clock, [this] { ++refreshes; }};
        return RunUpdateCheck(forced, workspace, environment, &report);
    }

    std::string Info(const std::string& name) const { return workspace.Folders.InfoFolder + name; }
    // List entries need absolute addresses, so targets are joined to the loopback server's base
    // URL.
    std::string Page(const std::string& target) const { return server.BaseUrl() + target; }
    /// The unscrambled content of "kivo.dnd".
    std::string State() const { return Scramble(kKey, ReadFile(base.Path() + "kivo.dnd")); }
    /// The names in the info folder.
    std::vector<std::string> InfoFiles() const
    {
        std::vector<std::string> names;
        for (const FolderEntry& entry : ListFolder(workspace.Folders.InfoFolder, "*"))
            names.push_back(entry.name);
        return names;
    }

    test::TempFolder base;
    Workspace workspace;
    test::LoopbackServer server;
    // Taken once at construction. Clearing it makes Run pass an empty server URL, which is the
    // case of an installation without an update server.
    std::string serverUrl = server.BaseUrl();
    CurlDownloader downloader;
    // Every stored LastUpdate reads 05032007 unless a test moves the clock.
    FixedClock clock {LocalNoon(5, 3, 2007)};
    UpdateCheckReport report;
    int refreshes = 0;
};

TEST_F(UpdateCheckTest, TwoCompleteEntriesAreStoredAndTheStateRecordsTodayAndTheCounter)
{
    workspace.Settings.Counter = 42; // never sent: the request always says LastDownload=0
    server.Serve("/info/news.mht", "news page");
    server.Serve("/info/maerz.mht", "march page");
    // The first line is no entry. In each entry, five characters after the first '#' are skipped,
    // then everything up to the next '#', then two more characters, so the names start at
    // "Neuigkeiten" and "Neu im März". The second name is written in the list's code page (0xE4 is
    // ä in CP1252).
    server.Serve(kListTarget,
        "Liste\r\nUSERInfo:" + Page("/info/news.mht")
            + "#12345 egal#abNeuigkeiten#\r\n"
              "USERInfo:"
            + Page("/info/maerz.mht")
            + "#abcde#xyNeu im M\xe4rz#\r\n"
              "LASTDOWNLOADCounter:12\r\n");

    EXPECT_TRUE(Run());
    // The list is requested first, then each page in list order.
    EXPECT_EQ(
        server.Requests(), (std::vector<std::string> {kListTarget, "/info/news.mht", "/info/maerz.mht"}));
    EXPECT_EQ(ReadFile(Info("Neuigkeiten.mht")), "news page");
    EXPECT_EQ(ReadFile(Info("Neu im März.mht")), "march page") << "the list's code page becomes UTF-8";
    EXPECT_EQ(InfoFiles(), (std::vector<std::string> {"Neu im März.mht", "Neuigkeiten.mht"}))
        << "download.txt is removed";
    EXPECT_EQ(report.storedPages, (std::vector<std::string> {"Neuigkeiten.mht", "Neu im März.mht"}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(workspace.Settings.Counter, 12);
    // The state holds the day of the check as DDMMYYYY and the counter the list gave.
    EXPECT_EQ(State(), "LastUpdate=05032007;Counter=12;");

    // The next start reads the state: the next check is due a week later.
    test::RecordingUserInterface ui;
    InstallationSettings installation;
    installation.ScrambleKey = kKey;
    Workspace next;
    // PrepareWorkspace reads kivo.dnd back: a check on 5 March makes the next one due on 12 March,
    // seven days later.
    PrepareWorkspace(next, base.Directory(), installation, ui);
    EXPECT_EQ(next.Settings.NextCheckDate, CalendarDate(12, 3, 2007));
    EXPECT_EQ(next.Settings.Counter, 12);
}

// A list with a single entry. name labels the case, and stored is the expected content of the info
// folder after the run.
struct ListCase {
    const char* name;
    std::string entry; // what follows "USERInfo:<address>"
    std::vector<std::string> stored;

    // Makes gtest print only the case name in failure messages.
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadListTest : public UpdateCheckTest, public ::testing::WithParamInterface<ListCase> { };

// An entry cut short at each place, and where the skipped characters hide a "#".
INSTANTIATE_TEST_SUITE_P(Entries, DownloadListTest,
    ::testing::Values(ListCase {"NoFirstHash", "", {}}, ListCase {"InsideTheFiveSkipped", "#123", {}},
        ListCase {"BeforeTheSecondHash", "#12345 text", {}},
        ListCase {"RightAfterTheSecondHash", "#12345#", {}}, ListCase {"InsideTheTwoSkipped", "#12345#a", {}},
        ListCase {"BeforeTheName", "#12345#ab", {}}, ListCase {"InsideTheName", "#12345#abSei", {"Sei"}},
        ListCase {"Complete", "#12345#abSeite#", {"Seite.mht"}},
        ListCase {"HashAsFifthSkipped", "#1234#5#abSeite#", {"Seite.mht"}},
        ListCase {"HashAsSkippedNameStart", "#12345###Seite#", {"Seite.mht"}},
        ListCase {"EmptyName", "#12345#ab#", {".mht"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// An entry cut short before its name stores and fetches nothing. Once the name has begun, what was
// read is stored, and ".mht" is added only when the closing '#' is present: "#12345#abSei" stores
// "Sei", while "#12345#abSeite#" stores "Seite.mht". Each stored file costs exactly one page
// request, and the counter is written as 0 because no counter line is given.
TEST_P(DownloadListTest, StoresWhatTheEntryNames)
{
    server.Serve("/p", "page");
    server.Serve(kListTarget, "USERInfo:" + Page("/p") + GetParam().entry);
    EXPECT_TRUE(Run());
    EXPECT_EQ(InfoFiles(), GetParam().stored);
    EXPECT_EQ(server.RequestCount("/p"), static_cast<int>(GetParam().stored.size()));
    EXPECT_EQ(State(), "LastUpdate=05032007;Counter=0;");
}

TEST_F(UpdateCheckTest, EntriesThatWouldLeaveTheInfoFolderOrTheWebAreSkipped)
{
    server.Serve("/p", "page");
    WriteFile(base.Path() + "secret.txt", "secret");
    std::string list;
    // Names with either slash, a drive prefix, or that are "." or ".." are refused before any
    // request is made.
    for (const std::string name : {"../oben", "a/b", "a\\b", "C:boot", "..", "."})
        list += "USERInfo:" + Page("/p") + "#12345#ab" + name + "#";
    list += "USERInfo:file://" + base.Path() + "secret.txt#12345#abGeheim#";
    list += "USERInfo:" + Page("/fehlt") + "#12345#abFehlt#"; // 404: passed over
    list += "USERInfo:" + Page("/p") + "#12345#abGut#";
    list += "USERInfo:" + Page("/p") + "#12345#ab.."; // cut short: the name alone would be the base folder
    server.Serve(kListTarget, list);

    EXPECT_TRUE(Run());
    EXPECT_EQ(InfoFiles(), std::vector<std::string> {"Gut.mht"});
    // Only the entry named Gut reaches the server; every rejected entry is dropped before
    // downloading.
    EXPECT_EQ(server.RequestCount("/p"), 1);
    // Neither a name climbing out of the info folder nor the cut-short ".." may create a file in
    // the base folder.
    EXPECT_FALSE(FileExists(base.Path() + "oben.mht"));
    EXPECT_FALSE(FileExists(base.Path() + "...mht"));
}

TEST_F(UpdateCheckTest, CounterRules)
{
    // The counter is the run of digits right after "LASTDOWNLOADCounter:", wherever the marker
    // appears in the list. No digits there, or no marker at all, gives 0. For example, ":4x2"
    // gives 4 and ":\r\n5" gives 0.
    const struct {
        std::string list;
        std::int32_t counter;
    } cases[] = {
        {"nothing", 0},
        {"LASTDOWNLOADCounter:17\r\n19\r\nmore", 17},
        {"x LASTDOWNLOADCounter:23", 23},
        {"LASTDOWNLOADCounter:4x2", 4},
        {"LASTDOWNLOADCounter:abc", 0},
        {"LASTDOWNLOADCounter:\r\n5", 0},
    };
    for (const auto& c : cases) {
        // Preset to 99 so that every case, the 0 cases included, must overwrite it.
        workspace.Settings.Counter = 99;
        server.Serve(kListTarget, c.list);
        EXPECT_TRUE(Run(true));
        EXPECT_EQ(workspace.Settings.Counter, c.counter) << c.list;
        EXPECT_EQ(State(), "LastUpdate=05032007;Counter=" + std::to_string(c.counter) + ";") << c.list;
    }
}

TEST_F(UpdateCheckTest, OfflineTheStateStillRecordsToday)
{
    workspace.Settings.Counter = 9;
    // With the server down the list cannot be fetched, yet the run succeeds, refreshes once and
    // writes today's date with the counter unchanged.
    server.SetDown(true);
    EXPECT_TRUE(Run());
    EXPECT_TRUE(report.ran);
    EXPECT_FALSE(report.listDownloaded);
    EXPECT_EQ(InfoFiles(), std::vector<std::string> {});
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(State(), "LastUpdate=05032007;Counter=9;");

    // A list the server does not have is the same.
    server.SetDown(false);
    // Moving the clock a day shows that the state file is rewritten with the new day.
    clock.Set(LocalNoon(6, 3, 2007));
    EXPECT_TRUE(Run());
    EXPECT_EQ(State(), "LastUpdate=06032007;Counter=9;");

    // So is an installation without an update server: nothing is asked.
    serverUrl.clear();
    // Clearing the log lets the next run prove that no request at all is made.
    server.ClearRequests();
    clock.Set(LocalNoon(7, 3, 2007));
    EXPECT_TRUE(Run());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(State(), "LastUpdate=07032007;Counter=9;");
}

TEST_F(UpdateCheckTest, DueDateRules)
{
    // A check runs when NextCheckDate is today or earlier, invalid, or null, or when the run is
    // forced; only a future date without force skips it.
    const struct {
        const char* name;
        CalendarDate next;
        bool forced;
        bool runs;
    } cases[] = {
        {"today", CalendarDate(5, 3, 2007), false, true},
        {"yesterday", CalendarDate(4, 3, 2007), false, true},
        {"tomorrow", CalendarDate(6, 3, 2007), false, false},
        {"tomorrow, forced", CalendarDate(6, 3, 2007), true, true},
        {"invalid", CalendarDate(31, 2, 2007), false, true},
        {"null date", CalendarDate(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A state file from an earlier day. When the check is skipped, the file must stay byte for
        // byte as it was.
        const std::string before = Scramble(kKey, "LastUpdate=27022007;Counter=3;");
        WriteFile(base.Path() + "kivo.dnd", before);
        // The log and the refresh count are reset for each case, since one fixture runs all the
        // cases in turn.
        server.ClearRequests();
        refreshes = 0;
        server.Serve(kListTarget, "LASTDOWNLOADCounter:3");
        workspace.Settings.NextCheckDate = c.next;

        EXPECT_TRUE(Run(c.forced));
        EXPECT_EQ(report.ran, c.runs);
        EXPECT_EQ(server.Requests().size(), c.runs ? 1u : 0u);
        EXPECT_EQ(refreshes, c.runs ? 1 : 0);
        if (c.runs)
            EXPECT_EQ(State(), "LastUpdate=05032007;Counter=3;");
        else
            EXPECT_EQ(ReadFile(base.Path() + "kivo.dnd"), before);
        EXPECT_EQ(workspace.Settings.NextCheckDate, c.next)
            << "a check leaves NextCheckDate in memory as it was";
    }
}

} // namespace
} // namespace kivo
