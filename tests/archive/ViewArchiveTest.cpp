/*
 * Tests ViewArchive, which extracts an archive into the preview subfolder of Archiv, rewrites the
 * check log as index.htm and shows that page; it also tests CleanUpAtExit. MakeArchive builds an
 * archive through the real ArchiveCheckedInvoices, so the stored page links into the Ok folder.
 * WriteArchive builds archives by hand, in a chosen item order, for cases that archiving does not
 * produce. Together the tests fix which items are extracted, how links are rewritten and where the
 * back link is inserted, and how passwords are prompted. They also cover names that would leave
 * the preview folder and what remains after a failure.
 */
#include <gtest/gtest.h>

#include "archive/ArchiveCheckedInvoices.h"
#include "archive/EndOfProgram.h"
#include "archive/ViewArchive.h"
#include "archive/ZipArchive.h"
#include "pages/HtmlPage.h"
#include "util/Numbers.h"
#include "ArchiveFixture.h"

namespace kivo {
namespace {

using Files = std::map<std::string, std::string>;
using test::ArchiveContents;
using test::FilesOf;
using test::ReadFile;
using test::WriteFile;

// The back link, byte for byte as the archive page's command and the pages'
// code page expect it.
const std::string kBackLink = "</font></table>\n<hr>\n\r\n<a href=\"ARCHIV\" target=\"_blank\">"
                              "<font face=\"Verdana\"size=\"2\"color=\"#0000ff\">"
                              "<img src='../../back.png' border=0>Zur\xFC"
                              "ck zur Archiv\xFC"
                              "bersicht<BR>\r\n";

class ViewArchiveTest : public test::ArchiveTest {
protected:
    // The folder ViewArchive extracts into and the tests inspect.
    std::string Preview() const { return Archiv() + "preview/"; }

    /// An Ok folder as a check run leaves it, with its page linking into it,
    /// archived by "Archiv".
    std::string MakeArchive(const std::string& invoice, const std::optional<std::string>& password = {})
    {
        // The page is built with HtmlPage so its links carry the full Ok paths, which the first
        // test checks before expecting them to be rewritten.
        HtmlPage page;
        page.SetStyle(PageStyle::Defaults());
        page.CreatePage(Ok() + "index.htm");
        page.BeginTable();
        page.BeginRow();
        page.LinkEntry(invoice + ".xml", Ok() + invoice + ".xml", true);
        page.LinkEntry("Zert", Ok() + invoice + ".cer", true);
        page.EndRow();
        page.EndTable();
        page.Close();
        WriteFile(Ok() + invoice + ".xml", "<Invoice/>");
        WriteFile(Ok() + invoice + ".cer", "certificate");
        WriteFile(Ok() + invoice + ".bin", "record");
        // With a password, UsePassword is set and the answer is queued for the ConfirmEntry
        // prompt. The prompts are cleared afterwards, so tests see only those caused by viewing.
        workspace.Settings.UsePassword = password ? 1 : 0;
        if (password)
            ui.passwords.push_back(*password);
        const ArchiveRun run = ArchiveCheckedInvoices(workspace, ui, clock);
        EXPECT_EQ(run.outcome, ArchiveOutcome::Archived);
        ui.passwordPrompts.clear();
        return run.archivePath;
    }

