#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>

#include "app/AppSettings.h"
#include "archive/ZipArchive.h"
#include "platform/FileSystem.h"
#include "support/RecordingUserInterface.h"
#include "support/TempFolder.h"
#include "util/Clock.h"

namespace kivo::test {

/// Seconds since the epoch of a local date and time.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

/// The files of a folder (not its subfolders), name -> content.
inline std::map<std::string, std::string> FilesOf(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const FolderEntry& entry : ListFolder(folder, "*")) {
        if (!entry.isDirectory)
            files[entry.name] = ReadFile(folder + entry.name);
    }
    return files;
}

/// Every item of an archive, name -> content, read with `password`; an item
/// that does not extract has the content "(ZipResult n)".
inline std::map<std::string, std::string> ArchiveContents(const std::string& path, const std::string& password = {})
{
    std::map<std::string, std::string> items;
    TempFolder scratch;
    ZipArchive archive = OpenArchive(path, password);
    for (int i = 0; i < ItemCount(archive); ++i) {
        const std::string target = scratch.Path() + std::to_string(i);
        const int result = ExtractItem(archive, i, target);
        items[GetItem(archive, i)] = result == ZipOk ? ReadFile(target) : "(ZipResult " + std::to_string(result) + ")";
    }
    return items;
}

/// A base folder with the working folders that archiving touches, a
/// recording user interface and a clock standing at 27 March 2007, 16:32:44.
class ArchiveTest : public ::testing::Test {
protected:
    ArchiveTest()
    {
        WorkFolders& f = workspace.Folders;
        f.BaseFolder = base.Path();
        f.InputFolder = base.Path() + "In/";
        f.OkFolder = base.Path() + "Ok/";
        f.FehlerFolder = base.Path() + "Fehler/";
        f.ArchiveFolder = base.Path() + "Archiv/";
        f.XsltFolder = base.Path() + "xslt/";
        f.InfoFolder = base.Path() + "info/";
        for (const std::string& folder : {f.InputFolder, f.OkFolder, f.FehlerFolder, f.ArchiveFolder})
            CreateFolder(folder);
    }

    const std::string& Ok() const { return workspace.Folders.OkFolder; }
    const std::string& Archiv() const { return workspace.Folders.ArchiveFolder; }

    TempFolder base;
    Workspace workspace;
    RecordingUserInterface ui;
    FixedClock clock{LocalTime(2007, 3, 27, 16, 32, 44)};
};

} // namespace kivo::test
