/*
 * Keeps the CA and ROOT stores as folders of DER files named by their SHA-256, loaded into memory
 * on first use. Open creates the folder and calls Load, which takes names from the "order" file,
 * then unlisted files by age, keeps only files whose content hashes to their name, and decodes
 * them. AddCertificate and AddCrl compare bytes with the loaded copies, write new files through
 * Persist, which also notes them in "order", and append them in memory.
 */
#include "platform/CertificateStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/X509Codec.h"
#include "platform/X509Name.h"

namespace kivo {

namespace {

constexpr std::string_view kCertificateEnding = ".cer";
constexpr std::string_view kCrlEnding = ".crl";
constexpr const char* kOrderFile = "order";

std::size_t Index(StoreName name)
{
    // Any name other than CA maps to the second slot, the one for ROOT.
    return name == StoreName::CA ? 0 : 1;
}

/// True for "<64 lower-case hex digits><ending>", the only names the store writes.
bool IsStoreFileName(std::string_view name, std::string_view ending)
{
    // A name is 64 characters plus the ending, e.g. 68 for ".cer"; upper-case hex digits are
    // rejected.
    if (name.size() != 64 + ending.size() || !name.ends_with(ending))
        return false;
    return std::all_of(name.begin(), name.begin() + 64,
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<StoredCertificate> MakeCertificate(std::string der, std::string fingerprint)
{
    // Decoding and both name strings must succeed; otherwise the file is dropped or the addition
    // refused.
    X509Ptr cert = DecodeCertificate(der);
    if (!cert)
        return std::nullopt;
    auto subject = SubjectNameString(cert.get());
    auto issuer = IssuerNameString(cert.get());
    if (!subject || !issuer)
        return std::nullopt;
    return StoredCertificate {
        std::move(der), std::move(fingerprint), std::move(cert), std::move(*subject), std::move(*issuer)};
}

std::optional<StoredCrl> MakeCrl(std::string der, std::string fingerprint)
{
    X509CrlPtr crl = DecodeCrl(der);
    if (!crl)
        return std::nullopt;
    auto issuer = NameString(X509_CRL_get_issuer(crl.get()));
    if (!issuer)
        return std::nullopt;
    return StoredCrl {std::move(der), std::move(fingerprint), std::move(crl), std::move(*issuer), {}};
}

bool AppendLine(const std::string& path, const std::string& line)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string text = line + "\n";
    // One write of a short line with O_APPEND: another process appending at
    // the same time cannot interleave with it.
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Close runs even after a short write; the result is true only when the full write and the
    // close both succeeded.
    return close(fd) == 0 && ok;
}

} // namespace

std::string_view FolderNameOf(StoreName name)
{
    return name == StoreName::CA ? "CA" : "ROOT";
}

CertificateStore::CertificateStore(std::string folder)
    : m_folder(std::move(folder))
{
    // An empty folder stays empty, and Open then refuses every store.
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

std::string CertificateStore::StoreFolder(StoreName name) const
{
    return m_folder + std::string(FolderNameOf(name)) + "/";
}

bool CertificateStore::Open(StoreName name)
{
    Store& store = m_stores[Index(name)];
    if (store.loaded)
        return true;
    const std::string folder = StoreFolder(name);
    // Checked before anything is created, so an empty base never creates a relative "CA/" or
    // "ROOT/" folder.
    if (m_folder.empty())
        return false;
    std::error_code error;
    // The error is ignored; the directory check below decides whether the store can be used.
    std::filesystem::create_directories(folder, error);
    if (!IsDirectory(folder))
        return false;
    Load(name, store);
    store.loaded = true;
    return true;
}

void CertificateStore::Load(StoreName name, Store& store)
{
    const std::string folder = StoreFolder(name);
    std::vector<std::string> names;
    std::unordered_set<std::string> listed;
    // Accepts only store-shaped names and each name once, so a name repeated in "order" or found
    // again in the folder listing is loaded only once.
    auto take = [&](const std::string& fileName) {
        if ((IsStoreFileName(fileName, kCertificateEnding) || IsStoreFileName(fileName, kCrlEnding))
            && listed.insert(fileName).second)
            names.push_back(fileName);
    };

    std::string order;
    if (ReadWholeFile(folder + kOrderFile, order)) {
        std::size_t start = 0;
        while (start < order.size()) {
            std::size_t end = order.find('\n', start);
            if (end == std::string::npos)
                end = order.size();
            // A trailing line feed ends the loop with start equal to the size; empty lines fail
            // the name check.
            take(order.substr(start, end - start));
            start = end + 1;
        }
    }

    std::vector<std::pair<std::time_t, std::string>> unlisted;
    for (const std::string_view pattern : {"*.cer", "*.crl"}) {
        for (const FolderEntry& entry : ListFolder(folder, pattern)) {
            if (!entry.isDirectory && listed.count(entry.name) == 0)
                unlisted.emplace_back(LastWriteTime(folder + entry.name), entry.name);
        }
    }
    // Sorting the pairs orders unlisted files by modification time, with the file name deciding
    // ties.
    std::sort(unlisted.begin(), unlisted.end());
    for (auto& [time, fileName] : unlisted)
        take(fileName);

    for (const std::string& fileName : names) {
        std::string der;
        if (!ReadWholeFile(folder + fileName, der))
            continue;
        std::string fingerprint = fileName.substr(0, 64);
        // A file that cannot be read, whose hash differs from its name, or that does not decode is
        // skipped.
        if (Sha256Hex(der) != fingerprint)
            continue;
        if (fileName.ends_with(kCertificateEnding)) {
            if (auto cert = MakeCertificate(std::move(der), std::move(fingerprint)))
                store.certificates.push_back(std::move(*cert));
        } else if (auto crl = MakeCrl(std::move(der), std::move(fingerprint))) {
            store.crls.push_back(std::move(*crl));
        }
    }
}

const std::deque<StoredCertificate>* CertificateStore::Certificates(StoreName name)
{
    // Deque elements keep their addresses when more are pushed at the back, so pointers given out
    // here and by Find stay valid across additions.
    return Open(name) ? &m_stores[Index(name)].certificates : nullptr;
}

const std::deque<StoredCrl>* CertificateStore::Crls(StoreName name)
{
    return Open(name) ? &m_stores[Index(name)].crls : nullptr;
}

const StoredCertificate* CertificateStore::Find(StoreName name, std::string_view der)
{
    if (!Open(name))
        return nullptr;
    // A linear comparison of encoded bytes; no hashing is needed to find a duplicate.
    for (const StoredCertificate& known : m_stores[Index(name)].certificates) {
        if (known.der == der)
            return &known;
    }
    return nullptr;
}

bool CertificateStore::Persist(StoreName name, const std::string& fileName, std::string_view der)
{
    const std::string folder = StoreFolder(name);
    if (!WriteFileAtomic(folder + fileName, der))
        return false;
    // A failed note in "order" loses only the position: the file is still
    // found, after the listed ones.
    AppendLine(folder + kOrderFile, fileName);
    return true;
}

CertificateStore::Added CertificateStore::AddCertificate(StoreName name, std::string_view der)
{
    if (!Open(name))
        return Added::Failed;
    // Bytes first: a check adds its signer every time, and hashing costs more
    // than comparing the stored certificates.
    if (Find(name, der) != nullptr)
        return Added::AlreadyThere;
    Store& store = m_stores[Index(name)];
    const std::string fingerprint = Sha256Hex(der);
    auto cert = MakeCertificate(std::string(der), fingerprint);
    // Nothing is written when decoding fails; the file name is the fingerprint plus ".cer", the
    // shape Load accepts.
    if (!cert || !Persist(name, fingerprint + std::string(kCertificateEnding), der))
        return Added::Failed;
    // The memory copy grows only after the file is written, so a failed write leaves both
    // unchanged.
    store.certificates.push_back(std::move(*cert));
    return Added::Now;
}

CertificateStore::Added CertificateStore::AddCrl(StoreName name, std::string_view der)
{
    if (!Open(name))
        return Added::Failed;
    Store& store = m_stores[Index(name)];
    // CRLs have no Find; the same byte comparison is done inline.
    for (const StoredCrl& known : store.crls) {
        if (known.der == der)
            return Added::AlreadyThere;
    }
    const std::string fingerprint = Sha256Hex(der);
    auto crl = MakeCrl(std::string(der), fingerprint);
    if (!crl || !Persist(name, fingerprint + std::string(kCrlEnding), der))
        return Added::Failed;
    store.crls.push_back(std::move(*crl));
    return Added::Now;
}

} // namespace kivo
