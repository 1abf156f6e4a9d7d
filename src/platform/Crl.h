#pragma once

#include <openssl/x509.h>

namespace kivo {

/// True when `issuer` issued the CRL: its subject is the CRL's issuer name and
/// the CRL's signature verifies with its public key. A CRL is used for a
/// revocation test only after this holds.
bool CrlIssuedBy(const X509_CRL* crl, const X509* issuer);

/// The revocation test of one certificate against one CRL: true when the
/// certificate's serial number is not listed in the CRL, false when it is.
bool SerialNotListed(X509_CRL* crl, const X509* cert);

} // namespace kivo
