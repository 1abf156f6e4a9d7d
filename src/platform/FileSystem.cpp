/*
 * Thin POSIX wrappers for the program's file handling: existence tests, whole-file reads, writes
 * that go to a temporary file beside the target and then rename or link it into place, moves that
 * never replace, and sorted wildcard listings. FileDescriptor and DirCloser close what they hold
 * on every early return. Writes made with Deferred durability rely on a later
 * SyncFileSystemInBackground of their folder to reach the disk.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

namespace kivo {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Owns one descriptor and closes it on destruction unless it was released. release lets a caller
// close it explicitly and check the result of close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// write may take fewer bytes than offered, so the loop goes on from where it stopped. A call
// interrupted by a signal is simply repeated.
bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::string CurrentDirectory()
{
    std::error_code error;
    // On error, current_path gives an empty path, and so an empty result. For example, "/home/u/"
    // becomes "/home/u", and the root "/" becomes empty, so that appending "/" and a name gives no
    // doubled separator.
    std::string path = std::filesystem::current_path(error).string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path == "/" ? std::string() : path;
}

bool FileExists(const std::string& path)
{
    struct stat st{};
    // stat follows symbolic links, and anything that is not a directory counts as a file,
    // including devices and pipes.
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& content)
{
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat st{};
    // Opening a directory read-only succeeds, so directories are refused here. Until this point
    // `content` is left untouched.
    if (fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    content.clear();
    // The size is only a hint: reading goes on until end of file, so a file that grows or reports
    // size 0 is still read whole. A read error returns false with part of the data in `content`.
    content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteFileAtomic(const std::string& path, std::string_view content, Durability durability)
{
    std::string temp = path + ".tmpXXXXXX";
    FileDescriptor fd(mkstemp(temp.data()));
    if (fd.get() < 0)
        return false;
    // mkstemp creates the file readable by its owner only, so the usual 0644 is set before the
    // file gets its real name.
    fchmod(fd.get(), 0644);
    const bool ok = WriteAll(fd.get(), content) && (durability == Durability::Deferred || fsync(fd.get()) == 0);
    // The descriptor is released so that a failing close, which can report a delayed write error,
    // also counts as failure.
    if (close(fd.release()) != 0 || !ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

void SyncFileSystemInBackground(const std::string& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The thread owns the descriptor and closes it after syncfs, which flushes the whole file
    // system holding the folder, not only that folder.
    std::thread([fd] {
        syncfs(fd);
        close(fd);
    }).detach();
}

bool WriteNewFile(const std::string& path, std::string_view content)
{
    // Written beside the target and linked to its name only when complete: a
    // crash never leaves half a page that later starts would keep.
    std::string temp = path + ".tmpXXXXXX";
    FileDescriptor fd(mkstemp(temp.data()));
    if (fd.get() < 0)
        return false;
    fchmod(fd.get(), 0644);
    // link fails when `path` already exists, so an existing file is never replaced. On success the
    // target keeps its one remaining name once the temporary name is removed.
    const bool ok = WriteAll(fd.get(), content) && fsync(fd.get()) == 0 && close(fd.release()) == 0
        && link(temp.c_str(), path.c_str()) == 0;
    unlink(temp.c_str());
    return ok;
}

bool DeleteFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool CreateFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0;
}

void RemoveFolderTree(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

bool MoveFileNoReplace(const std::string& from, const std::string& to)
{
    // EINVAL or ENOSYS means that the file system or kernel lacks the flag. Any other error, such
    // as an existing target, is final.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails when the target
    // exists, which gives the same guarantee.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

bool CopyFileReplace(const std::string& from, const std::string& to)
{
    std::error_code error;
    // The error_code overload reports failure by its result instead of throwing.
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                      error);
}

std::time_t LastWriteTime(const std::string& path)
{
    struct stat st{};
    // A missing or unreadable file gives 0, the same as a file stamped at the epoch.
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mtime;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view pattern)
{
    std::vector<FolderEntry> entries;
    // An empty folder means the current directory. Otherwise entry names are appended directly,
    // since folder paths end with "/".
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return entries;
    const std::string patternText(pattern);
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (fnmatch(patternText.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        // Some file systems report no type, and a link may point to a directory, so those entries
        // are checked with stat, which follows links.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            isDirectory = IsDirectory(folder + entry->d_name);
        entries.push_back({std::string(name), isDirectory});
    }
    // Directory order on Linux is arbitrary; by name, processed invoices (named
    // after their check time) come in the order they were checked.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::string ReplaceEnding(const std::string& path, std::string_view ending)
{
    // For example, "a.xml" with "cer" gives "a.cer". A path shorter than three characters gives
    // the ending alone: "ab" gives "cer".
    return path.substr(0, path.size() < 3 ? 0 : path.size() - 3) + std::string(ending);
}

bool IsPlainFileName(std::string_view name)
{
    // A string_view can hold zero bytes that a C path would silently cut at, so they are refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

} // namespace kivo
