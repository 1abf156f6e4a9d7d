#include "archive/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "archive/ZipItemData.h"
#include "platform/FileSystem.h"
#include "util/Clock.h"
#include "util/Cp1252.h"

namespace kivo {

namespace {

// General purpose flag bits of an item.
constexpr uLong kFlagEncrypted = 0x0001;
constexpr uLong kFlagDataDescriptor = 0x0008;
constexpr uLong kFlagUtf8Name = 0x0800;
// "Version made by": MS-DOS attributes, ZIP 2.0, as archives from Windows have.
constexpr uLong kVersionMadeBy = 20;
constexpr uLong kArchiveAttribute = 0x20;
constexpr std::size_t kMaxNameLength = 65535;
constexpr std::size_t kChunk = 65536;

struct UnzCloser {
    void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};
struct ZipWriterCloser {
    // Reached only for an archive that is given up; CloseArchive completes one
    // by zipClose with its result checked.
    void operator()(void* file) const { zipClose(static_cast<zipFile>(file), nullptr); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;
using ZipWriterHandle = std::unique_ptr<void, ZipWriterCloser>;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    /// Closes and tells whether the close succeeded (the last write error shows here).
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

struct ItemInfo {
    std::string name;
    uLong flag = 0;
    uLong crc = 0;
    uLong dosDate = 0;
    ZPOS64_T size = 0;
    unz64_file_pos position{};
};

struct WrittenItem {
    std::string name;
    uLong crc = 0;
    ZPOS64_T size = 0;
};

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string ParentFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Creates the missing folders of `folder` (ending with "/"), one level at a
/// time; an existing part must be a folder.
bool CreateFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!CreateFolder(part) && !IsDirectory(part))
            return false;
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    FileDescriptor fd(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        fsync(fd.Get());
}

// minizip writes through these file functions; the opaque value is the stream
// of the temporary file that CreateArchive made exclusively, so minizip never
// opens (and never truncates) a file by name.
voidpf ZCALLBACK OpenPreparedStream(voidpf opaque, const void*, int)
{
    return opaque;
}

} // namespace

struct ZipArchive::State {
    enum class Kind { Reading, Writing };
    Kind kind = Kind::Reading;
    std::string password;

    // Reading.
    UnzHandle reader;
    std::vector<ItemInfo> items;

