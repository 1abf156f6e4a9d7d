#pragma once

#include <memory>

#include "intake/VerifyInvoice.h"
#include "util/InstallationSettings.h"

namespace kivo {

/// The outside world of a running program, set up once: installation
/// settings, the user's certificate store, the network downloader and the
/// system clock, bundled as the check's environment. The window and
/// kivo-batch each make one at start.
class ProgramServices {
public:
    ProgramServices();
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    const InstallationSettings& Installation() const { return m_installation; }
    CertificateStore& Store() { return *m_store; }
    const VerificationEnvironment& Verification() const { return *m_environment; }

private:
    InstallationSettings m_installation;
    std::unique_ptr<CertificateStore> m_store;
    std::unique_ptr<VerificationEnvironment> m_environment;
};

} // namespace kivo
