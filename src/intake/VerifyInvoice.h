#pragma once

#include <string>

#include "intake/InvoiceRecord.h"
#include "intake/VerificationResult.h"

namespace kivo {

class CertificateStore;
class Clock;
class Downloader;
struct InstallationSettings;

/// What a check reads from outside: the CRL servers, the per-user certificate
/// store, the downloader and the clock. Tests give their own.
struct VerificationEnvironment {
    const InstallationSettings& installation;
    CertificateStore& store;
    Downloader& downloader;
    const Clock& clock;
};

/// Initialises libxml2 and xmlsec1 once per process; later calls do nothing.
void PrepareSignatureLibraries();

/// Checks one invoice file: ebInterface 2.1 fields, signer certificate (written
/// beside the invoice as "<path>.cer"), trust chain from the certificate store,
/// XML signature, and revocation against the CA's CRL (from the store, from
/// `crlFolder`, or downloaded into it). Fills the verification fields of
/// `record` (not InvoiceNamespace and FileDate, which the caller sets) and
/// returns the result; `record.StatusText` holds its status text.
VerificationResult VerifyInvoice(const std::string& invoicePath, const std::string& crlFolder,
                                 InvoiceRecord& record, const VerificationEnvironment& environment);

} // namespace kivo
