#pragma once

#include <string>

namespace kivo {

class CertificateStore;
class KeysManager;

/// Finds the chain of issuers of a certificate in the user's stores and loads
/// every certificate of it into `keys` as trusted. The search starts with the
/// name string `issuerName` and follows issuer names upwards: first through
/// the "CA" store (from its first certificate again after each step), then
/// the "ROOT" store. A certificate matches a name when its subject name string
/// contains the name; it is self-signed when its subject name string contains
/// its issuer name string.
///
/// Returns 0 when a self-signed certificate (a root) of the chain was loaded,
/// 11 (NoRootCertificate) when not. A chain whose names lead back to a name
/// already followed ends there.
int LoadTrustChain(const std::string& issuerName, KeysManager& keys, CertificateStore& store);

} // namespace kivo
