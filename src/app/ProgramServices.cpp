/*
 * Builds the services in member order: the settings load first, the certificate store opens from
 * their CertStore, and only then does the environment bundle both with downloader and clock.
 */
#include "app/ProgramServices.h"

#include "platform/CertificateStore.h"
#include "platform/Downloader.h"
#include "util/Clock.h"

namespace kivo {

ProgramServices::ProgramServices()
    : m_installation(LoadInstallationSettings()),
      m_store(std::make_unique<CertificateStore>(m_installation.CertStore))
{
    m_environment = std::make_unique<VerificationEnvironment>(
        VerificationEnvironment{m_installation, *m_store, NetworkDownloader(), SystemClock()});
}

ProgramServices::~ProgramServices() = default;

} // namespace kivo
