#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/OpenSslHandles.h"
#include "support/TempFolder.h"

namespace kivo::test {

/// An Ed25519 key pair made at test time, playing the update publisher.
class PublisherKey {
public:
    PublisherKey();

    /// Path of the public key as a PEM file (what UpdatePublisher names).
    const std::string& PublicKeyPath() const { return m_publicKeyPath; }
    /// The 64 raw bytes of the Ed25519 signature of `content`.
    std::string Sign(const std::string& content) const;

private:
    EvpPkeyPtr m_key;
    TempFolder m_folder;
    std::string m_publicKeyPath;
};

/// The bytes of a ZIP package made with the program's own ZIP component,
/// holding `items` (stored name, content) in this order.
std::string BuildPackage(const std::vector<std::pair<std::string, std::string>>& items);

} // namespace kivo::test
