// kivo-make-demo FOLDER: prepares a demo installation of Kivo in FOLDER, made
// from the test PKI, so that "Prüfen" works on a fresh machine without network:
//   FOLDER/base/In/        sample invoices: valid, changed after signing,
//                          revoked, unsigned, and one of an A-CERT style CA
//   FOLDER/certstore/      the demo root ("ROOT") and issuing CAs ("CA")
//   FOLDER/crl-server/     the CAs' revocation lists at the servers' paths
//   FOLDER/kivo-demo.env   the settings that point Kivo at these (sh syntax)
#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"

using kivo::test::Authority;
using kivo::test::Signer;

namespace {

bool Write(const std::string& path, const std::string& content)
{
    if (kivo::WriteFileAtomic(path, content))
        return true;
    std::fprintf(stderr, "kivo-make-demo: %s kann nicht geschrieben werden\n", path.c_str());
    return false;
}

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] != '/') {
        std::fprintf(stderr, "Aufruf: kivo-make-demo ABSOLUTER-ORDNER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    const kivo::test::TestPki& pki = kivo::test::TestPki::Get();

    for (const char* sub : {"", "base/", "base/In/", "crl-server/", "crl-server/static/", "crl-server/html/"})
        kivo::CreateFolder(folder + sub);
    pki.FillStoreFolder(folder + "certstore/");

    const std::string in = folder + "base/In/";
    kivo::test::InvoiceData second;
    second.InvoiceNumber = "2024-0816";
    second.BillerName = "Holzbau Huber & Söhne KG";
    second.TotalGrossAmount = "1.234,50";
    second.VatAmounts = {"205.75"};
    kivo::test::InvoiceData third;
    third.InvoiceNumber = "AC-17";
    third.BillerName = "Büro Maier OG";
    third.TotalGrossAmount = "59.90";
    third.VatAmounts = {"9.98"};
    const bool ok = Write(in + "Rechnung_gueltig.xml", pki.ValidInvoice(Signer::ATrust))
        && Write(in + "Rechnung_Huber.xml", pki.ValidInvoice(Signer::ATrust, second))
        && Write(in + "Rechnung_A-CERT.xml", pki.ValidInvoice(Signer::ACert, third))
        && Write(in + "Rechnung_veraendert.xml", pki.ModifiedInvoice(Signer::ATrust))
        && Write(in + "Rechnung_widerrufen.xml", pki.ValidInvoice(Signer::ATrustRevoked))
        && Write(in + "Rechnung_unsigniert.xml", kivo::test::UnsignedInvoice())
        // The A-Trust download address carries its CA in the query, which a
        // file:// address ignores: the one demo A-Trust CA's list is there.
        && Write(folder + "crl-server/html/crl_download.asp", pki.CrlDer(Authority::ATrust))
        && Write(folder + "crl-server/static/advanced.crl", pki.CrlDer(Authority::ACert))
        && Write(folder + "kivo-demo.env",
                 "KIVO_CERT_STORE=" + ShellQuoted(folder + "certstore/") + "\n"
                 "KIVO_ATRUST_CRL_SERVER=" + ShellQuoted("file://" + folder + "crl-server") + "\n"
                 "KIVO_ACERT_CRL_SERVER=" + ShellQuoted("file://" + folder + "crl-server") + "\n"
                 // The demo asks no update server: a closed local port answers at once.
                 "KIVO_UPDATE_SERVER='http://127.0.0.1:9'\n"
                 "export KIVO_CERT_STORE KIVO_ATRUST_CRL_SERVER KIVO_ACERT_CRL_SERVER KIVO_UPDATE_SERVER\n");
    if (!ok)
        return 1;
    std::printf("Demo angelegt: %s\n", folder.c_str());
    return 0;
}
