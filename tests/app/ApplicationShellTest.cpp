/*
 * Tests the application shell through a fixture that provides a temporary base folder, a category
 * tree, a user interface object and a file opener. The user interface object records pages,
 * questions and messages, and takes answers from a queue. Each test starts the shell and then
 * drives it by selecting tree items, refreshing, or handling link addresses. It then checks the
 * tree dump, the pages shown, the questions and messages, the files opened, and the files left in
 * the base folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/ApplicationShell.h"
#include "app/CategoryTree.h"
#include "platform/FileSystem.h"
#include "support/ShellFixture.h"

namespace kivo {
namespace {

class ApplicationShellTest : public test::ShellFixture {};

TEST_F(ApplicationShellTest, FirstStartShowsTheEightFixedItems)
{
    Start();
    // Each dump line holds the item text, the item data and a third field, separated by '|', with
    // a trailing "+" on items that have children. Child items are indented by two blanks.
    EXPECT_EQ(tree.Dump(), (std::vector<std::string>{
                               "Herzlich Willkommen|98|3",
                               "Zu prüfen (0)|1|5",
                               "Geprüft (0/0)|2|4|+",
                               "  Ok (0)|3|0",
                               "  Fehler (0)|4|1",
                               "Archiv (0)|5|2",
                               "Über ...|99|3",
                               "Info (0)|97|3",
                           }));
    EXPECT_EQ(tree.SelectedData(), CategoryInfo);
    EXPECT_EQ(shell->SelectedCategory(), CategoryInfo);
    EXPECT_TRUE(ui.pages.empty()) << "selecting Info leaves the page as it was";
    // Starting the shell writes the index page of each of the four work folders.
    for (const char* page : {"In/index.htm", "Ok/index.htm", "Fehler/index.htm", "Archiv/index.htm"})
        EXPECT_TRUE(FileExists(base.Path() + page)) << page;
}

TEST_F(ApplicationShellTest, InfoPagesAreListedCountedAndDeletable)
{
    Start();
    test::WriteFile(base.Path() + "info/a.mht", "a");
    test::WriteFile(base.Path() + "info/b.mht", "b");
    // A folder whose name looks like a page is not listed, so Info counts 2.
    CreateFolder(base.Path() + "info/c.mht");
    shell->RefreshView();
    const auto lines = tree.Dump();
    // Info pages get item data from 101 upward: a is 101 and b is 102.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"Info (2)|97|3|+", "  a|101|3", "  b|102|3"}));

    tree.SelectByData(101);
    EXPECT_EQ(ui.pages.back(), base.Path() + "info/a.mht");

    // No keeps everything; Yes deletes the file and renumbers.
    EXPECT_EQ(shell->DeleteInfoPage(), 0);
    EXPECT_EQ(ui.questions.back(), "Soll die Infoseite <a.mht> wirklich gelöscht werden?");
    EXPECT_TRUE(FileExists(base.Path() + "info/a.mht"));
    ui.answers.push_back(true);
    shell->DeleteInfoPage();
    EXPECT_FALSE(FileExists(base.Path() + "info/a.mht"));
    const auto after = tree.Dump();
    EXPECT_EQ(std::vector<std::string>(after.end() - 2, after.end()),
              (std::vector<std::string>{"Info (1)|97|3|+", "  b|101|3"}));
    EXPECT_EQ(tree.SelectedData(), CategoryInfo);

    // Items that are not info pages are never deleted or asked about.
    tree.SelectByData(CategoryOk);
    const std::size_t asked = ui.questions.size();
    shell->DeleteInfoPage();
    EXPECT_EQ(ui.questions.size(), asked);
}

TEST_F(ApplicationShellTest, CategoriesShowTheirPages)
{
    Start();
    struct Case {
        std::uint32_t data;
        std::string page;
    } cases[] = {
        {CategoryWelcome, "welcome.mht"},      {CategoryInput, "In/index.htm"},
        {CategoryChecked, "report.htm"},       {CategoryOk, "Ok/index.htm"},
        {CategoryFehler, "Fehler/index.htm"},  {CategoryArchive, "Archiv/index.htm"},
        {CategoryAbout, "about.mht"},
    };
    // Selecting each fixed item shows its page and makes it the selected category.
    for (const Case& c : cases) {
        tree.SelectByData(c.data);
        EXPECT_EQ(ui.pages.back(), base.Path() + c.page) << c.data;
        EXPECT_EQ(shell->SelectedCategory(), c.data);
    }
    // "Aktualisieren" shows the selected category again, rebuilt.
    tree.SelectByData(CategoryOk);
    const std::size_t shown = ui.pages.size();
    shell->RefreshView();
    // The page is shown again although the selection did not change.
    EXPECT_GT(ui.pages.size(), shown);
    EXPECT_EQ(ui.pages.back(), base.Path() + "Ok/index.htm");
}

TEST_F(ApplicationShellTest, LinkCommands)
{
    Start();
    test::WriteFile(base.Path() + "Fehler/1_x.xml", "x");
    test::WriteFile(base.Path() + "Fehler/1_x.bin", "x");
    CreateFolder(base.Path() + "Fehler/keep");
    struct Case {
        std::string address;
        // This is what HandleLinkCommand should return. Here, -1 is for the file links, the
        // update-package addresses, DELETE, ARCHIV and the empty address, and 0 is for the two
        // plain web addresses.
        long answer;
    } cases[] = {
        {"file://" + base.Path() + "Fehler/delete", -1}, // lower case: a plain file link
        {"http://example.invalid/tool.zip", 0},
        {"https://example.invalid/x", 0},
        {"http://example.invalid/kivo1.upd", -1},
        {"http://example.invalid/kivoa.UPD", -1},
        {"", -1},
        {"file://" + base.Path() + "Archiv/ARCHIV", -1},
        {"http://example.invalid/DELETE", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell->HandleLinkCommand(c.address), c.answer) << c.address;
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Aktuelle Version ist bereits installiert.",
                                                     "Aktuelle Version ist bereits installiert."}));
    // "DELETE" (even in a web address) emptied the Fehler folder but its
    // subfolders; the refresh wrote its page anew with the delete link.
    EXPECT_FALSE(FileExists(base.Path() + "Fehler/1_x.xml"));
    EXPECT_FALSE(FileExists(base.Path() + "Fehler/1_x.bin"));
    // Subfolders of Fehler survive the DELETE link, and only its files go.
    EXPECT_TRUE(IsDirectory(base.Path() + "Fehler/keep"));
    EXPECT_NE(test::ReadFile(base.Path() + "Fehler/index.htm").find("DELETE"), std::string::npos);
    EXPECT_TRUE(IsDirectory(base.Path() + "preview"));
}

TEST_F(ApplicationShellTest, InvoiceLinkOpensARenderedCopy)
{
    Start();
    const std::string invoice = base.Path() + "In/Meine Rechnung.xml";
    const std::string original =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eb:Invoice xmlns:eb=\"http://www.ebinterface.at/schema/2p1/\">"
        "<eb:InvoiceNumber>R-1</eb:InvoiceNumber></eb:Invoice>\n";
    test::WriteFile(invoice, original);
    // The invoice is made read-only, so the stylesheet line can only be added to the copy in the
    // preview folder.
    chmod(invoice.c_str(), 0444);

    // The space in the file name arrives as %20 and has to be decoded before the file can be
    // found.
    EXPECT_EQ(shell->HandleLinkCommand("file://" + base.Path() + "In/Meine%20Rechnung.xml"), -1);
    const std::string copy = base.Path() + "preview/Meine Rechnung.xml";
    EXPECT_EQ(test::ReadFile(invoice), original) << "the invoice itself is never changed";
    // The copy gets a stylesheet instruction right after the XML declaration, pointing at the xslt
    // folder one level up.
    EXPECT_NE(test::ReadFile(copy).find("?><?xml-stylesheet type=\"text/xsl\" href=\"../xslt/kivo.xslt\"?>"),
              std::string::npos);
    EXPECT_TRUE(FileExists(base.Path() + "xslt/kivo.xslt"));
    // Only the rendered HTML is opened, not the XML copy.
    ASSERT_EQ(opener.opened, std::vector<std::string>{copy + ".html"});
    const std::string html = test::ReadFile(copy + ".html");
    EXPECT_NE(html.find("Rechnungsdetails"), std::string::npos);
    EXPECT_NE(html.find("R-1"), std::string::npos);

    // A certificate is copied unchanged and opened as it is.
    test::WriteFile(base.Path() + "Ok/1_a.cer", "MIIB");
    shell->HandleLinkCommand("file://" + base.Path() + "Ok/1_a.cer");
    EXPECT_EQ(opener.opened.back(), base.Path() + "preview/1_a.cer");
    EXPECT_EQ(test::ReadFile(base.Path() + "preview/1_a.cer"), "MIIB");
}

TEST_F(ApplicationShellTest, HelpOpensTheHandbookWithoutAHelpFile)
{
    Start();
    shell->Help();
    // With no help file in the base folder, Help opens the fixture's handbook address. Once
    // kivo.chm exists, that file is opened instead.
    EXPECT_EQ(opener.opened.back(), handbook);
    test::WriteFile(base.Path() + "kivo.chm", "help");
    shell->Help();
    EXPECT_EQ(opener.opened.back(), base.Path() + "kivo.chm");
}

} // namespace
} // namespace kivo
