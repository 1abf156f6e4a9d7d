/*
 * Walks issuer names upwards through the CA and ROOT stores, loading each matching certificate
 * into the keys manager, as a small state machine that switches between the two stores. `name`
 * holds the name being looked for, `followed` holds every name already taken, and `rootSeen`
 * records whether a self-signed certificate came up in the CA store.
 */
#include "intake/LoadTrustChain.h"

#include <set>

#include "intake/KeysManager.h"
#include "platform/CertificateStore.h"

namespace kivo {

namespace {

constexpr int kRootFound = 0;
constexpr int kNoRoot = 11;

bool Matches(const StoredCertificate& cert, const std::string& name)
{
    // An empty name matches nothing, so a walk whose next issuer name is empty stops there.
    return !name.empty() && cert.subjectName.find(name) != std::string::npos;
}

bool IsSelfSigned(const StoredCertificate& cert)
{
    return !cert.issuerName.empty() && cert.subjectName.find(cert.issuerName) != std::string::npos;
}

enum class Walk { Ca, Root };

} // namespace

int LoadTrustChain(const std::string& issuerName, KeysManager& keys, CertificateStore& store)
{
    std::string name = issuerName;
    bool rootSeen = false;
    // Names already followed: a chain that comes back to one would go round
    // for ever.
    std::set<std::string> followed {name};
    auto follow = [&](const std::string& next) {
        name = next;
        // Returns false for a name already followed; `name` is updated either way.
        return followed.insert(next).second;
    };

    Walk walk = Walk::Ca;
    for (;;) {
        if (walk == Walk::Ca) {
            const auto* ca = store.Certificates(StoreName::CA);
            const StoredCertificate* loaded = nullptr;
            if (ca != nullptr) {
                for (const StoredCertificate& cert : *ca) {
                    // A certificate the store does not accept is passed over like one that does
                    // not match.
                    if (Matches(cert, name) && keys.LoadTrusted(cert.cert.get())) {
                        loaded = &cert;
                        break;
                    }
                }
            }
            if (loaded == nullptr) {
                walk = Walk::Root;
                continue;
            }
            if (IsSelfSigned(*loaded)) {
                rootSeen = true;
                // The root's own issuer name is looked up next in ROOT; whether it repeats is not
                // checked here.
                follow(loaded->issuerName);
                walk = Walk::Root;
                continue;
            }
            if (!follow(loaded->issuerName))
                walk = Walk::Root;
            continue;
        }

        const auto* roots = store.Certificates(StoreName::Root);
        if (roots == nullptr)
            return rootSeen ? kRootFound : kNoRoot;
        for (const StoredCertificate& cert : *roots) {
            if (!Matches(cert, name) || !keys.LoadTrusted(cert.cert.get()))
                continue;
            if (IsSelfSigned(cert))
                return kRootFound;
            if (!follow(cert.issuerName))
                return rootSeen ? kRootFound : kNoRoot;
            walk = Walk::Ca;
            break;
        }
        // No matching root was loaded in this pass, so the walk ends with the answer given by
        // rootSeen.
        if (walk == Walk::Root)
            return rootSeen ? kRootFound : kNoRoot;
    }
}

} // namespace kivo
