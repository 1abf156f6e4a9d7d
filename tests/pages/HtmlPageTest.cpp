/*
 * Checks the HTML page writer byte for byte: the header a new page starts with, the text each
 * writing call adds, how texts and targets are converted and escaped, and how appending, closed
 * and failed pages behave. The fixture gives every page the default style. Its Written helper runs
 * one writing call on a freshly appended page and returns only what that call added, so each piece
 * can be compared on its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pages/HtmlPage.h"
#include "platform/FileSystem.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

class HtmlPageTest : public ::testing::Test {
protected:
    HtmlPageTest() { page.SetStyle(PageStyle::Defaults()); }

    /// What `write` adds to an open page, after the page header.
    template <typename Write>
    std::string Written(Write write)
    {
        const std::string path = folder.Path() + "p.htm";
        // Deleting first makes AppendTo create the file, which writes no header, so after Close
        // the file holds only the call's output and the page end.
        DeleteFile(path);
        page.AppendTo(path);
        write(page);
        page.Close();
        const std::string content = test::ReadFile(path);
        const std::string end = "</body></html>\r\n";
        // Close must end every page with the 16-byte body and html end tags; this check fails if
        // they are missing, and the slice below then drops those 16 bytes.
        EXPECT_EQ(content.substr(content.size() - end.size()), end);
        return content.substr(0, content.size() - end.size());
    }

    test::TempFolder folder;
    HtmlPage page;
};

TEST_F(HtmlPageTest, PageHeaderAndEnd)
{
    const std::string path = folder.Path() + "index.htm";
    test::WriteFile(path, "old content");
    // CreatePage replaces the old content rather than appending to it, so the file must hold only
    // the header, the rule after it and the end written by Close.
    page.CreatePage(path);
    page.Close();
    EXPECT_EQ(test::ReadFile(path),
              "<html>\r\n<body link=\"#FFFFFF\" vlink=\"#FFFF97\" alink=\"#FFFFFF\" bgcolor=\"#ffffff\">"
              "<table width=100% bgcolor=\"#0000ff\">\r\n<tr>\r\n<td>\r\n<font face=\"Verdana\" size= 3 "
              "color=\"#ffffff\">\r\nDateien\r\n</font></table>\r\n<hr>\r\n</body></html>\r\n");
}

TEST_F(HtmlPageTest, Pieces)
{
    // These are the font openings of the default style that every link entry and every text entry
    // starts with.
    const std::string link = "<font face=\"Verdana\"size=\"2\"color=\"#0000ff\">";
    const std::string text = "<font face=\"Verdana\"size=\"2\"color=\"#000000\">";
    // Texts go into a single-byte code page, where "ö" becomes byte 0xF6 and "€" byte 0x80.
    // Characters the code page lacks, such as "Ł" (U+0141), become decimal references like &#321;.
    // Quotes in link targets become &quot;, and in image sources &#39;.
    struct Case {
        const char* name;
        std::function<void(HtmlPage&)> write;
        std::string expected;
    } cases[] = {
        {"table start with an empty line", [](HtmlPage& p) { p.BeginTable(); }, "<table border=\"0\">\r\n\r\n"},
        {"table end without line end", [](HtmlPage& p) { p.EndTable(); }, "</table>"},
        {"row", [](HtmlPage& p) { p.BeginRow(); p.EndRow(); }, "<tr>\r\n</tr>\r\n"},
        {"rule", [](HtmlPage& p) { p.Rule(); }, "<hr>\r\n"},
        {"separator row", [](HtmlPage& p) { p.SeparatorRow(10); }, "<th colspan=\"10\"><hr></th>\r\n"},
        {"link outside a cell with image",
         [](HtmlPage& p) { p.LinkEntry("Fehler Protokoll löschen", "DELETE", false, "..//trash.png"); },
         "<a href=\"DELETE\" target=\"_blank\">" + link +
             "<img src='..//trash.png' border=0>Fehler Protokoll l\xf6schen<BR>\r\n</font>\r\n</a>\r\n"},
        {"link in a cell without image", [](HtmlPage& p) { p.LinkEntry("a.xml", "/k/In/a.xml", true); },
         "<td>\r\n<a href=\"/k/In/a.xml\" target=\"_blank\">" + link + "a.xml\r\n</font>\r\n</a>\r\n</td>\r\n"},
        {"bold text in a cell", [](HtmlPage& p) { p.TextEntry("Summe", true, true); },
         "<td>\r\n" + text + "<b>Summe</b>\r\n</font>\r\n\r\n</td>\r\n"},
        {"plain text outside a cell", [](HtmlPage& p) { p.TextEntry("Hallo", false, false); },
         text + "Hallo<BR>\r\n</font>\r\n\r\n"},
        {"texts and targets are escaped",
         [](HtmlPage& p) { p.LinkEntry("<b>A&B</b>", "x\" onclick=\"y", false, "a'b.png"); },
         "<a href=\"x&quot; onclick=&quot;y\" target=\"_blank\">" + link +
             "<img src='a&#39;b.png' border=0>&lt;b&gt;A&amp;B&lt;/b&gt;<BR>\r\n</font>\r\n</a>\r\n"},
        {"characters outside the code page become references",
         [](HtmlPage& p) { p.TextEntry("Łódź €", false, false); }, text + "&#321;\xf3" "d&#378; \x80<BR>\r\n</font>\r\n\r\n"},
    };
    // Each case starts from a deleted file, so output from one case cannot show up in the next.
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.expected) << c.name;

    // The border attribute follows the style's BorderSize, so changing the style after the
    // fixture's default shows in the next table start.
    PageStyle bordered = PageStyle::Defaults();
    bordered.BorderSize = 1;
    page.SetStyle(bordered);
    EXPECT_EQ(Written([](HtmlPage& p) { p.BeginTable(); }), "<table border=\"1\">\r\n\r\n");
}

TEST_F(HtmlPageTest, AppendingAndClosedPages)
{
    const std::string path = folder.Path() + "index.htm";
    page.AppendTo(path); // a missing file is created without a header
    page.Close();
    // Even with no writes in between, Close adds the page end.
    EXPECT_EQ(test::ReadFile(path), "</body></html>\r\n");

    page.AppendTo(path); // an existing file grows after its last byte
    page.Rule();
    page.Close();
    EXPECT_EQ(test::ReadFile(path), "</body></html>\r\n<hr>\r\n</body></html>\r\n");

    // Writes and Close on a closed page produce nothing.
    page.Rule();
    page.TextEntry("x", false, false);
    page.Close();
    // The file still holds exactly what it held before the calls on the closed page.
    EXPECT_EQ(test::ReadFile(path), "</body></html>\r\n<hr>\r\n</body></html>\r\n");

    // A page that cannot be opened stays closed and leaves no file.
    page.CreatePage(folder.Path() + "missing/index.htm");
    EXPECT_FALSE(page.IsOpen());

    // Destroying an open page writes its end.
    {
        // No Close is called here: leaving the block runs the destructor, which must write the
        // same end that Close writes.
        HtmlPage scoped;
        scoped.AppendTo(folder.Path() + "scoped.htm");
    }
    EXPECT_EQ(test::ReadFile(folder.Path() + "scoped.htm"), "</body></html>\r\n");
}

} // namespace
} // namespace kivo
