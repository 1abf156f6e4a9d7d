/*
 * Exercises ArchiveCheckedInvoices, which moves the checked files of the Ok folder into a new zip
 * in the Archiv folder. It uses the fixture from ArchiveFixture.h, with a fixed clock and a
 * recording user interface. The tests pin down what goes in: every plain file, with the Ok page
 * stored as Prüfprotokoll.htm. They also pin down what stays, namely subfolders and the page when
 * an earlier check log exists. Further tests cover how free names are found for runs in the same
 * second and how the password prompt is answered. Finally, any failure, including a full disk
 * simulated by a file size limit, must leave Ok exactly as it was and Archiv empty.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>

#include "archive/ArchiveCheckedInvoices.h"
#include "archive/ZipArchive.h"
#include "ArchiveFixture.h"

namespace kivo {
namespace {

using Files = std::map<std::string, std::string>;
using test::ArchiveContents;
using test::FilesOf;
using test::WriteFile;

// Run archives with the fixture's workspace, ui and clock; FirstArchive is the path the first run
// at the fixture's clock time receives.
class ArchiveCheckedInvoicesTest : public test::ArchiveTest {
protected:
    /// A checked invoice with its certificate and record, a note, the Ok page,
    /// a second page name in other case, and a subfolder with a file.
    void FillOkFolder(const std::string& prefix = "20070305140209_rechnung")
    {
        // The prefix goes into the contents as well as the names, so items from successive runs
        // can be told apart.
        WriteFile(Ok() + prefix + ".xml", "<Invoice>" + prefix + "</Invoice>");
        WriteFile(Ok() + prefix + ".cer", "certificate " + prefix);
        WriteFile(Ok() + prefix + ".bin", std::string(3000, 'b'));
        WriteFile(Ok() + "notiz.txt", "any file " + prefix);
        WriteFile(Ok() + "index.htm", "<html>Ok page " + prefix + "</html>");
    }

    ArchiveRun Run() { return ArchiveCheckedInvoices(workspace, ui, clock); }
    // The name is archiv plus the ArchiveTimeStamp of the fixture clock; later runs in the same
    // second get _2 and then _3.
    std::string FirstArchive() const { return Archiv() + "archiv03-27-07_16.32.44.zip"; }
};

// ArchiveTimeStamp writes month, day and two-digit year joined by dashes, then an underscore, then
// hour.minute.second, with every field zero-padded to two digits. FreeArchivePath tries
// archiv<stamp>.zip first, then counts up from _2 past any name already taken. A folder blocks a
// name just as a file does, so here _3 is the first free name.
TEST(ArchiveName, TimeStampAndFreeNames)
{
    EXPECT_EQ(ArchiveTimeStamp({2007, 3, 27, 16, 32, 44}), "03-27-07_16.32.44");
    EXPECT_EQ(ArchiveTimeStamp({2010, 12, 1, 0, 0, 5}), "12-01-10_00.00.05");

    test::TempFolder folder;
    EXPECT_EQ(FreeArchivePath(folder.Path(), "X"), folder.Path() + "archivX.zip");
    WriteFile(folder.Path() + "archivX.zip", "");
    CreateFolder(folder.Path() + "archivX_2.zip");
    EXPECT_EQ(FreeArchivePath(folder.Path(), "X"), folder.Path() + "archivX_3.zip");
}

// Five items go in: four plain files plus index.htm renamed to Prüfprotokoll.htm. INDEX.Htm and
// the subfolder stay behind. Progress reports a single range of 5 and 5 steps, one per item.
// Without the password setting there is no prompt and no message.
TEST_F(ArchiveCheckedInvoicesTest, MovesEveryFileButThePageAndSubfolders)
{
    FillOkFolder();
    WriteFile(Ok() + "INDEX.Htm", "a page in other case");
    CreateFolder(Ok() + "unter");
    WriteFile(Ok() + "unter/bleibt.xml", "stays");
    const std::string okPage = test::ReadFile(Ok() + "index.htm");

    const ArchiveRun run = Run();
    EXPECT_EQ(run.outcome, ArchiveOutcome::Archived);
    EXPECT_EQ(run.archivePath, FirstArchive());
    EXPECT_EQ(ArchiveContents(run.archivePath),
              (Files{{"20070305140209_rechnung.xml", "<Invoice>20070305140209_rechnung</Invoice>"},
                     {"20070305140209_rechnung.cer", "certificate 20070305140209_rechnung"},
                     {"20070305140209_rechnung.bin", std::string(3000, 'b')},
                     {"notiz.txt", "any file 20070305140209_rechnung"},
                     {"Prüfprotokoll.htm", okPage}}));
    EXPECT_EQ(FilesOf(Ok()), (Files{{"INDEX.Htm", "a page in other case"}}));
    EXPECT_EQ(test::ReadFile(Ok() + "unter/bleibt.xml"), "stays");
    EXPECT_EQ(FilesOf(Archiv()).size(), 1u) << "no temporary file left";
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.passwordPrompts.empty());
    EXPECT_EQ(ui.progressRanges, std::vector<int>{5});
    EXPECT_EQ(ui.progressSteps, 5);
}

// When Prüfprotokoll.htm already lies in Ok, it is archived under its own name and index.htm is
// not archived, so Ok keeps its page.
TEST_F(ArchiveCheckedInvoicesTest, AnEarlierCheckLogIsArchivedAndThePageStays)
{
    FillOkFolder();
    WriteFile(Ok() + "Prüfprotokoll.htm", "earlier log");
    ASSERT_EQ(Run().outcome, ArchiveOutcome::Archived);
    EXPECT_EQ(ArchiveContents(FirstArchive()).at("Prüfprotokoll.htm"), "earlier log");
    EXPECT_EQ(FilesOf(Ok()), (Files{{"index.htm", "<html>Ok page 20070305140209_rechnung</html>"}}));
}

// A certificate, the page and a folder whose name ends in .xml do not count as invoices. The run
// therefore reports NothingToArchive with exactly one message and changes nothing.
TEST_F(ArchiveCheckedInvoicesTest, WithoutInvoicesNothingHappens)
{
    WriteFile(Ok() + "a.cer", "c");
    WriteFile(Ok() + "index.htm", "page");
    CreateFolder(Ok() + "ordner.xml");
    const Files before = FilesOf(Ok());
    EXPECT_EQ(Run().outcome, ArchiveOutcome::NothingToArchive);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Es sind keine Dateien zum archivieren vorhanden."});
    EXPECT_EQ(FilesOf(Ok()), before);
    EXPECT_TRUE(FilesOf(Archiv()).empty());
}

// With UsePassword 1, each run shows one ConfirmEntry prompt. A typed password encrypts the items,
// so reading them without it fails and ArchiveContents gives its ZipResult text. An empty answer
// archives without encryption. A cancelled prompt (nullopt) leaves Ok and Archiv as they were.
TEST_F(ArchiveCheckedInvoicesTest, PasswordFromTheConfirmPrompt)
{
    const struct {
        const char* label;
        std::optional<std::string> typed;
        ArchiveOutcome outcome;
        bool encrypted;
    } cases[] = {
        {"password", "geheim", ArchiveOutcome::Archived, true},
        {"empty password", "", ArchiveOutcome::Archived, false},
        {"cancelled", std::nullopt, ArchiveOutcome::Cancelled, false},
    };
    workspace.Settings.UsePassword = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Archiv is emptied and Ok refilled on each round, because a successful round moves the
        // files out.
        RemoveFolderTree(Archiv());
        CreateFolder(Archiv());
        FillOkFolder();
        const Files before = FilesOf(Ok());
        ui.passwordPrompts.clear();
        ui.passwords = {c.typed};

        const ArchiveRun run = Run();
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(ui.passwordPrompts, std::vector<PasswordForm>{PasswordForm::ConfirmEntry});
        if (c.outcome == ArchiveOutcome::Cancelled) {
            EXPECT_EQ(FilesOf(Ok()), before);
            EXPECT_TRUE(FilesOf(Archiv()).empty());
            continue;
        }
        const Files plain = ArchiveContents(run.archivePath);
        EXPECT_EQ(plain.at("notiz.txt") == "(ZipResult 4096)", c.encrypted);
        // Reading with the typed password, or with none when it was empty, must give the plain
        // content in every archived case.
        EXPECT_EQ(ArchiveContents(run.archivePath, c.typed.value_or("")).at("notiz.txt"),
                  "any file 20070305140209_rechnung");
    }
}

// Three runs at the same fixed clock time must produce three distinct archives, the first
// unnumbered and then _2 and _3. Each archive holds only its own invoice.
TEST_F(ArchiveCheckedInvoicesTest, RunsInTheSameSecondKeepEveryArchive)
{
    std::vector<std::string> paths;
    for (const char* prefix : {"1_a", "2_b", "3_c"}) {
        FillOkFolder(prefix);
        const ArchiveRun run = Run();
        ASSERT_EQ(run.outcome, ArchiveOutcome::Archived);
        paths.push_back(run.archivePath);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{FirstArchive(), Archiv() + "archiv03-27-07_16.32.44_2.zip",
                                               Archiv() + "archiv03-27-07_16.32.44_3.zip"}));
    EXPECT_EQ(ArchiveContents(paths[0]).at("1_a.xml"), "<Invoice>1_a</Invoice>");
    EXPECT_EQ(ArchiveContents(paths[1]).at("2_b.xml"), "<Invoice>2_b</Invoice>");
    EXPECT_EQ(ArchiveContents(paths[2]).at("3_c.xml"), "<Invoice>3_c</Invoice>");
    EXPECT_EQ(ListFolder(Archiv(), "*.zip").size(), 3u);
}

/// Limits the size of files this process writes, as a full disk does.
class FileSizeLimit {
public:
    // The old limit and the SIGXFSZ handler are saved before anything changes, so the destructor
    // can restore both. Ignoring SIGXFSZ matters: by default, exceeding the limit ends the
    // process, whereas when the signal is ignored the write fails with EFBIG and the code sees an
    // ordinary write error.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit is kept, so restoring the previous soft
        // limit in the destructor remains allowed.
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // Not copyable: a copy's destructor would restore the limits and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

// Each case breaks one thing after Ok is filled, and zzz_late.xml adds a file that sorts after the
// others. The run must fail with a single message that names the reason and says all files stay in
// Ok. Ok must match its state right after the break, and Archiv, if it exists, must hold nothing.
TEST_F(ArchiveCheckedInvoicesTest, AFailureAnywhereLosesNothing)
{
    const struct {
        const char* label;
        std::function<void(const std::string& base)> breakIt;
        const char* reason;
    } cases[] = {
        {"unreadable file",
         [](const std::string& base) {
             // A link to a file that does not exist, so reading kaputt.xml fails.
             ASSERT_EQ(symlink((base + "Ok/gone.xml").c_str(), (base + "Ok/kaputt.xml").c_str()), 0);
         },
         "die Datei \"kaputt.xml\" konnte nicht gelesen werden"},
        {"archive folder is a file",
         [](const std::string& base) {
             RemoveFolderTree(base + "Archiv/");
             WriteFile(base + "Archiv", "not a folder");
         },
         "konnte nicht angelegt werden"},
        {"archive folder missing", [](const std::string& base) { RemoveFolderTree(base + "Archiv/"); },
         "konnte nicht angelegt werden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both removals run because the previous case may have left Archiv as a folder or as a
        // plain file.
        RemoveFolderTree(base.Path() + "Archiv");
        DeleteFile(base.Path() + "Archiv");
        CreateFolder(Archiv());
        RemoveFolderTree(Ok());
        CreateFolder(Ok());
        FillOkFolder();
        WriteFile(Ok() + "zzz_late.xml", std::string(100, 'z'));
        c.breakIt(base.Path());
        const Files before = FilesOf(Ok());
        ui.messages.clear();

        const ArchiveRun run = Run();
        EXPECT_EQ(run.outcome, ArchiveOutcome::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find("Das Archiv wurde nicht erstellt"), std::string::npos) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find(c.reason), std::string::npos) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find("Alle Dateien bleiben im Ordner Ok."), std::string::npos);
        EXPECT_EQ(FilesOf(Ok()), before) << "every file, the page under its own name";
        if (IsDirectory(Archiv())) {
            EXPECT_TRUE(FilesOf(Archiv()).empty()) << "no archive, no temporary file";
        }
    }
}

// 400000 bytes from a seeded generator do not compress, so the archive passes the 100000-byte
// limit while it is being written. The limit holds only inside the block, so the results can be
// read afterwards without it.
TEST_F(ArchiveCheckedInvoicesTest, AFullDiskLosesNothing)
{
    FillOkFolder();
    std::mt19937 random(7);
    std::string noise(400000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random()); // incompressible: the archive outgrows the limit
    WriteFile(Ok() + "gross.xml", noise);
    const Files before = FilesOf(Ok());
    ArchiveRun run;
    {
        FileSizeLimit limit(100000);
        run = Run();
    }
    EXPECT_EQ(run.outcome, ArchiveOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("konnte nicht vollständig geschrieben werden"), std::string::npos)
        << ui.messages[0];
    EXPECT_EQ(FilesOf(Ok()), before);
    EXPECT_TRUE(FilesOf(Archiv()).empty());
}

} // namespace
} // namespace kivo
