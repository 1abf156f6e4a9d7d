#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace kivo {

// Owning handles of OpenSSL objects: each releases its object with the
// library's own free function, so no path can leak or double-free one.

struct OpenSslDeleter {
    void operator()(X509* p) const { X509_free(p); }
    void operator()(X509_CRL* p) const { X509_CRL_free(p); }
    void operator()(X509_STORE* p) const { X509_STORE_free(p); }
    void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(BIO* p) const { BIO_free_all(p); }
    void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};

using X509Ptr = std::unique_ptr<X509, OpenSslDeleter>;
using X509CrlPtr = std::unique_ptr<X509_CRL, OpenSslDeleter>;
using X509StorePtr = std::unique_ptr<X509_STORE, OpenSslDeleter>;
using X509StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, OpenSslDeleter>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter>;
/// A stack that owns one reference of each certificate in it.
using X509StackPtr = std::unique_ptr<STACK_OF(X509), OpenSslDeleter>;

/// A shared handle of a certificate: one more reference of the same object,
/// freed with the handle.
inline X509Ptr ShareCertificate(X509* cert)
{
    if (cert != nullptr)
        X509_up_ref(cert);
    return X509Ptr(cert);
}

} // namespace kivo
