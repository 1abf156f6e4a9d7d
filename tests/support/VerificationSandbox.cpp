/*
 * Builds the per-test verification setup. The constructor points the installation settings' two
 * CRL servers and the store folder at the sandbox's own loopback servers and temporary folder,
 * serves the PKI's current CRLs there, opens the store with roots and CAs installed, and then
 * wraps everything in an environment. MakeEnvironment must follow every replacement of store,
 * because the environment is built from *store.
 */
#include "support/VerificationSandbox.h"

#include "platform/FileSystem.h"

namespace kivo::test {

VerificationSandbox::VerificationSandbox()
    : pki(TestPki::Get())
    , crlFolder(folder.Path() + "crl/")
    , installation(LoadInstallationSettings())
    , downloader(CurlDownloader::Options {LoopbackServer::CaFile(), 5, 10, 30})
{
    CreateFolder(crlFolder);
    installation.ATrustCrlServer = atrustServer.BaseUrl();
    installation.ACertCrlServer = acertServer.BaseUrl();
    installation.CertStore = folder.Path() + "store/";
    for (Authority ca : {Authority::ATrust, Authority::ATrustOther})
        atrustServer.Serve(TestPki::CrlPath(ca), pki.CrlDer(ca));
    acertServer.Serve(TestPki::CrlPath(Authority::ACert), pki.CrlDer(Authority::ACert));
    store = std::make_unique<CertificateStore>(installation.CertStore);
    pki.InstallInto(*store);
    MakeEnvironment();
}

void VerificationSandbox::SetOffline(bool offline)
{
    atrustServer.SetDown(offline);
    acertServer.SetDown(offline);
}

void VerificationSandbox::ReopenStore()
{
    store = std::make_unique<CertificateStore>(installation.CertStore);
    MakeEnvironment();
}

void VerificationSandbox::MakeEnvironment()
{
    environment = std::make_unique<VerificationEnvironment>(
        VerificationEnvironment {installation, *store, downloader, clock});
}

} // namespace kivo::test
