#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// File system helpers. Paths are UTF-8 with "/" as separator; folder paths end
// with "/" and file names are appended directly.

/// The current directory of the process, without a final "/".
std::string CurrentDirectory();

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

/// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

/// When a written file reaches the disk.
enum class Durability {
    Synced,   ///< before the call returns (settings, state, single files)
    Deferred, ///< when the caller syncs the file system (many files of one run)
};

/// Writes `content` to a temporary file beside `path` and renames it over
/// `path`, so a crash leaves either the old or the new file. With Synced the
/// data is flushed to disk before the rename.
bool WriteFileAtomic(const std::string& path, std::string_view content,
                     Durability durability = Durability::Synced);

/// Starts flushing the file system that holds `folder` to disk without
/// waiting for it: the user sees the result at once, the disk catches up
/// within moments.
void SyncFileSystemInBackground(const std::string& folder);

/// Creates `path` with `content` only if no file of that name exists, and
/// only whole; false otherwise or on failure.
bool WriteNewFile(const std::string& path, std::string_view content);

/// Deletes a file; true only when it was there and is gone now.
bool DeleteFile(const std::string& path);

/// Creates one folder level; true when it was created (false when it existed).
bool CreateFolder(const std::string& path);

/// Deletes a folder with everything in it; symbolic links are removed, never followed.
void RemoveFolderTree(const std::string& path);

/// Moves a file without ever replacing an existing one; false when the target
/// exists or the move failed, and the source is then untouched.
bool MoveFileNoReplace(const std::string& from, const std::string& to);

/// Copies a file, replacing the target.
bool CopyFileReplace(const std::string& from, const std::string& to);

/// Last-write time of a file, or 0.
std::time_t LastWriteTime(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isDirectory = false;
};

/// The entries of `folder` whose names match the wildcard `pattern` ("*" and
/// "?", ignoring case, as users from Windows expect), sorted by name (byte
/// order); "." and ".." are left out.
std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view pattern);

/// `path` with its last three characters replaced by `ending`: the names of
/// an invoice's certificate and record files ("xml" -> "cer", "bin").
std::string ReplaceEnding(const std::string& path, std::string_view ending);

/// True when `name` is a plain file name: not empty, no "/", not "." or "..".
bool IsPlainFileName(std::string_view name);

} // namespace kivo
