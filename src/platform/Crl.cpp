#include "platform/Crl.h"

#include <openssl/err.h>

namespace kivo {

bool CrlIssuedBy(const X509_CRL* crl, const X509* issuer)
{
    if (crl == nullptr || issuer == nullptr)
        return false;
    if (X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_subject_name(issuer)) != 0)
        return false;
    EVP_PKEY* key = X509_get0_pubkey(issuer);
    const bool verified = key != nullptr && X509_CRL_verify(const_cast<X509_CRL*>(crl), key) == 1;
    ERR_clear_error();
    return verified;
}

bool SerialNotListed(X509_CRL* crl, const X509* cert)
{
    X509_REVOKED* entry = nullptr;
    // 2 means listed only to be taken off a base list (delta CRLs): not revoked.
    const int listed = X509_CRL_get0_by_serial(crl, &entry, X509_get0_serialNumber(cert));
    return listed != 1;
}

} // namespace kivo
