#pragma once

#include <openssl/x509.h>

#include <string>

#include "intake/VerificationResult.h"

namespace kivo {

struct VerificationEnvironment;

/// The certificate whose revocation is tested, with the issuer certificate
/// of its verified chain (whose key must have signed any CRL that is used).
struct RevocationSubject {
    X509* cert = nullptr;
    X509* issuerCert = nullptr;
    std::string issuerName; ///< name string of the certificate's issuer
};

/// Tests the certificate against the CRL of its certification authority: the
/// first CRL of the "CA" store for its issuer while it is current, else the
/// CRL file in `crlFolder` ("acert.crl" for an A-CERT issuer, "atrust.crl"
/// for every other), downloaded from the CA's server when missing. A CRL read
/// from the file is added to the "CA" store.
///
/// A CRL counts only when its issuer name is the certificate's issuer and its
/// signature verifies with the issuer's key. A file that fails this is
/// deleted, so that the next check fetches it anew, and the check ends in
/// `Offline` (`Revoked` for an issuer of neither known CA, whose list cannot
/// be downloaded). An "atrust.crl" of another A-Trust CA is replaced by the
/// list of the right one.
///
/// Returns `Valid` when the serial number is not listed, `Revoked` when it is
/// (or no CRL can be had for an issuer of neither known CA, or the "CA" store
/// cannot be opened), `Offline` when a needed CRL cannot be downloaded,
/// `InternalError` for a store CRL whose next-update time lies outside 1980
/// to 2107, and `SetupFailure` when the CRL file cannot be read.
VerificationResult CheckRevocation(const RevocationSubject& subject, const std::string& crlFolder,
    const VerificationEnvironment& environment);

} // namespace kivo
