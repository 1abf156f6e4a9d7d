#pragma once

#include <openssl/x509.h>

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

/// The name string of a distinguished name: its relative distinguished names
/// in the reverse of their encoded order (so "CN=..., O=..., C=AT" for the
/// usual country-first encoding), each as key=value with OpenSSL's short keys,
/// joined by ", " (the values of a multi-valued RDN by " + ", likewise in
/// reverse). Values are UTF-8;
/// characters that would break the form (",", "+", "\"", ...) are escaped with
/// a backslash. Nothing when the name cannot be rendered.
std::optional<std::string> NameString(const X509_NAME* name);

/// The subject and issuer name strings of a certificate.
std::optional<std::string> SubjectNameString(const X509* cert);
std::optional<std::string> IssuerNameString(const X509* cert);

/// The common name of a name string: the text after its first "CN=" up to the
/// next comma or the end, at most 255 characters; empty without "CN=".
std::string CommonNameOf(std::string_view nameString);

} // namespace kivo
