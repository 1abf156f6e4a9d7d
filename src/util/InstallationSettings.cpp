/*
 * Builds the installation settings from built-in defaults. Each one is replaced by its environment
 * variable when that variable is set and not empty. The certificate store folder is given a
 * trailing '/'.
 */
#include "util/InstallationSettings.h"

#include <cstdlib>

namespace kivo {

namespace {

std::string FromEnvironment(const char* name, std::string fallback)
{
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? std::string(value) : fallback;
}

std::string DefaultCertStore()
{
    // XDG_DATA_HOME is used only when it is an absolute path. Otherwise the store goes under HOME,
    // and with no HOME the path starts at the root.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return std::string(data) + "/kivo/certstore/";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/kivo/certstore/";
}

std::string AsFolder(std::string path)
{
    // Only an overriding variable can lack the '/', because the default path always ends with one.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

} // namespace

InstallationSettings LoadInstallationSettings()
{
    InstallationSettings settings;
    settings.ScrambleKey = FromEnvironment("KIVO_SCRAMBLE_KEY", "5817#4kq6");
    settings.ATrustCrlServer = FromEnvironment("KIVO_ATRUST_CRL_SERVER", "https://www.a-trust.at");
    settings.ACertCrlServer = FromEnvironment("KIVO_ACERT_CRL_SERVER", "http://www.a-cert.at");
    settings.UpdateServer = FromEnvironment("KIVO_UPDATE_SERVER", "https://updates.kivo-software.at");
    settings.UpdatePublisher = FromEnvironment("KIVO_UPDATE_PUBLISHER", "");
    settings.CertStore = AsFolder(FromEnvironment("KIVO_CERT_STORE", DefaultCertStore()));
    return settings;
}

} // namespace kivo
