#pragma once

#include <memory>

#include <xmlsec/keysmngr.h>

#include "platform/OpenSslHandles.h"

namespace kivo {

/// The keys manager of one check: the certificates trusted for this check and
/// nothing else. Each check makes a new one, so trust never carries over from
/// one invoice to the next.
///
/// xmlsec1 finds the signing key through a process-wide xmlsec1 keys manager
/// that holds no certificate at all (only its key-finding machinery is used,
/// and setting it up costs a read of the system's CA bundle, so it is made
/// once). The signer's certificate is then verified against the certificates
/// loaded here, in an OpenSSL store that has no lookup into the system's CA
/// folders: trust comes only from what LoadTrustChain loads.
class KeysManager {
public:
    /// A new, empty keys manager; nothing when the libraries cannot set one up.
    static std::unique_ptr<KeysManager> Create();

    KeysManager(const KeysManager&) = delete;
    KeysManager& operator=(const KeysManager&) = delete;

    /// Loads a certificate as trusted (the object is shared, not copied).
    bool LoadTrusted(X509* cert);
    /// How many certificates are trusted.
    int TrustedCount() const { return m_trustedCount; }

    /// The store of the trusted certificates.
    X509_STORE* TrustedStore() const { return m_trusted.get(); }
    /// The xmlsec1 keys manager through which signing keys are found.
    xmlSecKeysMngrPtr KeyFinder() const { return m_keyFinder; }

private:
    KeysManager(X509StorePtr trusted, xmlSecKeysMngrPtr keyFinder)
        : m_trusted(std::move(trusted))
        , m_keyFinder(keyFinder)
    {
    }

    X509StorePtr m_trusted;
    xmlSecKeysMngrPtr m_keyFinder;
    int m_trustedCount = 0;
};

} // namespace kivo
