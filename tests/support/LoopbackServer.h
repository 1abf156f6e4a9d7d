#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo::test {

/// A real HTTP or HTTPS server on 127.0.0.1 with a port of its own, running
/// on its own thread from construction to destruction. It answers registered
/// request targets (path and query exactly as sent, for example
/// "/html/crl_download.asp?CA=a-sign-Test&ver-03") and 404 for all others,
/// one connection at a time, and records every request target in order.
///
/// HTTPS uses a certificate for 127.0.0.1 made at test time; a downloader
/// trusts it through CaFile(): `CurlDownloader({.caFile = server.CaFile()})`
/// in-process, or KIVO_TLS_CA_FILE=<CaFile()> for NetworkDownloader() (for
/// example in a kivo-batch child process).
///
///     LoopbackServer server(LoopbackServer::Scheme::Https);
///     server.Serve("/static/advanced.crl", crlDer);
///     installation.ACertCrlServer = server.BaseUrl();
///     ...
///     server.SetDown(true);   // from now on like a host that is offline
class LoopbackServer {
public:
    enum class Scheme { Http, Https };

    explicit LoopbackServer(Scheme scheme = Scheme::Http);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>", no final "/".
    std::string BaseUrl() const;
    int Port() const { return m_port; }
    /// PEM file of the HTTPS certificate (the same for every server of the
    /// test program); a downloader that trusts it accepts the server.
    static const std::string& CaFile();

    /// Answers `target` with status 200 and `body`.
    void Serve(
        const std::string& target, std::string body, std::string contentType = "application/octet-stream");
    /// Answers `target` with an empty body and `status` (e.g. 500).
    void ServeStatus(const std::string& target, int status);
    /// Answers `target` with 302 to `location`.
    void Redirect(const std::string& target, const std::string& location);
    /// A server that is down resets every connection at once, as an address
    /// that cannot be reached; such requests are not recorded.
    void SetDown(bool down) { m_down = down; }

    /// The request targets received so far, in order.
    std::vector<std::string> Requests() const;
    int RequestCount(const std::string& target) const;
    void ClearRequests();

private:
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType;
        std::string location;
    };

    void Run();
    void Handle(int client);
    Response Answer(const std::string& target);

    Scheme m_scheme;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<bool> m_down {false};
    mutable std::mutex m_mutex;
    std::map<std::string, Response> m_routes;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace kivo::test
