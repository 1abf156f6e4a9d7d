#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "intake/VerifyInvoice.h"
#include "platform/CertificateStore.h"
#include "platform/CurlDownloader.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"
#include "util/Clock.h"
#include "util/InstallationSettings.h"

namespace kivo::test {

/// Everything a check of invoices reads from outside, made for one test:
/// - a certificate store in a temporary folder with the test PKI's roots and
///   CAs installed (no CRLs: call `pki.InstallCrlsInto(*store)` for those);
/// - an HTTPS server playing A-Trust and an HTTP server playing A-CERT, which
///   serve the PKI's current CRLs at the addresses the check asks for, with
///   the installation settings pointing at them;
/// - a downloader that trusts the HTTPS server, a clock standing at the
///   time the sandbox was made, and an empty CRL folder;
/// - `environment`, the VerificationEnvironment of all of these.
///
///     VerificationSandbox sandbox;
///     InvoiceRecord record;
///     WriteFile(sandbox.folder.Path() + "a.xml", sandbox.pki.ValidInvoice());
///     VerifyInvoice(sandbox.folder.Path() + "a.xml", sandbox.crlFolder, record, sandbox.environment);
///
/// `SetOffline(true)` takes both servers down (the Offline case).
struct VerificationSandbox {
    VerificationSandbox();

    void SetOffline(bool offline);
    /// A fresh store object on the same folder, as after a program restart.
    void ReopenStore();

    const TestPki& pki;
    TempFolder folder;
    std::string crlFolder; ///< "<folder>/crl/", exists
    LoopbackServer atrustServer {LoopbackServer::Scheme::Https};
    LoopbackServer acertServer {LoopbackServer::Scheme::Http};
    InstallationSettings installation;
    std::unique_ptr<CertificateStore> store;
    CurlDownloader downloader;
    FixedClock clock {std::time(nullptr)};
    std::unique_ptr<VerificationEnvironment> environment;

private:
    void MakeEnvironment();
};

} // namespace kivo::test
