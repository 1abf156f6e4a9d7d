#pragma once

#include <libxml/tree.h>

#include <ctime>
#include <vector>

#include "platform/OpenSslHandles.h"

namespace kivo {

class KeysManager;

/// What the verification of one XML signature found out.
struct SignatureOutcome {
    /// The verification context could be set up (a library failure if not).
    bool contextReady = false;
    /// The verification ran to its end (no malformed signature, disabled
    /// algorithm or reference, nor a missing key) and found a signing key.
    bool keyFound = false;
    /// Every reference digest and the signature value matched.
    bool succeeded = false;
    /// Every node the check reads lies inside what a reference digested.
    bool coversData = false;
    /// The signing certificate verified against the trusted certificates of
    /// the keys manager (certificates sent along in the signature may serve
    /// as intermediates); X509_V_OK, or OpenSSL's reason why not.
    int chainError = -1;
    /// The certificate whose key verified the signature, and its issuer in the
    /// verified chain (the certificate itself when it is a trusted root).
    X509Ptr signingCert;
    X509Ptr issuerCert;

    /// All of the above: the signature proves the data the check reads.
    bool Verified() const { return keyFound && succeeded && coversData && chainError == 0 && signingCert; }
};

/// Verifies the XML signature `signature` (a ds:Signature element) with
/// xmlsec1 under the program's policy:
/// - the key comes only from an X509Certificate of the signature's key
///   information (never from a KeyValue, a KeyName or a retrieval);
/// - references may only point into the same document, and only these
///   transforms may be used: enveloped signature, the XPath filters and
///   canonical XML 1.0/1.1 and exclusive canonical XML, with or without
///   comments (no XSLT, no Base64, no file or network retrieval);
/// - the signer's certificate must chain, at time `now`, to a trusted root of
///   `keys` (no system CA store, no partial chains);
/// - every node in `readNodes` must be in the node set that a reference
///   canonicalised and digested.
SignatureOutcome CheckSignature(
    xmlNode* signature, const std::vector<xmlNode*>& readNodes, KeysManager& keys, std::time_t now);

} // namespace kivo
