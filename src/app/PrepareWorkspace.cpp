/*
 * Sets up the program's working state at start-up: folder paths derived from the base folder,
 * clean-up after an update installed by the previous run, the update schedule from kivo.dnd, the
 * settings from kivo.ini, the working folders and the two built-in pages. PrepareWorkspace runs
 * these steps in a fixed order on one Workspace, and each step fills fields that later steps read.
 * Failures are absorbed: missing files fall back to defaults or are created, and most file-helper
 * results are ignored.
 */
#include "app/PrepareWorkspace.h"

#include "app/UserInterface.h"
#include "platform/FileSystem.h"
#include "update/UpdateState.h"
#include "util/IniFile.h"

namespace kivo::embedded {
extern const unsigned char WelcomePage[];
extern const std::size_t WelcomePageSize;
extern const unsigned char AboutPage[];
extern const std::size_t AboutPageSize;
} // namespace kivo::embedded

namespace kivo {

namespace {

// Files that an update replaces. The script name is the one this platform's
// update writes; the library names are those older installations shipped
// beside the program, deleted so that nothing stale stays behind.
constexpr const char* kUpdateScript = "patch.sh";
constexpr const char* kReplacedByUpdate[] = {
    "about.mht", "welcome.mht", "iconv.dll", "libxml2.dll", "libxmlsec.dll",
    "libxmlsec-mscrypto.dll", "libxslt.dll", "zlib1.dll",
};
// The record stored on a first run; LoadUpdateState also parses its LastUpdate to start the
// schedule.
constexpr const char* kFirstRunState = "LastUpdate=01012007;Counter=0;";

// Example: "/home/u/kivo" gives "/home/u/kivo/In/" and "/home/u/kivo/Archiv/". Every folder ends
// in "/" because callers append file names directly. The input folder may later be replaced by
// CheckPath from kivo.ini.
WorkFolders DeriveFolders(const std::string& currentDirectory)
{
    WorkFolders folders;
    folders.BaseFolder = currentDirectory + "/";
    folders.InputFolder = currentDirectory + "/In/";
    folders.OkFolder = currentDirectory + "/Ok/";
    folders.FehlerFolder = currentDirectory + "/Fehler/";
    folders.ArchiveFolder = folders.BaseFolder + "Archiv/";
    folders.XsltFolder = folders.BaseFolder + "xslt/";
    folders.InfoFolder = folders.BaseFolder + "info/";
    return folders;
}

void CompleteInstalledUpdate(const WorkFolders& folders, UserInterface& ui)
{
    // The script is there only when the previous run installed an update.
    if (!DeleteFile(folders.BaseFolder + kUpdateScript))
        return;
    // Each delete's result is ignored, so files that are already missing cause no error.
    // welcome.mht and about.mht are removed too and are written again from the built-in copies at
    // the end of PrepareWorkspace.
    for (const char* name : kReplacedByUpdate)
        DeleteFile(folders.BaseFolder + name);
    DeleteFile(folders.InfoFolder + "update.zip");
    ui.ShowMessage("Neues Update wurde erfolgreich installiert.");
}

void LoadUpdateState(const std::string& path, AppSettings& settings)
{
    // Both fields are reset first, so a record without LastUpdate leaves the default date rather
    // than an old one.
    settings.NextCheckDate = CalendarDate();
    settings.Counter = 0;

    UpdateState state;
    if (!ReadUpdateStateFile(path, settings.ScrambleKey, state)) {
        // First run: the first check falls due at once.
        settings.NextCheckDate = ParseUpdateState(kFirstRunState).LastUpdate;
        settings.NextCheckDate.Advance(1);
        WriteUpdateStateFile(path, settings.ScrambleKey, kFirstRunState);
        return;
    }
    if (state.HasLastUpdate) {
        settings.NextCheckDate = state.LastUpdate;
        // A known last update puts the next check seven steps later.
        settings.NextCheckDate.Advance(7);
    }
    settings.Counter = state.Counter;
}

/// Reads a text key and writes the value in use straight back.
std::string SyncString(IniFile& ini, const char* section, const char* key, const char* fallback)
{
    // Writing the value back means kivo.ini gains every missing key with its default once
    // LoadSettings saves the file.
    std::string value = ini.GetString(section, key, fallback);
    ini.SetString(section, key, value);
    return value;
}

int SyncInt(IniFile& ini, const char* section, const char* key, int fallback)
{
    const int value = ini.GetInt(section, key, fallback);
    ini.SetInt(section, key, value);
    return value;
}

/// Integers that are flags: anything but 0 and 1 is taken, and written, as 0.
int SyncFlag(IniFile& ini, const char* section, const char* key)
{
    int value = ini.GetInt(section, key, 0);
    // Example: UsePassword=5 is read as 0 and stored back as 0.
    if (value != 0 && value != 1)
        value = 0;
    ini.SetInt(section, key, value);
    return value;
}

void LoadSettings(const std::string& path, Workspace& workspace)
{
    IniFile ini = IniFile::Load(path);
    WorkFolders& folders = workspace.Folders;
    AppSettings& settings = workspace.Settings;
    const PageStyle defaults = PageStyle::Defaults();
    PageStyle& style = settings.Style;

    // The fallback is the input folder DeriveFolders set, so the folders must be derived before
    // this runs.
    folders.InputFolder = SyncString(ini, "PATH", "CheckPath", folders.InputFolder.c_str());
    settings.UsePassword = SyncFlag(ini, "ARCHIV", "UsePassword");
    settings.UseCSV = SyncFlag(ini, "EXPORT", "UseCSV");
    style.BgColor = SyncString(ini, "HTML", "BgColor", defaults.BgColor.c_str());
    style.LinkColor = SyncString(ini, "HTML", "LinkColor", defaults.LinkColor.c_str());
    style.LinkFont = SyncString(ini, "HTML", "LinkFont", defaults.LinkFont.c_str());
    style.LinkSize = SyncInt(ini, "HTML", "LinkSize", defaults.LinkSize);
    style.TextColor = SyncString(ini, "HTML", "TextColor", defaults.TextColor.c_str());
    style.TextFont = SyncString(ini, "HTML", "TextFont", defaults.TextFont.c_str());
    style.TextSize = SyncInt(ini, "HTML", "TextSize", defaults.TextSize);
    style.HeaderColor = SyncString(ini, "HTML", "HeaderColor", defaults.HeaderColor.c_str());
    style.HeaderFontColor = SyncString(ini, "HTML", "HeaderFontColor", defaults.HeaderFontColor.c_str());
    style.HeaderFont = SyncString(ini, "HTML", "HeaderFont", defaults.HeaderFont.c_str());
    style.HeaderSize = SyncInt(ini, "HTML", "HeaderSize", defaults.HeaderSize);
    style.BorderSize = SyncInt(ini, "HTML", "BorderSize", defaults.BorderSize);

    // A single save writes all the synced keys; without it, the write-backs above would stay in
    // memory only.
    ini.Save(path);
}

void CreateFolders(const Workspace& workspace)
{
    const WorkFolders& folders = workspace.Folders;
    for (const std::string* folder : {&folders.InputFolder, &folders.OkFolder, &folders.FehlerFolder,
                                      &folders.ArchiveFolder, &folders.XsltFolder, &folders.InfoFolder}) {
        // Empty paths are skipped; the CRL folder below is created without this test.
        if (!folder->empty())
            CreateFolder(*folder);
    }
    CreateFolder(folders.CrlFolder());
}

// An existing page is kept even if it differs from the built-in copy, and true is returned without
// writing.
bool WriteMissingPage(const std::string& path, std::string_view content)
{
    if (FileExists(path))
        return true;
    return WriteNewFile(path, content);
}

} // namespace

PageStyle PageStyle::Defaults()
{
    PageStyle style;
    style.BgColor = "#ffffff";
    style.LinkColor = "#0000ff";
    style.LinkFont = "Verdana";
    style.LinkSize = 2;
    style.TextColor = "#000000";
    style.TextFont = "Verdana";
    style.TextSize = 2;
    style.HeaderColor = "#0000ff";
    style.HeaderFont = "Verdana";
    style.HeaderFontColor = "#ffffff";
    style.HeaderSize = 3;
    style.BorderSize = 0;
    return style;
}

std::string_view EmbeddedWelcomePage()
{
    return {reinterpret_cast<const char*>(embedded::WelcomePage), embedded::WelcomePageSize};
}

std::string_view EmbeddedAboutPage()
{
    return {reinterpret_cast<const char*>(embedded::AboutPage), embedded::AboutPageSize};
}

bool WriteEmbeddedPages(const WorkFolders& folders)
{
    if (!WriteMissingPage(folders.BaseFolder + "welcome.mht", EmbeddedWelcomePage()))
        return false;
    return WriteMissingPage(folders.BaseFolder + "about.mht", EmbeddedAboutPage());
}

void PrepareWorkspace(Workspace& workspace, const std::string& currentDirectory,
                      const InstallationSettings& installation, UserInterface& ui)
{
    // Folders come first because every later step builds paths from them; ScrambleKey is set
    // before kivo.dnd is read because reading and writing that file use it.
    workspace.Folders = DeriveFolders(currentDirectory);
    workspace.Settings.ScrambleKey = installation.ScrambleKey;
    CompleteInstalledUpdate(workspace.Folders, ui);
    LoadUpdateState(workspace.Folders.BaseFolder + "kivo.dnd", workspace.Settings);
    // Settings are loaded before CreateFolders, so the input folder that gets created is the one
    // kivo.ini names.
    LoadSettings(currentDirectory + "/kivo.ini", workspace);
    CreateFolders(workspace);
    // The result is ignored; a page that could not be written is simply absent.
    WriteEmbeddedPages(workspace.Folders);
}

} // namespace kivo