    /// An archive written item by item, in this order.
    std::string WriteArchive(const std::vector<std::pair<std::string, std::string>>& items,
                             const std::string& password = {})
    {
        const std::string path = Archiv() + "hand.zip";
        // The previous hand.zip is deleted first, because CloseArchive refuses to replace an
        // existing archive and reports ZipTargetExists.
        DeleteFile(path);
        ZipArchive archive = CreateArchive(path, password);
        for (const auto& [name, content] : items) {
            // Each content passes through the single scratch file named item, since AddFile reads
            // from a path.
            WriteFile(base.Path() + "item", content);
            EXPECT_EQ(AddFile(archive, name, base.Path() + "item"), ZipOk) << name;
        }
        EXPECT_EQ(CloseArchive(archive), ZipOk);
        return path;
    }
};

// The expected page is the archived one with every Ok path turned into the preview path and
// </font></table> replaced by the back link. The .bin record is not extracted, and no prompt
// appears for an unencrypted archive.
TEST_F(ViewArchiveTest, ShowsTheCheckLogWithLinksToTheExtractedFilesAndTheBackLink)
{
    const std::string zip = MakeArchive("20070305140209_rechnung");
    const std::string archivedPage = ArchiveContents(zip).at("Prüfprotokoll.htm");
    ASSERT_NE(archivedPage.find(Ok() + "20070305140209_rechnung.xml"), std::string::npos);

    ASSERT_TRUE(ViewArchive(zip, workspace, ui));
    const Files shown = FilesOf(Preview());
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.count("20070305140209_rechnung.xml"), 1u);
    EXPECT_EQ(shown.count("20070305140209_rechnung.cer"), 1u);
    EXPECT_EQ(shown.count("20070305140209_rechnung.bin"), 0u) << "record files stay in the archive";
    const std::string expected
        = ReplaceAll(ReplaceAll(archivedPage, Ok(), Preview()), "</font></table>", kBackLink);
    EXPECT_EQ(shown.at("index.htm"), expected);
    EXPECT_EQ(BackLinkText(), kBackLink);
    EXPECT_NE(expected.find(kBackLink), std::string::npos);
    EXPECT_EQ(expected.find(Ok()), std::string::npos);
    EXPECT_EQ(ui.pages, std::vector<std::string>{Preview() + "index.htm"});
    EXPECT_TRUE(ui.passwordPrompts.empty()) << "no password, no prompt";
}

TEST_F(ViewArchiveTest, LinkTargetsAsTheBrowserReportsThem)
{
    const std::string zip = MakeArchive("1_a");
    for (const std::string& link : {zip, "file://" + ReplaceAll(zip, "archiv", "%61rchiv")}) {
        ui.pages.clear();
        EXPECT_TRUE(ViewArchive(link, workspace, ui)) << link;
        EXPECT_EQ(ui.pages.size(), 1u);
    }
}

// The .bin record comes first and is passed over without a prompt. The first prompt comes at the
// page, the first encrypted item that is extracted. The wrong answer asks again for that same
// item, and the later a.xml needs no further prompt. On the second call the single prompt is
// cancelled, so ViewArchive returns false and shows nothing.
TEST_F(ViewArchiveTest, AsksForThePasswordOnceAtTheFirstEncryptedItemThatIsExtracted)
{
    const std::string zip = WriteArchive(
        {{"a.bin", "record"}, {"Prüfprotokoll.htm", "<html></font></table></html>"}, {"a.xml", "inv"}},
        "geheim");
    ui.passwords = {std::string("falsch"), std::string("geheim")};
    ASSERT_TRUE(ViewArchive(zip, workspace, ui));
    EXPECT_EQ(ui.passwordPrompts, (std::vector<PasswordForm>{PasswordForm::SingleEntry, PasswordForm::SingleEntry}))
        << "a wrong password asks again for the same item";
    // Prüfprotokoll.htm is stored as index.htm with its </font></table> replaced by the back link.
    EXPECT_EQ(FilesOf(Preview()), (Files{{"index.htm", "<html>" + kBackLink + "</html>"}, {"a.xml", "inv"}}));

    // Cancelled: nothing is shown.
    ui.passwordPrompts.clear();
    ui.pages.clear();
    EXPECT_FALSE(ViewArchive(zip, workspace, ui));
    EXPECT_EQ(ui.passwordPrompts.size(), 1u);
    EXPECT_TRUE(ui.pages.empty());
}

TEST_F(ViewArchiveTest, AnArchiveMadeWithAPasswordOpensWithIt)
{
    const std::string zip = MakeArchive("1_a", "geheim");
    ui.passwords = {std::string("geheim")};
    ASSERT_TRUE(ViewArchive(zip, workspace, ui));
    EXPECT_EQ(ui.passwordPrompts.size(), 1u);
    EXPECT_EQ(FilesOf(Preview()).size(), 3u);
}

// Names that go up a level with either slash, and absolute names, are written nowhere. A name with
// a subfolder is extracted into that subfolder of preview.
TEST_F(ViewArchiveTest, NamesThatWouldLeaveThePreviewFolderAreSkipped)
{
    const std::string zip = WriteArchive({{"../boese.xml", "x"},
                                          {"..\\boese2.xml", "x"},
                                          {"/tmp/kivo-boese.xml", "x"},
                                          {"unter/ok.xml", "inside"},
                                          {"Prüfprotokoll.htm", "</font></table>"}});
    ASSERT_TRUE(ViewArchive(zip, workspace, ui));
    EXPECT_FALSE(FileExists(Archiv() + "boese.xml"));
    EXPECT_FALSE(FileExists(Archiv() + "boese2.xml"));
    EXPECT_FALSE(FileExists("/tmp/kivo-boese.xml"));
    EXPECT_EQ(ReadFile(Preview() + "unter/ok.xml"), "inside");
}

// Any .htm item, whatever its case, becomes index.htm, and the later one overwrites the earlier.
// The back link goes in only where </font></table> occurs, so second stays bare.
TEST_F(ViewArchiveTest, WhatIsShownWhen)
{
    // Several pages: each becomes "index.htm", the last one wins.
    std::string zip = WriteArchive({{"eins.htm", "first</font></table>"}, {"ZWEI.HTM", "second"}});
    EXPECT_TRUE(ViewArchive(zip, workspace, ui));
    EXPECT_EQ(ReadFile(Preview() + "index.htm"), "second");

    // Opening another archive removes the first one's files.
    zip = WriteArchive({{"x.xml", "x"}});
    // The preview folder is emptied before extracting; an archive without a page still has its
    // files extracted but the call returns false.
    EXPECT_FALSE(ViewArchive(zip, workspace, ui)) << "no page in the archive";
    EXPECT_EQ(FilesOf(Preview()), (Files{{"x.xml", "x"}}));

    // An archive that cannot be opened.
    ui.pages.clear();
    // An archive that cannot be opened still empties the preview folder, and nothing is shown.
    EXPECT_FALSE(ViewArchive(Archiv() + "fehlt.zip", workspace, ui));
    EXPECT_TRUE(FilesOf(Preview()).empty());
    EXPECT_TRUE(ui.pages.empty());
}

// CleanUpAtExit removes the work folders' preview folder, Archiv's preview folder with its
// subfolders, and the revocation list folder, while Archiv and Ok stay.
TEST_F(ViewArchiveTest, TheEndOfTheProgramRemovesPreviewsAndRevocationLists)
{
    const WorkFolders& f = workspace.Folders;
    for (const std::string& folder : {f.PreviewFolder(), Preview(), f.CrlFolder()}) {
        CreateFolder(folder);
        WriteFile(folder + "datei", "x");
    }
    CreateFolder(Preview() + "unter");
    WriteFile(Preview() + "unter/datei", "x");
    WriteFile(Ok() + "bleibt.xml", "x");

    CleanUpAtExit(f);
    EXPECT_FALSE(IsDirectory(f.PreviewFolder()));
    EXPECT_FALSE(IsDirectory(Preview()));
    EXPECT_FALSE(IsDirectory(f.CrlFolder()));
    EXPECT_TRUE(IsDirectory(Archiv()));
    EXPECT_TRUE(FileExists(Ok() + "bleibt.xml"));
}

} // namespace
} // namespace kivo
