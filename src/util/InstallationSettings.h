#pragma once

#include <string>

namespace kivo {

/// Settings of the installation that are not in "kivo.ini": compiled-in
/// defaults, each overridable by an environment variable.
///
/// | field             | variable                | default                         |
/// |-------------------|-------------------------|---------------------------------|
/// | ScrambleKey       | KIVO_SCRAMBLE_KEY       | 5817#4kq6                       |
/// | ATrustCrlServer   | KIVO_ATRUST_CRL_SERVER  | https://www.a-trust.at          |
/// | ACertCrlServer    | KIVO_ACERT_CRL_SERVER   | http://www.a-cert.at            |
/// | UpdateServer      | KIVO_UPDATE_SERVER      | https://updates.kivo-software.at|
/// | UpdatePublisher   | KIVO_UPDATE_PUBLISHER   | (the program's built-in key)    |
/// | CertStore         | KIVO_CERT_STORE         | $XDG_DATA_HOME/kivo/certstore,  |
/// |                   |                         | else ~/.local/share/kivo/certstore |
struct InstallationSettings {
    std::string ScrambleKey;
    std::string ATrustCrlServer;
    std::string ACertCrlServer;
    std::string UpdateServer;
    /// Path of the publisher's public key (PEM); empty: the built-in key.
    std::string UpdatePublisher;
    /// Folder of the per-user certificate store; ends with "/".
    std::string CertStore;
};

/// The defaults, overridden by the environment where a variable is set.
InstallationSettings LoadInstallationSettings();

} // namespace kivo
