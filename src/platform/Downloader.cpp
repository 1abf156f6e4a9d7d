/*
 * Fetches an address with libcurl into a temporary file beside the target, and renames that file
 * over the target only when the transfer, flush, sync and close all succeeded. Transfer sets up
 * one easy handle per call and streams the body through WriteToFile, while Download owns the
 * temporary file around it. NetworkDownloader builds one shared instance on first use.
 */
#include "platform/Downloader.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/CurlDownloader.h"

namespace kivo {

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr long kMaxRedirects = 5;
// Far above any CRL or update package; it keeps a broken server from filling the disk.
constexpr curl_off_t kMaxFileSize = curl_off_t {512} * 1024 * 1024;

// libcurl treats any return other than size * count as a write error and aborts the transfer, so a
// short write to disk fails the download.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

bool Transfer(const std::string& url, std::FILE* out, const CurlDownloader::Options& options)
{
    static std::once_flag once;
    // libcurl's global setup must run once before any handle is made, and call_once keeps it to
    // one run even when downloads start on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return false;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server must not redirect a download to a local file.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, kMaxFileSize);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Kivo/" KIVO_VERSION);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, out);
    return curl_easy_perform(h) == CURLE_OK;
}

} // namespace

bool CurlDownloader::Download(const std::string& url, const std::string& path)
{
    // mkstemp fills in the Xs and creates the file. Because the file sits in the target's folder,
    // the later rename stays on one file system.
    std::string temp = path + ".partXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    std::unique_ptr<std::FILE, FileCloser> out(fdopen(fd, "wb"));
    if (!out) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = Transfer(url, out.get(), m_options);
    // The sync comes before the rename, so a crash cannot leave a renamed but still empty target.
    ok = std::fflush(out.get()) == 0 && fsync(fileno(out.get())) == 0 && ok;
    // release hands the stream to fclose so its result can be checked and FileCloser does not
    // close it a second time.
    ok = std::fclose(out.release()) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// The static is built on the first call, so the environment variable is read only then, and later
// changes do not reach it.
Downloader& NetworkDownloader()
{
    // KIVO_TLS_CA_FILE replaces the system's CA bundle (a private test or
    // company setup); unset, TLS trusts what the system trusts.
    static CurlDownloader downloader([] {
        CurlDownloader::Options options;
        if (const char* caFile = std::getenv("KIVO_TLS_CA_FILE"); caFile != nullptr)
            options.caFile = caFile;
        return options;
    }());
    return downloader;
}

} // namespace kivo
