#include "update/InstallUpdate.h"

#include "archive/ZipArchive.h"
#include "platform/Downloader.h"
#include "platform/FileSystem.h"
#include "platform/ProcessStart.h"
#include "update/ProgramSignature.h"

namespace kivo {

namespace {

constexpr const char* kProgramFile = "kivo.upd";
constexpr const char* kSignatureFile = "kivo.sig";
constexpr const char* kScriptFile = "patch.sh";

/// Extracts what can be extracted; a package that cannot be opened has no
/// items, and an item that fails is passed over.
void ExtractPackage(const std::string& packagePath, const std::string& baseFolder)
{
    ZipArchive package = OpenArchive(packagePath);
    const int count = ItemCount(package);
    for (int index = 0; index < count; ++index) {
        const std::string name = GetItem(package, index);
        // Checked for every item, program files included: nothing lands
        // outside the base folder.
        std::optional<std::string> target = ItemTargetPath(baseFolder, name);
        if (!target)
            continue;
        if (IsProgramFileName(name))
            target = baseFolder + kProgramFile;
        ExtractItem(package, index, *target);
    }
    CloseArchive(package);
}

/// Writes the script and starts it; false when either fails, and then no
/// script is left behind: its presence tells the next start that an update
/// was installed.
bool StartPatchScript(const WorkFolders& folders, const UpdateInstallEnvironment& environment)
{
    const std::string script = folders.BaseFolder + kScriptFile;
    if (environment.program.executable.empty() || !WriteFileAtomic(script, PatchScript()))
        return false;
    const std::vector<std::string> arguments = {script, std::to_string(environment.program.processId),
        environment.program.executable, folders.BaseFolder};
    if (!environment.startProcess || !environment.startProcess("/bin/sh", arguments, folders.BaseFolder)) {
        DeleteFile(script);
        return false;
    }
    return true;
}

} // namespace

UpdateInstallEnvironment ProgramInstallEnvironment(
    Downloader& downloader, const std::string& publisherKey, std::function<void()> endProgram)
{
    return UpdateInstallEnvironment {downloader, publisherKey, ThisProgram(),
        [](const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
            return StartDetached(program, arguments, folder);
        },
        std::move(endProgram)};
}

bool IsProgramFileName(std::string_view storedName)
{
    if (storedName.size() < 4)
        return false;
    const std::string_view end = storedName.substr(storedName.size() - 4);
    return end[0] == '.' && (end[1] == 'e' || end[1] == 'E') && (end[2] == 'x' || end[2] == 'X')
        && (end[3] == 'e' || end[3] == 'E');
}

bool InstallUpdate(
    const std::string& address, const WorkFolders& folders, const UpdateInstallEnvironment& environment)
{
    const std::string packagePath = folders.InfoFolder + "update.zip";
    if (!environment.downloader.Download(address, packagePath))
        return false;
    ExtractPackage(packagePath, folders.BaseFolder);

    const std::string programPath = folders.BaseFolder + kProgramFile;
    if (!FileExists(programPath))
        return true; // pages and the like only: the program goes on
    if (!VerifyProgramFile(programPath, folders.BaseFolder + kSignatureFile, environment.publisherKey)) {
        DeleteFile(programPath);
        return false;
    }
    if (!StartPatchScript(folders, environment))
        return false;
    if (environment.endProgram)
        environment.endProgram();
    return true;
}

} // namespace kivo
