/*
 * Runs the curl-based downloader against local loopback servers and the file system, covering
 * HTTP, HTTPS and file URLs, redirects, and failures. The fixture's downloader trusts the loopback
 * server's CA file. Every test holds it to one rule: a failed download leaves the folder as it
 * was, with no partial or extra file.
 */
#include <gtest/gtest.h>

#include "platform/CurlDownloader.h"
#include "platform/FileSystem.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

using test::LoopbackServer;

class DownloaderTest : public ::testing::Test {
protected:
    /// The names in the download folder: a failed download must leave none
    /// (the target included, unless it was there before).
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const FolderEntry& entry : ListFolder(folder.Path(), "*"))
            names.push_back(entry.name);
        return names;
    }

    test::TempFolder folder;
    std::string target = folder.Path() + "list.crl";
    // The CA file lets HTTPS downloads from the loopback server succeed; the downloader built with
    // default options below lacks it and must fail.
    CurlDownloader downloader {CurlDownloader::Options {LoopbackServer::CaFile(), 5, 5, 20}};
};

TEST_F(DownloaderTest, DownloadsOverHttpHttpsAndFile)
{
    LoopbackServer http;
    LoopbackServer https(LoopbackServer::Scheme::Https);
    // The 200000-byte body is compared in full, not just its start.
    const std::string body(200000, 'x');
    http.Serve("/static/advanced.crl", body);
    https.Serve("/html/crl_download.asp?CA=a-sign-Test&ver-03", "A-Trust");

    EXPECT_TRUE(downloader.Download(http.BaseUrl() + "/static/advanced.crl", target));
    EXPECT_EQ(test::ReadFile(target), body);
    EXPECT_TRUE(
        downloader.Download(https.BaseUrl() + "/html/crl_download.asp?CA=a-sign-Test&ver-03", target));
    EXPECT_EQ(test::ReadFile(target), "A-Trust");
    // The query string goes out unchanged, and the server sees exactly one request.
    EXPECT_EQ(https.Requests(), std::vector<std::string> {"/html/crl_download.asp?CA=a-sign-Test&ver-03"});

    const std::string source = folder.Path() + "source.bin";
    test::WriteFile(source, "from a file");
    // A file URL copies the local file to the target.
    EXPECT_TRUE(downloader.Download("file://" + source, target));
    EXPECT_EQ(test::ReadFile(target), "from a file");
}

TEST_F(DownloaderTest, RedirectsAreFollowedWithinReason)
{
    LoopbackServer http;
    http.Serve("/final", "end");
    http.Redirect("/start", http.BaseUrl() + "/final");
    EXPECT_TRUE(downloader.Download(http.BaseUrl() + "/start", target));
    EXPECT_EQ(test::ReadFile(target), "end");

    // A redirect to itself never ends, and a redirect from HTTP to a file URL must not be
    // followed; both downloads must fail.
    http.Redirect("/loop", http.BaseUrl() + "/loop");
    const std::string local = folder.Path() + "secret.txt";
    test::WriteFile(local, "secret");
    http.Redirect("/to-file", "file://" + local);
    // The target is removed first, so the check below shows that neither failed download created
    // it; only the local file remains.
    ASSERT_TRUE(DeleteFile(target));
    EXPECT_FALSE(downloader.Download(http.BaseUrl() + "/loop", target));
    EXPECT_FALSE(downloader.Download(http.BaseUrl() + "/to-file", target));
    EXPECT_EQ(Files(), std::vector<std::string> {"secret.txt"});
}

TEST_F(DownloaderTest, FailuresLeaveNoFile)
{
    LoopbackServer http;
    LoopbackServer https(LoopbackServer::Scheme::Https);
    http.ServeStatus("/error", 500);
    https.Serve("/list", "data");
    LoopbackServer down;
    down.SetDown(true);
    // The default-constructed downloader has no CA file for the loopback server.
    CurlDownloader systemTrust; // trusts only the system's CAs

    struct Case {
        const char* name;
        Downloader& downloader;
        std::string url;
    } cases[] = {
        {"not found", downloader, http.BaseUrl() + "/missing"},
        {"server error", downloader, http.BaseUrl() + "/error"},
        {"server down", downloader, down.BaseUrl() + "/list"},
        {"untrusted TLS certificate", systemTrust, https.BaseUrl() + "/list"},
        {"missing local file", downloader, "file://" + folder.Path() + "missing"},
        {"unknown scheme", downloader, "ftp://127.0.0.1/list"},
    };
    // The folder is checked after every case, so a leftover file fails the case that left it.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.downloader.Download(c.url, target)) << c.name;
        EXPECT_TRUE(Files().empty()) << c.name;
    }

    // A file that was there stays as it was.
    test::WriteFile(target, "old");
    EXPECT_FALSE(downloader.Download(http.BaseUrl() + "/error", target));
    EXPECT_EQ(test::ReadFile(target), "old");
    // The failed download leaves no other file beside the old target.
    EXPECT_EQ(Files(), std::vector<std::string> {"list.crl"});
}

} // namespace
} // namespace kivo
