/*
 * Checks how BuildFolderIndexes and BuildFolderIndex write an index.htm page into each work folder
 * and what counts they return. The fixture makes four work folders under a temporary base, each
 * ending in "/", and gives the page the default style. The tests then drop files and subfolders
 * into them and check the counts, the order and targets of the links, the Ok and Fehler pages, and
 * how a path that is empty, lacks a final slash or does not exist is handled.
 */
#include <gtest/gtest.h>

#include "pages/FolderIndex.h"
#include "pages/HtmlPage.h"
#include "platform/FileSystem.h"
#include "support/PageText.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

using test::Occurrences;

class FolderIndexTest : public ::testing::Test {
protected:
    // The style is set before any index is built, so every page the tests read uses the defaults.
    FolderIndexTest()
    {
        page.SetStyle(PageStyle::Defaults());
        folders.BaseFolder = base.Path();
        folders.InputFolder = base.Path() + "In/";
        folders.OkFolder = base.Path() + "Ok/";
        folders.FehlerFolder = base.Path() + "Fehler/";
        folders.ArchiveFolder = base.Path() + "Archiv/";
        // Only the four subfolders are created, because the base is the temporary folder and
        // already exists; each path ends in "/" because the index code joins folder text and file
        // name directly.
        for (const std::string* f : {&folders.InputFolder, &folders.OkFolder, &folders.FehlerFolder,
                                     &folders.ArchiveFolder})
            CreateFolder(*f);
    }
    void Touch(const std::string& path) { test::WriteFile(path, "x"); }

    test::TempFolder base;
    WorkFolders folders;
    HtmlPage page;
};

TEST_F(FolderIndexTest, ListsAndCountsOnlyMatchingFiles)
{
    // Expected input count is 2: b.xml and a.XML match whatever their case, while a.cer, notes.htm
    // and the folder dir.xml do not count.
    Touch(folders.InputFolder + "b.xml");
    Touch(folders.InputFolder + "a.XML");
    Touch(folders.InputFolder + "a.cer");
    Touch(folders.InputFolder + "notes.htm");
    CreateFolder(folders.InputFolder + "dir.xml");
    // Only 1_a.xml counts for Ok, and only the zip file counts for Archiv, not the folder old.zip.
    Touch(folders.OkFolder + "1_a.xml");
    Touch(folders.OkFolder + "1_a.bin");
    Touch(folders.ArchiveFolder + "archiv20070305140209.zip");
    CreateFolder(folders.ArchiveFolder + "old.zip");

    const FolderCounts counts = BuildFolderIndexes(folders, page);
    EXPECT_EQ(counts.input, 2);
    EXPECT_EQ(counts.ok, 1);
    EXPECT_EQ(counts.fehler, 0);
    EXPECT_EQ(counts.archives, 1);

    const std::string input = test::ReadFile(folders.InputFolder + "index.htm");
    EXPECT_EQ(Occurrences(input, "<a href="), 2u);
    // Sorting is by name, so a.XML comes before b.xml.
    EXPECT_LT(input.find(">a.XML<BR>"), input.find(">b.xml<BR>")) << "listed by name";
    // Each link target is the full folder path plus the file name, opened in a new window.
    EXPECT_NE(input.find("<a href=\"" + folders.InputFolder + "b.xml\" target=\"_blank\">"), std::string::npos);
    EXPECT_EQ(input.find("dir.xml"), std::string::npos);
    const std::string archive = test::ReadFile(folders.ArchiveFolder + "index.htm");
    EXPECT_NE(archive.find(folders.ArchiveFolder + "archiv20070305140209.zip"), std::string::npos);
    EXPECT_EQ(archive.find("old.zip"), std::string::npos);

    // The placeholders: Fehler with its delete link, Ok without.
    const std::string ok = test::ReadFile(folders.OkFolder + "index.htm");
    const std::string fehler = test::ReadFile(folders.FehlerFolder + "index.htm");
    EXPECT_EQ(ok.find("DELETE"), std::string::npos);
    EXPECT_EQ(Occurrences(fehler, "<a href=\"DELETE\" target=\"_blank\">"), 1u);
    EXPECT_NE(fehler.find("<img src='..//trash.png' border=0>Fehler Protokoll l\xf6schen<BR>"), std::string::npos);
    // Page lines end in CRLF.
    EXPECT_NE(fehler.find("</a>\r\n<hr>\r\n</body></html>\r\n"), std::string::npos);
}

TEST_F(FolderIndexTest, ExistingOkAndFehlerPagesStayAsTheyAre)
{
    // Existing Ok and Fehler pages are kept even when the Fehler page lacks its DELETE link.
    test::WriteFile(folders.OkFolder + "index.htm", "ok page");
    test::WriteFile(folders.FehlerFolder + "index.htm", "fehler page without link");
    BuildFolderIndexes(folders, page);
    EXPECT_EQ(test::ReadFile(folders.OkFolder + "index.htm"), "ok page");
    EXPECT_EQ(test::ReadFile(folders.FehlerFolder + "index.htm"), "fehler page without link");
    // The listing pages are always rewritten.
    test::WriteFile(folders.InputFolder + "index.htm", "stale");
    BuildFolderIndexes(folders, page);
    EXPECT_NE(test::ReadFile(folders.InputFolder + "index.htm"), "stale");
}

TEST_F(FolderIndexTest, EmptyPathAndFolderWithoutFinalSlash)
{
    // An empty path gives -1 and writes nothing.
    EXPECT_EQ(BuildFolderIndex("", IndexMode::ListInvoices, page, folders.FehlerFolder), -1);

    // A configured input folder without "/": its own files are found, while the
    // index path and the link targets join folder text and name directly.
    const std::string configured = base.Path() + "Eingang";
    CreateFolder(configured);
    Touch(configured + "/r.xml");
    // One file, r.xml, gives 1, and the page is written to configured + "index.htm", a file named
    // Eingangindex.htm next to the folder in base.
    EXPECT_EQ(BuildFolderIndex(configured, IndexMode::ListInvoices, page, folders.FehlerFolder), 1);
    const std::string joined = test::ReadFile(configured + "index.htm");
    EXPECT_NE(joined.find("href=\"" + configured + "r.xml\""), std::string::npos);

    // A missing folder: count 0, a listing page with its header only.
    EXPECT_EQ(BuildFolderIndex(base.Path() + "missing/", IndexMode::ListArchives, page, folders.FehlerFolder), 0);
}

} // namespace
} // namespace kivo
