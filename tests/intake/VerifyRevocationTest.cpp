// Where the revocation test takes its CRL from: the "CA" store while the list
// is current, else the CRL file, downloaded from the CA's server when missing;
// and which lists it refuses.
#include <gtest/gtest.h>

#include "intake/VerifyInvoice.h"
#include "platform/FileSystem.h"
#include "support/VerificationSandbox.h"

namespace kivo {
namespace {

using test::Authority;
using test::Signer;
using test::TestPki;
using test::VerificationSandbox;

constexpr std::time_t kDay = 24 * 3600;

class VerifyRevocationTest : public ::testing::Test {
protected:
    VerificationResult Check(Signer signer)
    {
        const std::string path = sandbox.folder.Path() + "rechnung.xml";
        test::WriteFile(path, sandbox.pki.ValidInvoice(signer));
        InvoiceRecord record;
        return VerifyInvoice(path, sandbox.crlFolder, record, *sandbox.environment);
    }

    int AtrustRequests(Authority ca) { return sandbox.atrustServer.RequestCount(TestPki::CrlPath(ca)); }
    std::size_t StoreCrls() { return sandbox.store->Crls(StoreName::CA)->size(); }
    std::string CrlFile(const char* name) { return sandbox.crlFolder + name; }

    VerificationSandbox sandbox;
};

TEST_F(VerifyRevocationTest, CurrentStoreCrlIsUsedWithoutDownload)
{
    sandbox.pki.InstallCrlsInto(*sandbox.store);
    sandbox.SetOffline(true);
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Valid);
    EXPECT_EQ(Check(Signer::ATrustRevoked), VerificationResult::Revoked);
    EXPECT_EQ(Check(Signer::ACertRevoked), VerificationResult::Revoked);
    EXPECT_EQ(Check(Signer::Other), VerificationResult::Valid) << "a stored list serves any issuer";
    EXPECT_FALSE(FileExists(CrlFile("atrust.crl")));
}

TEST_F(VerifyRevocationTest, StoreCrlCountsUntilItsNextUpdateHasPassed)
{
    const std::time_t nextUpdate = std::time(nullptr) + kDay;
    sandbox.store->AddCrl(
        StoreName::CA, sandbox.pki.MakeCrl(Authority::ATrust, nextUpdate - 2 * kDay, nextUpdate, {}));
    sandbox.clock.Set(nextUpdate);
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Valid);
    EXPECT_EQ(AtrustRequests(Authority::ATrust), 0) << "a list is current up to its next update";

    // One second later it is out of date: the CA's list is fetched and, being
    // current, goes into the store (so the store now holds both).
    sandbox.clock.Set(nextUpdate + 1);
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Valid);
    EXPECT_EQ(AtrustRequests(Authority::ATrust), 1);
    EXPECT_TRUE(FileExists(CrlFile("atrust.crl")));
    EXPECT_EQ(StoreCrls(), 2u);
}

TEST_F(VerifyRevocationTest, StoreCrlWithNextUpdateBeyond2107IsAnInternalError)
{
    sandbox.store->AddCrl(StoreName::CA,
        sandbox.pki.MakeCrl(Authority::ATrust, std::time(nullptr) - kDay, 4418064000 /* 2110-01-01 */, {}));
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::InternalError);
}

TEST_F(VerifyRevocationTest, CrlFileIsDownloadedOnceThenReusedAndStored)
{
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Valid);
    // The address is the A-Trust form, sent as it is: "...?CA=a-sign-Test&ver-03".
    EXPECT_EQ(
        sandbox.atrustServer.Requests(), std::vector<std::string> {TestPki::CrlPath(Authority::ATrust)});
    EXPECT_EQ(test::ReadFile(CrlFile("atrust.crl")), sandbox.pki.CrlDer(Authority::ATrust));
    EXPECT_EQ(StoreCrls(), 1u);

    // The next program start finds the list in the store; the same run finds
    // the file.
    sandbox.ReopenStore();
    sandbox.SetOffline(true);
    EXPECT_EQ(Check(Signer::ATrustRevoked), VerificationResult::Revoked);
    ASSERT_TRUE(DeleteFile(CrlFile("atrust.crl")));
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Valid);
    EXPECT_EQ(sandbox.atrustServer.Requests().size(), 1u);
}

TEST_F(VerifyRevocationTest, AtrustFileOfAnotherCaIsReplacedByTheRightList)
{
    // The run's first A-Trust check leaves a-sign-Test's list as "atrust.crl".
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Valid);
    // A certificate of a-sign-Other finds that file: it is not its list, so
    // a-sign-Other's list is fetched into the file in its place.
    EXPECT_EQ(Check(Signer::ATrustOther), VerificationResult::Valid);
    EXPECT_EQ(AtrustRequests(Authority::ATrustOther), 1);
    EXPECT_EQ(test::ReadFile(CrlFile("atrust.crl")), sandbox.pki.CrlDer(Authority::ATrustOther));
    // Both lists are in the store now; no further download for either CA.
    sandbox.SetOffline(true);
    EXPECT_EQ(Check(Signer::ATrustRevoked), VerificationResult::Revoked);
    EXPECT_EQ(Check(Signer::ATrustOther), VerificationResult::Valid);
}

