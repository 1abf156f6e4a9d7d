/*
 * Tests the ZipArchive layer on its own. Writing follows CreateArchive, then AddFile for each
 * item, then CloseArchive; reading follows OpenArchive, ItemCount, GetItem and ExtractItem.
 * RawFlags and one hand-built archive use minizip directly, so the checks on flags and names do
 * not rely on the code under test reading its own output. The cases cover passwords, UTF-8 and
 * code page 1252 names, extraction targets, rejected item names, and what is left on disk after a
 * failure.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <map>
#include <random>

#include "archive/ZipArchive.h"
#include "platform/FileSystem.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

using test::ReadFile;
using test::WriteFile;

std::string RandomBytes(std::size_t size)
{
    // The fixed seed makes every call of the same size return the same bytes, so the expected
    // contents stay stable between runs.
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

/// name -> content, the files a test archives.
const std::map<std::string, std::string>& SampleFiles()
{
    // Built once on first use and kept for the whole process. It includes an empty file, a large
    // incompressible one, and names with non-ASCII characters.
    static const std::map<std::string, std::string> files = {
        {"20070305140209_rechnung.xml", "<?xml version=\"1.0\"?><Invoice>100.00</Invoice>\n"},
        {"20070305140209_rechnung.cer", RandomBytes(1200)},
        {"Prüfprotokoll.htm", std::string(5000, 'x')},
        {"leer.bin", ""},
        {"groß.bin", RandomBytes(300000)},
    };
    return files;
}

/// Writes the sample files into `folder` and archives them at `zipPath`.
int WriteSampleArchive(const std::string& folder, const std::string& zipPath, std::string_view password)
{
    // AddFile results are checked here; the return is CloseArchive's result, so the caller also
    // sees failures that appear only when the archive is finished.
    ZipArchive archive = CreateArchive(zipPath, password);
    for (const auto& [name, content] : SampleFiles()) {
        WriteFile(folder + name, content);
        EXPECT_EQ(AddFile(archive, name, folder + name), ZipOk) << name;
    }
    return CloseArchive(archive);
}

/// The general purpose flags of every item, straight from the central directory.
std::vector<uLong> RawFlags(const std::string& zipPath)
{
    // An archive minizip cannot open yields an empty list. The loop walks the central directory
    // entries until unzGoToNextFile stops returning UNZ_OK.
    std::vector<uLong> flags;
    unzFile file = unzOpen64(zipPath.c_str());
    if (!file)
        return flags;
    for (int rc = unzGoToFirstFile(file); rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        flags.push_back(info.flag);
    }
    unzClose(file);
    return flags;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(folder, "*"))
        names.push_back(entry.name);
    // Sorted so comparisons do not depend on listing order. Folders are included, so a stray
    // temporary folder shows up as well.
    std::sort(names.begin(), names.end());
    return names;
}

struct PasswordCase {
    const char* label;
    const char* password;
    bool encrypted;
};

class ZipRoundTrip : public ::testing::TestWithParam<PasswordCase> {};

// In the zip format, bit 0x0800 of the general purpose flag marks UTF-8 names and bit 0x0001 marks
// encryption. Every item must carry the first bit, and the second exactly when a password was
// given. Each extracted item must equal its source byte for byte, and GetItem one past the last
// index returns an empty string.
TEST_P(ZipRoundTrip, WritesAndReadsEveryItemUnderItsBareName)
{
    const PasswordCase& c = GetParam();
    test::TempFolder base;
    CreateFolder(base.Path() + "src");
    const std::string zipPath = base.Path() + "a.zip";
    ASSERT_EQ(WriteSampleArchive(base.Path() + "src/", zipPath, c.password), ZipOk);
    EXPECT_EQ(Names(base.Path()), (std::vector<std::string>{"a.zip", "src"})) << "no temporary file left";

    for (uLong flag : RawFlags(zipPath)) {
        EXPECT_TRUE(flag & 0x0800) << "names marked as UTF-8";
        EXPECT_EQ((flag & 0x0001) != 0, c.encrypted);
    }

    ZipArchive archive = OpenArchive(zipPath, c.password);
    ASSERT_EQ(ItemCount(archive), static_cast<int>(SampleFiles().size()));
    for (int i = 0; i < ItemCount(archive); ++i) {
        const std::string name = GetItem(archive, i);
        ASSERT_TRUE(SampleFiles().count(name)) << name;
        ASSERT_EQ(ExtractItem(archive, i, base.Path() + "out/" + name), ZipOk) << name;
        EXPECT_EQ(ReadFile(base.Path() + "out/" + name), SampleFiles().at(name)) << name;
    }
    EXPECT_EQ(GetItem(archive, ItemCount(archive)), "");
    EXPECT_EQ(CloseArchive(archive), ZipOk);
}

// The third password is raw code page 1252 bytes rather than UTF-8. The lambda names each
// instantiation after its label.
INSTANTIATE_TEST_SUITE_P(Passwords, ZipRoundTrip,
                         ::testing::Values(PasswordCase{"None", "", false},
                                           PasswordCase{"Ascii", "geheim", true},
                                           PasswordCase{"Cp1252Bytes", "M\xFC"
                                                                       "nze\x80",
                                                        true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ZipArchive, EncryptedItemsNeedTheRightPassword)
{
    test::TempFolder base;
    CreateFolder(base.Path() + "src");
    const std::string zipPath = base.Path() + "a.zip";
    ASSERT_EQ(WriteSampleArchive(base.Path() + "src/", zipPath, "geheim"), ZipOk);

    // Every wrong password, including none, still lists all items but gives ZipNeedsPassword for
    // each one, and the target file is never created.
    for (const char* password : {"", "Geheim", "geheim1", "x"}) {
        ZipArchive archive = OpenArchive(zipPath, password);
        ASSERT_EQ(ItemCount(archive), static_cast<int>(SampleFiles().size()));
        for (int i = 0; i < ItemCount(archive); ++i) {
            const std::string target = base.Path() + "out/" + GetItem(archive, i);
            EXPECT_EQ(ExtractItem(archive, i, target), ZipNeedsPassword) << password << " " << target;
            EXPECT_FALSE(FileExists(target)) << "nothing left of a failed item";
        }
    }
    EXPECT_EQ(Names(base.Path() + "out/"), std::vector<std::string>{}) << "no temporary files left";
}

TEST(ZipArchive, NamesWithoutTheUtf8FlagAreCodePage1252)
{
    // An archive as a Windows program writes it: code page 1252 name, no flag.
    test::TempFolder base;
    const std::string zipPath = base.Path() + "windows.zip";
    zipFile file = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(file, nullptr);
    zip_fileinfo info{};
    const std::string content = "Protokoll";
    // The literal is split after \xFC because the following f would otherwise be read as another
    // hex digit of the escape. The flag base argument of 0 leaves bit 0x0800 clear.
    ASSERT_EQ(zipOpenNewFileInZip4_64(file, "Pr\xFC" "fprotokoll \x80.htm", &info, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, 20, 0, 0),
              ZIP_OK);
    zipWriteInFileInZip(file, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(file);
    ASSERT_EQ(zipClose(file, nullptr), ZIP_OK);
    // The item has no flags at all, so OpenArchive must read the name as code page 1252, and
    // GetItem returns it converted to UTF-8.
    ASSERT_EQ(RawFlags(zipPath), std::vector<uLong>{0});

    ZipArchive archive = OpenArchive(zipPath);
    ASSERT_EQ(ItemCount(archive), 1);
    EXPECT_EQ(GetItem(archive, 0), "Prüfprotokoll €.htm");
    ASSERT_EQ(ExtractItem(archive, 0, base.Path() + GetItem(archive, 0)), ZipOk);
    EXPECT_EQ(ReadFile(base.Path() + "Prüfprotokoll €.htm"), content);
}

// A missing file, a file that only starts like a zip, and a folder all open as an empty archive.
// Each has no items and an empty name at index 0, an extract that fails and writes nothing, and a
// CloseArchive call that is still allowed.
TEST(ZipArchive, AnArchiveThatCannotBeOpenedHasNoItems)
{
    test::TempFolder base;
    WriteFile(base.Path() + "kaputt.zip", "PK\x03\x04 not really");
    for (const std::string& path : {base.Path() + "fehlt.zip", base.Path() + "kaputt.zip", base.Path()}) {
        ZipArchive archive = OpenArchive(path);
        EXPECT_EQ(ItemCount(archive), 0) << path;
        EXPECT_EQ(GetItem(archive, 0), "");
        EXPECT_NE(ExtractItem(archive, 0, base.Path() + "x"), ZipOk);
        CloseArchive(archive);
    }
    EXPECT_FALSE(FileExists(base.Path() + "x"));
}

// Covers the target side of ExtractItem. Missing folders are created, and an existing file is
// overwritten completely even when it was longer. A symbolic link is replaced by the file rather
// than written through. A path that needs a folder where a file stands gives ZipWriteFailed.
TEST(ZipArchive, ExtractCreatesFoldersAndReplacesTheTargetWithoutWritingThroughIt)
{
    test::TempFolder base;
    CreateFolder(base.Path() + "src");
    const std::string zipPath = base.Path() + "a.zip";
    ASSERT_EQ(WriteSampleArchive(base.Path() + "src/", zipPath, ""), ZipOk);
    ZipArchive archive = OpenArchive(zipPath);
    ASSERT_GT(ItemCount(archive), 0);
    const std::string expected = SampleFiles().at(GetItem(archive, 0));

    // Missing folders on the way.
    ASSERT_EQ(ExtractItem(archive, 0, base.Path() + "a/b/c/item"), ZipOk);
    EXPECT_EQ(ReadFile(base.Path() + "a/b/c/item"), expected);
    // An existing file is replaced.
    WriteFile(base.Path() + "a/old", "old content that is longer than some items");
    ASSERT_EQ(ExtractItem(archive, 0, base.Path() + "a/old"), ZipOk);
    EXPECT_EQ(ReadFile(base.Path() + "a/old"), expected);
    // A symbolic link at the target is replaced, its target untouched.
    WriteFile(base.Path() + "outside", "keep");
    ASSERT_EQ(symlink((base.Path() + "outside").c_str(), (base.Path() + "a/link").c_str()), 0);
    ASSERT_EQ(ExtractItem(archive, 0, base.Path() + "a/link"), ZipOk);
    EXPECT_EQ(ReadFile(base.Path() + "outside"), "keep");
    EXPECT_EQ(ReadFile(base.Path() + "a/link"), expected);
    // A file where a folder is needed.
    EXPECT_EQ(ExtractItem(archive, 0, base.Path() + "outside/item"), ZipWriteFailed);
}

// ItemTargetPath either joins a name to the folder, turning backslashes into slashes, or rejects
// it with nullopt. Rejected are empty names, any .. component, absolute paths with either slash,
// drive letters, . components, and empty components from a double slash. A name that merely starts
// with two dots is kept.
TEST(ZipArchive, ItemTargetPathStaysInsideTheFolder)
{
    const struct {
        const char* name;
        const char* expected; // nullptr: rejected
    } cases[] = {
        {"rechnung.xml", "/p/rechnung.xml"},
        {"Prüfprotokoll.htm", "/p/Prüfprotokoll.htm"},
        {"sub/rechnung.xml", "/p/sub/rechnung.xml"},
        {"sub\\rechnung.xml", "/p/sub/rechnung.xml"},
        {"sub/", "/p/sub/"},
        {"..rechnung.xml", "/p/..rechnung.xml"},
        {"", nullptr},
        {"..", nullptr},
        {"../x", nullptr},
        {"..\\x", nullptr},
        {"a/../../x", nullptr},
        {"a\\..\\..\\x", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:\\x", nullptr},
        {"c:x", nullptr},
        {"./x", nullptr},
        {"a//x", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> path = ItemTargetPath("/p/", c.name);
        if (c.expected)
            EXPECT_EQ(path.value_or("(rejected)"), c.expected) << c.name;
        else
            EXPECT_FALSE(path.has_value()) << c.name << " -> " << *path;
    }
}

// When the path is taken, CloseArchive returns ZipTargetExists and keeps the earlier file. After a
// failed AddFile, later AddFile and CloseArchive calls fail too. AbandonArchive and an unclosed
// ZipArchive going out of scope both discard the work, and a missing folder makes writing fail.
// The final listing shows that none of these left an archive or a temporary file behind.
TEST(ZipArchive, WritingNeverReplacesAndLeavesNothingOnFailure)
{
    test::TempFolder base;
    WriteFile(base.Path() + "rechnung.xml", "data");
    const std::string zipPath = base.Path() + "a.zip";

    // An archive of that name already exists: it stays as it was.
    WriteFile(zipPath, "earlier archive");
    ZipArchive archive = CreateArchive(zipPath, "");
    EXPECT_EQ(AddFile(archive, "rechnung.xml", base.Path() + "rechnung.xml"), ZipOk);
    EXPECT_EQ(CloseArchive(archive), ZipTargetExists);
    EXPECT_EQ(ReadFile(zipPath), "earlier archive");
    DeleteFile(zipPath);

    // A source that cannot be read spoils the archive.
    archive = CreateArchive(zipPath, "pw");
    EXPECT_EQ(AddFile(archive, "rechnung.xml", base.Path() + "rechnung.xml"), ZipOk);
    EXPECT_EQ(AddFile(archive, "fehlt.xml", base.Path() + "fehlt.xml"), ZipReadFailed);
    EXPECT_NE(AddFile(archive, "rechnung.xml", base.Path() + "rechnung.xml"), ZipOk);
    EXPECT_NE(CloseArchive(archive), ZipOk);

    // An archive given up, or dropped unclosed.
    archive = CreateArchive(zipPath, "");
    AddFile(archive, "rechnung.xml", base.Path() + "rechnung.xml");
    AbandonArchive(archive);
    {
        ZipArchive dropped = CreateArchive(zipPath, "");
        AddFile(dropped, "rechnung.xml", base.Path() + "rechnung.xml");
    }
    // A folder that does not exist.
    archive = CreateArchive(base.Path() + "fehlt/a.zip", "");
    EXPECT_NE(AddFile(archive, "rechnung.xml", base.Path() + "rechnung.xml"), ZipOk);
    EXPECT_NE(CloseArchive(archive), ZipOk);

    EXPECT_EQ(Names(base.Path()), std::vector<std::string>{"rechnung.xml"});
}

// ArchivePassword converts UTF-8 text to code page 1252 bytes and keeps at most the first 49 of
// them, so 60 characters come out as 49.
TEST(ZipArchive, PasswordBytesAreCodePage1252CutTo49)
{
    EXPECT_EQ(ArchivePassword("Münze€"), "M\xFCnze\x80");
    EXPECT_EQ(ArchivePassword(std::string(60, 'a')), std::string(49, 'a'));
    EXPECT_EQ(ArchivePassword(""), "");
}

} // namespace
} // namespace kivo
