/*
 * Checks two helpers used when a document is copied for preview. LocalPathOfAddress turns a
 * browser address into a local path, and PointToStylesheet rewrites or inserts the xml-stylesheet
 * instruction in place and returns the stylesheet it chose. Each test walks a table of cases, so a
 * new case is one more row.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/PreviewCopy.h"
#include "util/LinkAddress.h"

namespace kivo {
namespace {

TEST(PreviewCopy, LocalPathOfAddress)
{
    struct Case {
        const char* address;
        const char* path;
    } cases[] = {
        {"file:///home/anna/Kivo/In/rechnung.xml", "/home/anna/Kivo/In/rechnung.xml"},
        {"file:///home/anna/Meine%20Rechnungen/R%C3%BCckgabe.xml", "/home/anna/Meine Rechnungen/Rückgabe.xml"},
        {"file:///a/100%25.xml", "/a/100%.xml"},
        {"file:///a/bad%zz.xml", "/a/bad%zz.xml"},
        {"/plain/path.xml", "/plain/path.xml"},
        {"", ""},
    };
    // The address is streamed into the failure message so the failing row is named.
    for (const Case& c : cases)
        EXPECT_EQ(LocalPathOfAddress(c.address), c.path) << c.address;
}

TEST(PreviewCopy, PointToStylesheet)
{
    // The set stands for the xslt folder's contents, and the function sees it only through the
    // inFolder callback, never the disk; any name outside the set counts as missing.
    const std::set<std::string> xsltFolder = {"invoice.xslt", "kivo.xslt"};
    const auto inFolder = [&](const std::string& name) { return xsltFolder.count(name) > 0; };
    const std::string kivo = "<?xml-stylesheet type=\"text/xsl\" href=\"../xslt/kivo.xslt\"?>";
    const std::string user = "<?xml-stylesheet type=\"text/xsl\" href=\"../xslt/default.xslt\"?>";
    const std::string named = "<?xml-stylesheet type=\"text/xsl\" href=\"../xslt/invoice.xslt\"?>";
    // text is the input, rewritten in place; chosen is the fallback sheet; expected is the text
    // afterwards; stylesheet is the return value, and an empty return means nothing was written.
    struct Case {
        const char* name;
        std::string text;
        const char* chosen;
        std::string expected;
        std::string stylesheet;
    } cases[] = {
        {"declaration without instruction", "<?xml version=\"1.0\"?><Invoice/>", "kivo.xslt",
         "<?xml version=\"1.0\"?>" + kivo + "<Invoice/>", "kivo.xslt"},
        {"user default", "<?xml version=\"1.0\"?><Invoice/>", "default.xslt",
         "<?xml version=\"1.0\"?>" + user + "<Invoice/>", "default.xslt"},
        {"instruction naming a stylesheet that is there, with a path",
         "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"C:\\styles\\invoice.xslt\"?><I/>",
         "kivo.xslt", "<?xml version=\"1.0\"?>" + named + "<I/>", "invoice.xslt"},
        {"instruction naming a stylesheet that is not there",
         "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"other.xslt\"?><I/>", "kivo.xslt",
         "<?xml version=\"1.0\"?>" + kivo + "<I/>", "kivo.xslt"},
        {"instruction without a stylesheet name", "<?xml-stylesheet href=\"x.xsl\"?><I/>", "kivo.xslt",
         kivo + "<I/>", "kivo.xslt"},
        {"every occurrence is replaced", "<?xml-stylesheet href=\"a\"?><I/><?xml-stylesheet href=\"a\"?>",
         "kivo.xslt", kivo + "<I/>" + kivo, "kivo.xslt"},
        {"a stylesheet elsewhere on the disk is not used",
         "<?xml-stylesheet href=\"/../../etc/evil.xslt\"?><I/>", "kivo.xslt", kivo + "<I/>", "kivo.xslt"},
        {"not XML", "-----BEGIN CERTIFICATE-----", "kivo.xslt", "-----BEGIN CERTIFICATE-----", ""},
        {"declaration without its >", "<?xml version=\"1.0\"", "kivo.xslt", "<?xml version=\"1.0\"", ""},
    };
    // The text is copied because the function rewrites its argument. The rows require the
    // following: without an instruction, one is inserted right after the XML declaration. An href
    // naming a file in the set is reduced to its bare name, so a Windows path becomes
    // invoice.xslt. An href naming nothing in the set, or a path leading out of the folder, falls
    // back to the chosen sheet. Every instruction is replaced. Text without a complete declaration
    // stays untouched and yields an empty name.
    for (Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(PointToStylesheet(text, c.chosen, inFolder), c.stylesheet) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kivo
