#include "archive/EndOfProgram.h"

#include <filesystem>

#include "archive/ViewArchive.h"
#include "platform/FileSystem.h"

namespace kivo {

namespace {

/// Deletes the files of `folder`, then the folder when it is empty. Subfolders
/// are left alone: the program never makes any there.
void DeleteFilesAndFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    for (const FolderEntry& entry : ListFolder(folder, "*")) {
        if (!entry.isDirectory)
            DeleteFile(folder + entry.name);
    }
    std::error_code error;
    std::filesystem::remove(folder, error);
}

} // namespace

void CleanUpAtExit(const WorkFolders& folders)
{
    if (folders.BaseFolder.empty())
        return;
    DeleteFilesAndFolder(folders.PreviewFolder());
    ClearArchivePreview(folders);
    DeleteFilesAndFolder(folders.CrlFolder());
}

} // namespace kivo
