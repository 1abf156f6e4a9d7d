// PrepareSignatureLibraries (declared in intake/VerifyInvoice.h).
// xmlsec/xmlsec.h defines the types the other xmlsec1 headers use.
#include <xmlsec/xmlsec.h>

#include <libxml/parser.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "intake/VerifyInvoice.h"

namespace kivo {

namespace {

// xmlsec1 reports every failed check on standard error. The program reports
// results through VerificationResult, so the lines are only noise for the
// user; KIVO_XMLSEC_ERRORS=1 keeps them for a developer.
void QuietErrors(const char*, int, const char*, const char*, const char*, int, const char*) { }

} // namespace

void PrepareSignatureLibraries()
{
    // Set-up runs once per process: repeating it at every check leaks and
    // costs time, and its outcome does not change.
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0)
            return;
        // 1.2.9 is the oldest ABI the program was built for; "compatible"
        // accepts any later 1.2.x.
        if (xmlSecCheckVersionExt(1, 2, 9, xmlSecCheckVersionABICompatible) != 1)
            return;
        // No configuration folder: xmlsec1 1.2.37 takes an empty name for a
        // folder of trusted certificates, and every keys manager set-up then
        // fails on it.
        if (xmlSecOpenSSLAppInit(nullptr) < 0)
            return;
        if (xmlSecOpenSSLInit() < 0)
            return;
        const char* debug = std::getenv("KIVO_XMLSEC_ERRORS");
        if (debug == nullptr || std::string_view(debug) != "1")
            xmlSecErrorsSetCallback(QuietErrors);
    });
}

} // namespace kivo
