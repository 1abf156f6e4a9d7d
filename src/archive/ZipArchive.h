#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// The one component through which all ZIP work goes: archive creation,
// archive viewing and update installation. Archives are named by path, items
// by their index, counted from 0. Deflate; with a non-empty password every
// written item gets the traditional PKWARE encryption, with an empty one none.
//
// Item names inside the program are UTF-8. They are written with the ZIP flag
// that marks UTF-8 names; names read without that flag come from archives made
// on Windows and are read as code page 1252.

/// Result codes of the component. Callers rely on 0 and
/// ZipNeedsPassword; the others only say why something failed.
enum ZipResult : int {
    ZipOk = 0,
    ZipNotOpen = 1,        // no archive, or the handle is of the other kind
    ZipNoSuchItem = 2,     // index out of range
    ZipReadFailed = 3,     // source file or archive data could not be read
    ZipWriteFailed = 4,    // target or archive could not be written
    ZipDamaged = 5,        // the read-back of a written archive did not match
    ZipTargetExists = 6,   // an archive of that name appeared meanwhile
    ZipNeedsPassword = 4096, // encrypted item, and no password or a wrong one
};

/// Handle of one open archive, for reading or for writing. Move-only; a
/// handle that goes away unclosed is closed, and an unclosed archive being
/// written is abandoned (its temporary file removed, nothing published).
class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    struct State;

private:
    friend ZipArchive OpenArchive(const std::string&, std::string_view);
    friend int ItemCount(const ZipArchive&);
    friend std::string GetItem(const ZipArchive&, int);
    friend int ExtractItem(ZipArchive&, int, const std::string&);
    friend ZipArchive CreateArchive(const std::string&, std::string_view);
    friend int AddFile(ZipArchive&, std::string_view, const std::string&);
    friend int CloseArchive(ZipArchive&);
    friend void AbandonArchive(ZipArchive&);

    std::unique_ptr<State> m_state;
};

/// Opens an archive for reading. An archive that cannot be opened gives a
/// handle with no items.
ZipArchive OpenArchive(const std::string& path, std::string_view password = {});

/// The number of items (what `GetItem` answers for index -1 in the classic
/// interface); 0 for a handle that is not open for reading.
int ItemCount(const ZipArchive& archive);

/// The stored name of the item at `index` in UTF-8; empty when out of range.
std::string GetItem(const ZipArchive& archive, int index);

/// Extracts the item at `index` to `targetPath`: ZipOk on success,
/// ZipNeedsPassword when the item is encrypted and the handle has no password
/// or a wrong one. Missing folders on the target path are created; an existing
/// target is replaced by a rename, never written through (a symbolic link
/// there is replaced, not followed). Nothing is left at the target on
/// failure. An item whose name ends in "/" is a folder: it is created.
/// The caller picks `targetPath`; `ItemTargetPath` keeps it inside a folder.
int ExtractItem(ZipArchive& archive, int index, const std::string& targetPath);

/// Starts a new archive at `path`. The items go into a temporary file beside
/// it, which `CloseArchive` publishes. With a non-empty password every item is
/// encrypted. A handle whose temporary file cannot be created still accepts
/// calls; they fail.
ZipArchive CreateArchive(const std::string& path, std::string_view password = {});

/// Adds the file `sourcePath` under exactly `storedName`. ZipOk or a failure
/// code; after a failure the archive can no longer be completed.
int AddFile(ZipArchive& archive, std::string_view storedName, const std::string& sourcePath);

/// Closes a handle of either kind. For an archive being written: completes
/// the file, flushes it to disk, reads it back (every item's name, size and
/// checksum, decrypted with the password) and only then moves it to its path,
/// never replacing an existing file. ZipOk means the archive is complete at
/// its path; any other code means no archive was published and nothing is
/// left behind.
int CloseArchive(ZipArchive& archive);

/// Gives up an archive being written: its temporary file is removed and
/// nothing is published. Closes a reading handle.
void AbandonArchive(ZipArchive& archive);

/// The path at which an item named `storedName` is extracted into `folder`
/// (which ends with "/"), or nothing when the name would leave the folder:
/// empty, absolute, a drive name, or with a "." or ".." part. A backslash
/// counts as a separator, as in archives made on Windows, and becomes "/".
std::optional<std::string> ItemTargetPath(const std::string& folder, std::string_view storedName);

/// The password bytes for archives, from what the user typed (UTF-8): code
/// page 1252, as archives made by the program have always been encrypted, cut
/// to 49 bytes as the prompt's 50-byte buffer did.
std::string ArchivePassword(std::string_view typed);

} // namespace kivo
