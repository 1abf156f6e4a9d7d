#pragma once

#include <string>
#include <string_view>

namespace kivo {

// A new program file is installed only when it carries the publisher's
// signature: an Ed25519 signature (RFC 8032, "pure" Ed25519 over the whole
// file) stored as the package item "kivo.sig", 64 raw bytes. The publisher's
// key is the installation setting UpdatePublisher, the path of a PEM file
// with the Ed25519 public key ("-----BEGIN PUBLIC KEY-----",
// SubjectPublicKeyInfo); when the setting is empty, the key built into the
// program is used.

/// Length of an Ed25519 signature.
constexpr std::size_t kProgramSignatureSize = 64;

/// The public key built into the program (PEM).
std::string_view BuiltInPublisherKey();

/// The publisher key in force: the PEM text of the file `publisherKeyPath`,
/// or the built-in key when the path is empty. False when the file cannot be
/// read (the built-in key is then NOT used in its place).
bool LoadPublisherKey(const std::string& publisherKeyPath, std::string& pem);

/// True only when `signature` (64 raw bytes) is a valid Ed25519 signature of
/// `content` under the public key `publisherKeyPem`. Any other key type, a
/// damaged key or a signature of another length fails.
bool VerifyProgramSignature(
    std::string_view content, std::string_view signature, std::string_view publisherKeyPem);

/// Reads the program file and its signature file and verifies them against
/// the publisher key in force (see LoadPublisherKey). False when a file or
/// the key cannot be read or the signature does not verify.
bool VerifyProgramFile(
    const std::string& programPath, const std::string& signaturePath, const std::string& publisherKeyPath);

} // namespace kivo
