#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/OpenSslHandles.h"

namespace kivo {

/// Decodes a DER certificate; nothing (an empty handle) unless the bytes are
/// exactly one certificate.
X509Ptr DecodeCertificate(std::string_view der);

/// Decodes a DER certificate revocation list, exactly as DecodeCertificate.
X509CrlPtr DecodeCrl(std::string_view der);

/// The DER bytes of a certificate; empty on failure.
std::string EncodeCertificate(const X509* cert);

/// The SHA-256 fingerprint of encoded bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

/// The certificates in the content of a certificate file: every
/// "CERTIFICATE" block of a PEM file, or the one certificate of a DER file;
/// each as DER. Empty when the content holds no certificate.
std::vector<std::string> CertificatesOfFile(std::string_view content);

} // namespace kivo