    // Writing.
    ZipWriterHandle writer;
    std::string path;
    std::string tempPath;
    FileDescriptor syncFd; // a second descriptor of the temporary file, for fsync
    std::vector<WrittenItem> written;
    bool failed = false;
};

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive()
{
    AbandonArchive(*this);
}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept
{
    if (this != &other) {
        AbandonArchive(*this);
        m_state = std::move(other.m_state);
    }
    return *this;
}

namespace {

std::string ItemName(const char* raw, std::size_t size, uLong flag)
{
    const std::string_view name(raw, size);
    return (flag & kFlagUtf8Name) ? std::string(name) : Cp1252ToUtf8(name);
}

/// Reads the item at `index` and hands its data to `sink` in pieces; checks
/// the size and checksum at the end. For an encrypted item a header that does
/// not decrypt to its check byte, and any damage behind it, mean a wrong
/// password.
int ReadItem(ZipArchive::State& state, int index, const ItemDataSink& sink)
{
    if (state.kind != ZipArchive::State::Kind::Reading || !state.reader)
        return ZipNotOpen;
    if (index < 0 || static_cast<std::size_t>(index) >= state.items.size())
        return ZipNoSuchItem;
    ItemInfo& item = state.items[static_cast<std::size_t>(index)];
    const bool encrypted = (item.flag & kFlagEncrypted) != 0;
    if (encrypted && state.password.empty())
        return ZipNeedsPassword;
    unzFile file = state.reader.get();
    if (unzGoToFilePos64(file, &item.position) != UNZ_OK)
        return ZipReadFailed;
    int method = 0;
    int level = 0;
    // Raw: the library hands over the data as stored; ItemDataDecoder
    // decrypts and inflates it.
    if (unzOpenCurrentFile2(file, &method, &level, 1) != UNZ_OK)
        return ZipReadFailed;

    // With a data descriptor the checksum is not known when the header is
    // written, and the check byte is the high byte of the modification time.
    const std::uint8_t checkByte = static_cast<std::uint8_t>(
        (item.flag & kFlagDataDescriptor) ? (item.dosDate >> 8) & 0xff : (item.crc >> 24) & 0xff);
    ItemDataDecoder decoder(method, encrypted, state.password, checkByte);
    const int damaged = encrypted ? ZipNeedsPassword : ZipDamaged;
    std::vector<char> buffer(kChunk);
    int result = ZipOk;
    for (;;) {
        const int got = unzReadCurrentFile(file, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got == 0)
            break;
        if (got < 0) {
            result = ZipReadFailed;
            break;
        }
        const ItemDataDecoder::Status status = decoder.Feed(buffer.data(), static_cast<std::size_t>(got), sink);
        if (status == ItemDataDecoder::Status::Ok && decoder.Size() <= item.size)
            continue;
        result = status == ItemDataDecoder::Status::SinkFailed ? ZipWriteFailed
            : status == ItemDataDecoder::Status::Unsupported   ? ZipDamaged
                                                               : damaged;
        break;
    }
    unzCloseCurrentFile(file);
    if (result != ZipOk)
        return result;
    if (decoder.Finish() != ItemDataDecoder::Status::Ok || decoder.Size() != item.size
        || decoder.Crc() != item.crc)
        return damaged;
    return ZipOk;
}

std::unique_ptr<ZipArchive::State> OpenReader(const std::string& path, std::string_view password)
{
    auto state = std::make_unique<ZipArchive::State>();
    state->password = password;
    state->reader.reset(unzOpen64(path.c_str()));
    if (!state->reader)
        return state;
    unzFile file = state->reader.get();
    std::vector<char> name(kMaxNameLength + 1);
    for (int rc = unzGoToFirstFile(file); rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(file, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                    nullptr, 0)
            != UNZ_OK)
            break;
        ItemInfo item;
        item.name = ItemName(name.data(), info.size_filename, info.flag);
        item.flag = info.flag;
        item.crc = info.crc;
        item.dosDate = info.dosDate;
        item.size = info.uncompressed_size;
        if (unzGetFilePos64(file, &item.position) != UNZ_OK)
            break;
        state->items.push_back(std::move(item));
    }
    return state;
}

/// Reads the finished temporary file back as any reader would: the same items
/// in the same order, each encrypted exactly when there is a password, each
/// decompressing to the size and checksum it was written with.
bool ReadBackMatches(const ZipArchive::State& written)
{
    const std::unique_ptr<ZipArchive::State> reader = OpenReader(written.tempPath, written.password);
    if (!reader->reader || reader->items.size() != written.written.size())
        return false;
    const bool encrypted = !written.password.empty();
    for (std::size_t i = 0; i < written.written.size(); ++i) {
        const WrittenItem& expected = written.written[i];
        const ItemInfo& item = reader->items[i];
        if (item.name != expected.name || item.size != expected.size || item.crc != expected.crc
            || ((item.flag & kFlagEncrypted) != 0) != encrypted)
            return false;
        // ReadItem checks the decoded data against the size and checksum.
        if (ReadItem(*reader, static_cast<int>(i), [](const char*, std::size_t) { return true; }) != ZipOk)
            return false;
    }
    return true;
}

} // namespace

ZipArchive OpenArchive(const std::string& path, std::string_view password)
{
    ZipArchive archive;
    archive.m_state = OpenReader(path, password);
    return archive;
}

int ItemCount(const ZipArchive& archive)
{
    const ZipArchive::State* state = archive.m_state.get();
    if (!state || state->kind != ZipArchive::State::Kind::Reading)
        return 0;
    return static_cast<int>(std::min<std::size_t>(state->items.size(), INT_MAX));
}

std::string GetItem(const ZipArchive& archive, int index)
{
    if (index < 0 || index >= ItemCount(archive))
        return {};
    return archive.m_state->items[static_cast<std::size_t>(index)].name;
}

int ExtractItem(ZipArchive& archive, int index, const std::string& targetPath)
{
    if (!archive.m_state)
        return ZipNotOpen;
    ZipArchive::State& state = *archive.m_state;
    if (index < 0 || index >= ItemCount(archive))
        return state.reader ? ZipNoSuchItem : ZipNotOpen;
    const std::string folder = ParentFolder(targetPath);
    if (!folder.empty() && !CreateFolders(folder))
        return ZipWriteFailed;
    const std::string& name = state.items[static_cast<std::size_t>(index)].name;
    if (!name.empty() && name.back() == '/')
        return CreateFolders(targetPath.back() == '/' ? targetPath : targetPath + "/") ? ZipOk
                                                                                         : ZipWriteFailed;

    // Into a temporary file first: a failed or wrongly decrypted item leaves
    // nothing at the target, and the rename replaces whatever is there without
    // writing through it.
    std::string temp = (folder.empty() ? std::string("./") : folder) + ".kivo-extract-XXXXXX";
    FileDescriptor fd(mkstemp(temp.data()));
    if (fd.Get() < 0)
        return ZipWriteFailed;
    fchmod(fd.Get(), 0644);
    int result = ReadItem(state, index, [&fd](const char* data, std::size_t size) {
        return WriteAll(fd.Get(), data, size);
    });
    if (!fd.Close() && result == ZipOk)
        result = ZipWriteFailed;
    if (result == ZipOk && rename(temp.c_str(), targetPath.c_str()) != 0)
        result = ZipWriteFailed;
    if (result != ZipOk)
        unlink(temp.c_str());
    return result;
}

ZipArchive CreateArchive(const std::string& path, std::string_view password)
{
    ZipArchive archive;
    archive.m_state = std::make_unique<ZipArchive::State>();
    ZipArchive::State& state = *archive.m_state;
    state.kind = ZipArchive::State::Kind::Writing;
    state.password = password;
    state.path = path;
    // The temporary name does not end in ".zip", so an unfinished archive is
    // never listed or opened as one.
    std::string temp = path + ".tmpXXXXXX";
    FileDescriptor fd(mkstemp(temp.data()));
    if (fd.Get() < 0) {
        state.failed = true;
        return archive;
    }
    state.tempPath = temp;
    fchmod(fd.Get(), 0644);
    state.syncFd.Reset(dup(fd.Get()));
    std::FILE* stream = state.syncFd.Get() >= 0 ? fdopen(fd.Get(), "w+b") : nullptr;
    if (!stream) {
        state.failed = true;
        return archive;
    }
    fd.Release(); // the stream owns the descriptor now

    zlib_filefunc64_def functions{};
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = OpenPreparedStream;
    functions.opaque = stream;
    state.writer.reset(zipOpen2_64(temp.c_str(), APPEND_STATUS_CREATE, nullptr, &functions));
    if (!state.writer) {
        std::fclose(stream);
        state.failed = true;
    }
    return archive;
}

int AddFile(ZipArchive& archive, std::string_view storedName, const std::string& sourcePath)
{
    ZipArchive::State* state = archive.m_state.get();
    if (!state || state->kind != ZipArchive::State::Kind::Writing || !state->writer)
        return ZipNotOpen;
    if (state->failed)
        return ZipWriteFailed;
    // Any failure spoils the whole archive: the caller keeps every file then.
    state->failed = true;
    if (storedName.empty() || storedName.size() > kMaxNameLength
        || storedName.find('\0') != std::string_view::npos)
        return ZipWriteFailed;
    std::string content;
    if (!ReadWholeFile(sourcePath, content))
        return ZipReadFailed;

    zip_fileinfo info{};
    const DateTime modified = ToLocalTime(LastWriteTime(sourcePath));
    info.tmz_date.tm_sec = static_cast<uInt>(modified.second);
    info.tmz_date.tm_min = static_cast<uInt>(modified.minute);
    info.tmz_date.tm_hour = static_cast<uInt>(modified.hour);
    info.tmz_date.tm_mday = static_cast<uInt>(modified.day);
    info.tmz_date.tm_mon = static_cast<uInt>(modified.month - 1);
    info.tmz_date.tm_year = static_cast<uInt>(modified.year);
    info.external_fa = kArchiveAttribute;

    const uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size());
    std::string data;
    if (!EncodeItemData(content, state->password, static_cast<std::uint32_t>(crc), data))
        return ZipWriteFailed;

