#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "platform/OpenSslHandles.h"

namespace kivo {

/// The two stores of the user's certificate store: "CA" holds intermediate
/// certification authorities, signer certificates and CRLs; "ROOT" holds the
/// trusted roots.
enum class StoreName { CA, Root };

/// The folder name of a store: "CA" or "ROOT".
std::string_view FolderNameOf(StoreName name);

/// A certificate of a store, decoded once when the store is read.
struct StoredCertificate {
    std::string der;
    std::string fingerprint; ///< SHA-256 of `der`, lower-case hex
    X509Ptr cert;
    std::string subjectName; ///< name strings (platform/X509Name.h)
    std::string issuerName;
};

/// A CRL of a store, decoded once when the store is read.
struct StoredCrl {
    std::string der;
    std::string fingerprint;
    X509CrlPtr crl;
    std::string issuerName;
    /// The certificate whose key last verified this CRL in this process, so
    /// that a CRL used for thousands of invoices is verified once.
    mutable X509Ptr verifiedWith;
};

/// The per-user certificate store: a folder with the subfolders "CA" and
/// "ROOT", each holding DER files named by their SHA-256 fingerprint
/// ("<hex>.cer" for certificates, "<hex>.crl" for CRLs) and a file "order"
/// that lists the file names in the order they were added.
///
/// Each store is read once, when it is first used, and kept in memory with
/// its certificates and CRLs decoded: a check of thousands of invoices does
/// not read the folder again. Additions go to the folder at once (so they
/// outlive the program) and to the copy in memory. Additions that another
/// process makes meanwhile are seen from the next start on.
///
/// Enumeration follows the "order" file; files missing from it (copied in by
/// hand, or left by an interrupted addition) follow in order of their
/// modification time. A file whose content does not match its name is
/// skipped. Not thread-safe: one check at a time, as the program runs them.
class CertificateStore {
public:
    explicit CertificateStore(std::string folder);
    CertificateStore(const CertificateStore&) = delete;
    CertificateStore& operator=(const CertificateStore&) = delete;

    /// The store's folder, ending with "/".
    const std::string& Folder() const { return m_folder; }

    /// Opens a store: creates its folder when missing and reads it the first
    /// time. False when the store cannot be opened (no folder, and none can be
    /// made); the store is then tried again at the next call.
    bool Open(StoreName name);

    /// The certificates of a store in the order of their addition; nullptr
    /// when the store cannot be opened.
    const std::deque<StoredCertificate>* Certificates(StoreName name);
    /// The CRLs of a store in the order of their addition; nullptr when the
    /// store cannot be opened.
    const std::deque<StoredCrl>* Crls(StoreName name);

    /// The certificate of a store with exactly these encoded bytes; nullptr
    /// when there is none (or the store cannot be opened).
    const StoredCertificate* Find(StoreName name, std::string_view der);

    enum class Added { Now, AlreadyThere, Failed };
    /// Adds a DER certificate unless one with the same encoded bytes is there
    /// already. Failed when the bytes are no certificate, the store cannot be
    /// opened or the file cannot be written.
    Added AddCertificate(StoreName name, std::string_view der);
    /// Adds a DER CRL unless one with the same encoded bytes is there already.
    Added AddCrl(StoreName name, std::string_view der);

private:
    struct Store {
        bool loaded = false;
        std::deque<StoredCertificate> certificates;
        std::deque<StoredCrl> crls;
    };

    std::string StoreFolder(StoreName name) const;
    void Load(StoreName name, Store& store);
    bool Persist(StoreName name, const std::string& fileName, std::string_view der);

    std::string m_folder;
    std::array<Store, 2> m_stores;
};

} // namespace kivo
