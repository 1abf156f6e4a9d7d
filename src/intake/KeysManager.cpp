#include "intake/KeysManager.h"

#include <openssl/err.h>
#include <xmlsec/openssl/app.h>

#include "intake/XmlSecHandles.h"

namespace kivo {

namespace {

xmlSecKeysMngrPtr SharedKeyFinder()
{
    // Made at the first check and kept to the end of the process; a failed
    // set-up is tried again at the next check.
    static XmlSecKeysMngrPtr manager;
    if (!manager) {
        XmlSecKeysMngrPtr created(xmlSecKeysMngrCreate());
        if (created && xmlSecOpenSSLAppDefaultKeysMngrInit(created.get()) == 0)
            manager = std::move(created);
    }
    return manager.get();
}

} // namespace

std::unique_ptr<KeysManager> KeysManager::Create()
{
    xmlSecKeysMngrPtr keyFinder = SharedKeyFinder();
    // X509_STORE_new, unlike xmlsec1's own store, adds no lookup of the
    // system's CA file or folder.
    X509StorePtr trusted(X509_STORE_new());
    if (keyFinder == nullptr || !trusted)
        return nullptr;
    return std::unique_ptr<KeysManager>(new KeysManager(std::move(trusted), keyFinder));
}

bool KeysManager::LoadTrusted(X509* cert)
{
    if (cert == nullptr || X509_STORE_add_cert(m_trusted.get(), cert) != 1) {
        ERR_clear_error();
        return false;
    }
    ++m_trustedCount;
    return true;
}

} // namespace kivo
