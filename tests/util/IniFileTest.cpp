/*
 * Tests IniFile parsing, lookup, editing and the file round trip. Section and key names match
 * regardless of case, values are trimmed, lines may end in CR LF or LF, and edits leave the rest
 * of the text as it was.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "util/IniFile.h"

namespace kivo {
namespace {

TEST(IniFile, Reading)
{
    // Long holds 300 characters to show that GetString returns at most 254 of them.
    const IniFile ini = IniFile::Parse(
        "[PATH]\r\n"
        "CheckPath=  /home/anna/Rechnungen  \r\n"
        "[html]\r\n"
        "bgcolor=#eeeeee\r\n"
        "Empty=\r\n"
        "LinkSize=abc\r\n"
        "TextSize=12px\r\n"
        "Long=" + std::string(300, 'x') + "\r\n"
        "[EXPORT]\n"
        "UseCSV= 1\n");
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } texts[] = {
        {"PATH", "CheckPath", "/home/anna/Rechnungen"},
        {"HTML", "BgColor", "#eeeeee"},       // names match without regard to case
        {"HTML", "Empty", ""},                // present but empty: the empty text
        {"HTML", "Missing", "default"},       // missing key
        {"NOSUCH", "BgColor", "default"},     // missing section
        {"HTML", "Long", std::string(254, 'x')},
    };
    for (const Case& c : texts)
        EXPECT_EQ(ini.GetString(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;

    // GetInt reads leading digits. A present value without them gives 0; only a missing key gives
    // the default.
    struct IntCase {
        const char* section;
        const char* key;
        int expected;
    } ints[] = {
        {"HTML", "LinkSize", 0},   // no leading digits: 0, not the default
        {"HTML", "TextSize", 12},  // leading digits
        {"HTML", "Empty", 0},
        {"HTML", "Missing", 7},    // missing: the default
        {"EXPORT", "UseCSV", 1},   // LF lines, value trimmed
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.GetInt(c.section, c.key, 7), c.expected) << c.section << "/" << c.key;
}

TEST(IniFile, Writing)
{
    // SetString replaces an existing key in place under the name case passed in, adds a new key
    // after the last key of its section, and appends a missing section at the end. It keeps the
    // file's line ending, and a line break inside a value becomes a space.
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"replaces in place, keeping its position", "[A]\nx=1\ny=2\n", "a", "X", "9", "[A]\nX=9\ny=2\n"},
        {"adds a key at the end of its section", "[A]\nx=1\n\n[B]\nz=3\n", "A", "y", "2",
         "[A]\nx=1\ny=2\n\n[B]\nz=3\n"},
        {"adds a missing section at the end", "[A]\nx=1\n", "B", "z", "3", "[A]\nx=1\n[B]\nz=3\n"},
        {"creates a missing file", "", "PATH", "CheckPath", "/x/In/", "[PATH]\nCheckPath=/x/In/\n"},
        {"keeps CR LF files CR LF and other lines as they are", "; note\r\n[A]\r\nx = 1\r\n", "A", "x", "2",
         "; note\r\n[A]\r\nx=2\r\n"},
        {"line breaks in a value cannot add lines", "[A]\n", "A", "x", "a\nb=c", "[A]\nx=a b=c\n"},
    };
    for (const Case& c : cases) {
        IniFile ini = IniFile::Parse(c.before);
        ini.SetString(c.section, c.key, c.value);
        EXPECT_EQ(ini.Serialize(), c.after) << c.name;
    }
}

TEST(IniFile, SaveAndLoadRoundTrip)
{
    test::TempFolder folder;
    const std::string path = folder.Path() + "kivo.ini";
    // A missing file loads as empty, so GetInt falls back to its default.
    EXPECT_EQ(IniFile::Load(path).GetInt("ARCHIV", "UsePassword", 5), 5);
    IniFile ini;
    ini.SetInt("ARCHIV", "UsePassword", 1);
    ini.SetString("HTML", "LinkFont", "Comic Sans MS");
    ASSERT_TRUE(ini.Save(path));
    const IniFile loaded = IniFile::Load(path);
    // Lower-case names find what was saved in upper case.
    EXPECT_EQ(loaded.GetInt("archiv", "usepassword", 0), 1);
    EXPECT_EQ(loaded.GetString("HTML", "LinkFont", ""), "Comic Sans MS");
}

} // namespace
} // namespace kivo