    const std::string name(storedName);
    zipFile file = state->writer.get();
    const bool zip64 = content.size() >= 0xffffffffu || data.size() >= 0xffffffffu;
    const uLong flag = kFlagUtf8Name | (state->password.empty() ? 0 : kFlagEncrypted);
    // Raw: the data is already deflated and encrypted; the library writes the
    // headers with the flag, sizes and checksum given here.
    if (zipOpenNewFileInZip4_64(file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                kVersionMadeBy, flag, zip64 ? 1 : 0)
        != ZIP_OK)
        return ZipWriteFailed;
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        const std::size_t size = std::min(kChunk, data.size() - at);
        if (zipWriteInFileInZip(file, data.data() + at, static_cast<unsigned>(size)) != ZIP_OK)
            return ZipWriteFailed;
    }
    if (zipCloseFileInZipRaw64(file, content.size(), crc) != ZIP_OK)
        return ZipWriteFailed;
    state->written.push_back({name, crc, content.size()});
    state->failed = false;
    return ZipOk;
}

int CloseArchive(ZipArchive& archive)
{
    std::unique_ptr<ZipArchive::State> state = std::move(archive.m_state);
    if (!state)
        return ZipNotOpen;
    if (state->kind == ZipArchive::State::Kind::Reading)
        return state->reader ? ZipOk : ZipNotOpen;

    int result = state->failed || !state->writer ? ZipWriteFailed : ZipOk;
    if (state->writer) {
        // zipClose writes the central directory and closes the stream; a
        // failed final flush shows in its result.
        if (zipClose(static_cast<zipFile>(state->writer.release()), nullptr) != ZIP_OK)
            result = ZipWriteFailed;
    }
    if (result == ZipOk && (fsync(state->syncFd.Get()) != 0 || !state->syncFd.Close()))
        result = ZipWriteFailed;
    if (result == ZipOk && !ReadBackMatches(*state))
        result = ZipDamaged;
    if (result == ZipOk && !MoveFileNoReplace(state->tempPath, state->path))
        result = FileExists(state->path) || IsDirectory(state->path) ? ZipTargetExists : ZipWriteFailed;
    if (result != ZipOk) {
        if (!state->tempPath.empty())
            unlink(state->tempPath.c_str());
        return result;
    }
    SyncFolder(ParentFolder(state->path));
    return ZipOk;
}

void AbandonArchive(ZipArchive& archive)
{
    std::unique_ptr<ZipArchive::State> state = std::move(archive.m_state);
    if (!state || state->kind == ZipArchive::State::Kind::Reading)
        return;
    state->writer.reset();
    if (!state->tempPath.empty())
        unlink(state->tempPath.c_str());
}

std::optional<std::string> ItemTargetPath(const std::string& folder, std::string_view storedName)
{
    std::string name(storedName);
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':')
        return std::nullopt; // "C:..." names a drive on Windows
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        start = end + 1;
    }
    return folder + name;
}

std::string ArchivePassword(std::string_view typed)
{
    constexpr std::size_t kMaxPasswordBytes = 49;
    std::string password = Utf8ToCp1252(typed);
    if (password.size() > kMaxPasswordBytes)
        password.resize(kMaxPasswordBytes);
    return password;
}

} // namespace kivo