TEST_F(VerifyRevocationTest, IssuerOfNeitherCaUsesOnlyItsOwnList)
{
    EXPECT_EQ(Check(Signer::Other), VerificationResult::Revoked);
    EXPECT_TRUE(sandbox.atrustServer.Requests().empty());
    EXPECT_TRUE(sandbox.acertServer.Requests().empty());

    // An "atrust.crl" of an A-Trust CA says nothing about this issuer.
    test::WriteFile(CrlFile("atrust.crl"), sandbox.pki.CrlDer(Authority::ATrust));
    EXPECT_EQ(Check(Signer::Other), VerificationResult::Revoked);
    EXPECT_TRUE(FileExists(CrlFile("atrust.crl"))) << "still good for its own CA";

    // Its own list in that file is used (and stored).
    test::WriteFile(CrlFile("atrust.crl"), sandbox.pki.CrlDer(Authority::Other));
    EXPECT_EQ(Check(Signer::Other), VerificationResult::Valid);
    EXPECT_EQ(StoreCrls(), 1u);
}

TEST_F(VerifyRevocationTest, ListThatItsIssuerDidNotSignIsDeletedAndNotStored)
{
    struct Case {
        const char* name;
        Signer signer;
        Authority server;
        std::string body;
    } cases[] = {
        {"forged A-Trust list", Signer::ATrustRevoked, Authority::ATrust,
            sandbox.pki.MakeForgedCrl(Authority::ATrust)},
        {"forged A-CERT list", Signer::ACertRevoked, Authority::ACert,
            sandbox.pki.MakeForgedCrl(Authority::ACert)},
        {"error page in place of the list", Signer::ATrust, Authority::ATrust,
            "<html>Wartungsarbeiten</html>"},
        {"A-Trust list served for A-CERT", Signer::ACert, Authority::ACert,
            sandbox.pki.CrlDer(Authority::ATrust)},
    };
    for (const Case& c : cases) {
        VerificationSandbox fresh;
        auto& server = c.server == Authority::ACert ? fresh.acertServer : fresh.atrustServer;
        server.Serve(TestPki::CrlPath(c.server), c.body);
        const std::string path = fresh.folder.Path() + "rechnung.xml";
        test::WriteFile(path, fresh.pki.ValidInvoice(c.signer));
        InvoiceRecord record;
        EXPECT_EQ(
            VerifyInvoice(path, fresh.crlFolder, record, *fresh.environment), VerificationResult::Offline)
            << c.name;
        EXPECT_TRUE(ListFolder(fresh.crlFolder, "*").empty()) << c.name;
        EXPECT_TRUE(fresh.store->Crls(StoreName::CA)->empty()) << c.name;

        // The next check fetches the list anew and, now genuine, uses it.
        server.Serve(TestPki::CrlPath(c.server), fresh.pki.CrlDer(c.server));
        const VerificationResult again = VerifyInvoice(path, fresh.crlFolder, record, *fresh.environment);
        EXPECT_TRUE(again == VerificationResult::Valid || again == VerificationResult::Revoked) << c.name;
        EXPECT_EQ(server.RequestCount(TestPki::CrlPath(c.server)), 2) << c.name;
    }
}

TEST_F(VerifyRevocationTest, ForgedListInTheStoreIsPassedOver)
{
    // A list that reached the store folder by other means than the check.
    sandbox.store->AddCrl(StoreName::CA, sandbox.pki.MakeForgedCrl(Authority::ATrust));
    EXPECT_EQ(Check(Signer::ATrustRevoked), VerificationResult::Revoked);
    EXPECT_EQ(AtrustRequests(Authority::ATrust), 1);
}

TEST_F(VerifyRevocationTest, OfflineLeavesNoFileAndTheNextCheckTriesAgain)
{
    sandbox.SetOffline(true);
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Offline);
    EXPECT_EQ(Check(Signer::ACert), VerificationResult::Offline);
    EXPECT_TRUE(ListFolder(sandbox.crlFolder, "*").empty());
    sandbox.SetOffline(false);
    EXPECT_EQ(Check(Signer::ATrust), VerificationResult::Valid);
    EXPECT_EQ(Check(Signer::ACert), VerificationResult::Valid);
    EXPECT_EQ(sandbox.acertServer.Requests(), std::vector<std::string> {"/static/advanced.crl"});
}

} // namespace
} // namespace kivo
