// kivo-batch certs: the user's certificate store, which this platform has no
// manager for. Roots go into "ROOT", issuing CAs into "CA".
#include <cstdio>
#include <string>

#include "batch/BatchContext.h"
#include "platform/CertificateStore.h"
#include "platform/CertificateTime.h"
#include "platform/FileSystem.h"
#include "platform/X509Codec.h"

namespace kivo {

namespace {

// Formats a certificate time as day.month.year without leading zeros, e.g. 5.3.2030; "?" when
// DateOf gives no date.
std::string DateText(const ASN1_TIME* time)
{
    const auto date = DateOf(time);
    if (!date)
        return "?";
    return std::to_string(date->day) + "." + std::to_string(date->month) + "." + std::to_string(date->year);
}

// Reports a store that cannot be opened on standard error and returns false, so callers can return
// its result directly.
bool CannotOpen(const CertificateStore& store)
{
    std::fprintf(stderr, "kivo-batch: Zertifikatsspeicher \"%s\" kann nicht geöffnet werden\n",
        store.Folder().c_str());
    return false;
}

/// Imports every certificate of the files; false when any file failed.
bool Import(CertificateStore& store, StoreName name, const std::vector<std::string>& files)
{
    const std::string storeName(FolderNameOf(name));
    if (!store.Open(name))
        return CannotOpen(store);
    bool ok = true;
    // A file that cannot be read, or that holds no certificate, marks the run as failed, but the
    // remaining files are still processed.
    for (const std::string& file : files) {
        std::string content;
        if (!ReadWholeFile(file, content)) {
            std::fprintf(stderr, "kivo-batch: Datei \"%s\" kann nicht gelesen werden\n", file.c_str());
            ok = false;
            continue;
        }
        const std::vector<std::string> certificates = CertificatesOfFile(content);
        if (certificates.empty()) {
            std::fprintf(
                stderr, "kivo-batch: Datei \"%s\" enthält kein Zertifikat (DER oder PEM)\n", file.c_str());
            ok = false;
        }
        // After each add, the store's list is scanned for an entry with the same DER bytes to get
        // its subject for the message. The last match wins, and the file name stands in when there
        // is no match.
        for (const std::string& der : certificates) {
            const CertificateStore::Added added = store.AddCertificate(name, der);
            const StoredCertificate* stored = nullptr;
            for (const StoredCertificate& c : *store.Certificates(name))
                stored = c.der == der ? &c : stored;
            const std::string subject = stored != nullptr ? stored->subjectName : file;
            switch (added) {
            case CertificateStore::Added::Now:
                std::printf("hinzugefügt (%s): %s\n", storeName.c_str(), subject.c_str());
                break;
            case CertificateStore::Added::AlreadyThere:
                std::printf("bereits vorhanden (%s): %s\n", storeName.c_str(), subject.c_str());
                break;
            // A failed save also skips the self-signed hint for this certificate.
            case CertificateStore::Added::Failed:
                std::fprintf(stderr, "kivo-batch: Zertifikat aus \"%s\" kann nicht gespeichert werden\n",
                    file.c_str());
                ok = false;
                continue;
            }
            // The trust-chain search counts a certificate as self-signed when its
            // subject name contains its issuer name.
            if (name == StoreName::Root && stored != nullptr
                && stored->subjectName.find(stored->issuerName) == std::string::npos)
                std::printf(
                    "Hinweis: %s ist nicht selbst signiert und gilt daher nicht als Stammzertifikat.\n",
                    subject.c_str());
        }
    }
    return ok;
}

bool List(CertificateStore& store)
{
    // Root is listed before CA. If either store cannot be opened, listing stops there with an
    // error, possibly after Root's entries have already been printed.
    for (StoreName name : {StoreName::Root, StoreName::CA}) {
        const auto* certificates = store.Certificates(name);
        const auto* crls = store.Crls(name);
        if (certificates == nullptr || crls == nullptr)
            return CannotOpen(store);
        std::printf("%s: %zu Zertifikat(e), %zu Sperrliste(n)\n", std::string(FolderNameOf(name)).c_str(),
            certificates->size(), crls->size());
        for (const StoredCertificate& c : *certificates) {
            std::printf("  %s\n    Aussteller: %s\n    gültig von %s bis %s\n    SHA-256: %s\n",
                c.subjectName.c_str(), c.issuerName.c_str(),
                DateText(X509_get0_notBefore(c.cert.get())).c_str(),
                DateText(X509_get0_notAfter(c.cert.get())).c_str(), c.fingerprint.c_str());
        }
        for (const StoredCrl& crl : *crls) {
            std::printf("  Sperrliste von %s\n    nächste Aktualisierung %s\n", crl.issuerName.c_str(),
                DateText(X509_CRL_get0_nextUpdate(crl.crl.get())).c_str());
        }
    }
    return true;
}

} // namespace

int CommandCerts(BatchContext& context)
{
    const std::vector<std::string>& args = context.args;
    if (args.empty())
        return UsageError();
    // The store lives in the folder named by the installation settings; args[0] is the subcommand,
    // and the rest are files.
    CertificateStore store(context.installation.CertStore);
    const std::vector<std::string> files(args.begin() + 1, args.end());
    // list takes no files and each import form needs at least one; anything else, including an
    // unknown subcommand, is a usage error.
    if (args[0] == "list" && files.empty())
        return List(store) ? ExitOk : ExitFailed;
    if (args[0] == "import-root" && !files.empty())
        return Import(store, StoreName::Root, files) ? ExitOk : ExitFailed;
    if (args[0] == "import-ca" && !files.empty())
        return Import(store, StoreName::CA, files) ? ExitOk : ExitFailed;
    return UsageError();
}

} // namespace kivo
