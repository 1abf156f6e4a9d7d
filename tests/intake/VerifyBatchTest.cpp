// kivo-batch verify and kivo-batch certs, run as the user runs them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "batch/BatchCommands.h"
#include "platform/FileSystem.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"

namespace kivo {
namespace {

using test::Authority;
using test::Signer;
using test::TestPki;

// Points kivo-batch through environment variables at a per-test store, at an HTTPS loopback server
// that serves the A-Trust CRL, and at that server's CA file.
class VerifyBatchTest : public ::testing::Test {
protected:
    VerifyBatchTest()
        : pki(TestPki::Get())
    {
        setenv("KIVO_CERT_STORE", (base.Path() + "store").c_str(), 1);
        setenv("KIVO_ATRUST_CRL_SERVER", atrust.BaseUrl().c_str(), 1);
        setenv("KIVO_TLS_CA_FILE", test::LoopbackServer::CaFile().c_str(), 1);
        // The CRL is served at the path the verify command fetches, and the test later counts
        // exactly one request there.
        atrust.Serve(TestPki::CrlPath(Authority::ATrust), pki.CrlDer(Authority::ATrust));
    }
    // Unsets the variables so later tests in the same process do not see this fixture's store and
    // server.
    ~VerifyBatchTest() override
    {
        for (const char* name : {"KIVO_CERT_STORE", "KIVO_ATRUST_CRL_SERVER", "KIVO_TLS_CA_FILE"})
            unsetenv(name);
    }

    /// Runs a command line in the base folder; returns the exit code and
    /// leaves standard output in `out`.
    int Batch(const std::vector<std::string>& args)
    {
        // Relative invoice names and the run's crl folder resolve inside the base folder.
        test::ScopedCurrentDirectory here(base.Directory());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = RunBatch(args);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return code;
    }

    const TestPki& pki;
    test::TempFolder base;
    test::LoopbackServer atrust {test::LoopbackServer::Scheme::Https};
    std::string out;
    std::string err;
};

TEST_F(VerifyBatchTest, CertsImportsRootsAndCasAndListsThem)
{
    EXPECT_EQ(Batch({"certs", "import-root", pki.CertificateFile(Authority::Root, true)}), 0);
    EXPECT_EQ(out, "hinzugefügt (ROOT): CN=Kivo Test Root, O=Kivo Test, C=AT\n");
    // A certificate already in the store is reported as present rather than added twice, even when
    // it comes from a second file.
    EXPECT_EQ(Batch({"certs", "import-ca", pki.CertificateFile(Authority::ATrust),
                  pki.CertificateFile(Authority::ATrust, true)}),
        0);
    EXPECT_EQ(out,
        "hinzugefügt (CA): CN=a-sign-Test-03, O=A-Trust Test, C=AT\n"
        "bereits vorhanden (CA): CN=a-sign-Test-03, O=A-Trust Test, C=AT\n");

    // A-CERT imported as a root is still added, and the output carries a Hinweis note.
    EXPECT_EQ(Batch({"certs", "import-root", pki.CertificateFile(Authority::ACert)}), 0);
    EXPECT_NE(out.find("Hinweis: CN=A-CERT TEST ADVANCED"), std::string::npos) << out;

    const std::string notACertificate = base.Path() + "notes.txt";
    test::WriteFile(notACertificate, "nothing");
    // Both bad files are reported, and any failure gives exit code 1.
    EXPECT_EQ(Batch({"certs", "import-ca", notACertificate, base.Path() + "missing.cer"}), 1);
    EXPECT_NE(err.find("enthält kein Zertifikat"), std::string::npos) << err;
    EXPECT_NE(err.find("kann nicht gelesen werden"), std::string::npos) << err;

    // The ROOT list holds the test root and A-CERT, and the CA list holds the A-Trust CA; there
    // are no CRLs.
    EXPECT_EQ(Batch({"certs", "list"}), 0);
    EXPECT_EQ(
        out.find("ROOT: 2 Zertifikat(e), 0 Sperrliste(n)\n  CN=Kivo Test Root, O=Kivo Test, C=AT\n"), 0u)
        << out;
    EXPECT_NE(out.find("CA: 1 Zertifikat(e), 0 Sperrliste(n)\n  CN=a-sign-Test-03"), std::string::npos)
        << out;

    // Missing, extra or unknown arguments give exit code 2.
    for (const std::vector<std::string>& usage : {std::vector<std::string> {"certs"},
             {"certs", "import-root"}, {"certs", "list", "x"}, {"certs", "erase"}})
        EXPECT_EQ(Batch(usage), 2);
}

TEST_F(VerifyBatchTest, VerifyPrintsTheResultAndTheRecord)
{
    ASSERT_EQ(Batch({"certs", "import-root", pki.CertificateFile(Authority::Root)}), 0);
    ASSERT_EQ(Batch({"certs", "import-ca", pki.CertificateFile(Authority::ATrust)}), 0);
    test::WriteFile(base.Path() + "gut.xml", pki.ValidInvoice(Signer::ATrust));
    test::WriteFile(base.Path() + "falsch.xml", pki.ModifiedInvoice(Signer::ATrust));

    // Valid gives exit code 0. The output opens with the numeric and named result, then one record
    // field per line.
    EXPECT_EQ(Batch({"verify", "gut.xml"}), 0);
    EXPECT_EQ(out.find("Ergebnis: 1 Valid\nStatusText: gültige Signatur\n"), 0u) << out;
    EXPECT_NE(out.find("\nNetAmount: 100.000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nInputCertificatePath: " + base.Path() + "gut.xml.cer\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nIssuerName: CN=a-sign-Test-03, O=A-Trust Test, C=AT\n"), std::string::npos) << out;
    EXPECT_EQ(atrust.RequestCount(TestPki::CrlPath(Authority::ATrust)), 1);
    EXPECT_FALSE(IsDirectory(base.Path() + "crl")) << "the run's CRL folder goes with it";

    EXPECT_EQ(Batch({"verify", "falsch.xml"}), 1);
    EXPECT_EQ(out.find("Ergebnis: 2 Modified\nStatusText: Die Datei wurde modifiziert\n"), 0u) << out;
    // A missing file is an InternalError with exit code 1.
    EXPECT_EQ(Batch({"verify", base.Path() + "fehlt.xml"}), 1);
    EXPECT_EQ(out.find("Ergebnis: 8 InternalError\n"), 0u) << out;

    EXPECT_EQ(Batch({"verify"}), 2);
    EXPECT_EQ(Batch({"verify", "a.xml", "b.xml"}), 2);
}

} // namespace
} // namespace kivo
