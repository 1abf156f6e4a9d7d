#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/OpenSslHandles.h"

namespace kivo::test {

namespace {

// Turns a failed setup step into an exception whose message names the step; it is used while the
// server and its TLS identity are being built.
void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("loopback server: ") + what);
}

// Deleters that let unique_ptr own OpenSSL's context and connection objects and release them with
// the library's own free calls.
struct SslCtxDeleter {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

/// The TLS identity of every HTTPS server of the process: an EC key and a
/// self-signed certificate for 127.0.0.1, made once, and the PEM file that
/// clients are told to trust.
class TlsIdentity {
public:
    // A function-local static, so the key and certificate are made on the first call
    // (initialisation is thread-safe by the language rules) and destroyed at program exit; every
    // server and CaFile() share this one certificate.
    static TlsIdentity& Get()
    {
        static TlsIdentity identity;
        return identity;
    }
    SSL_CTX* Context() const { return m_ctx.get(); }
    const std::string& CaFile() const { return m_caFile; }

    // Deletes the temporary folder holding the CA file; the error_code overload keeps a failed
    // removal from throwing during static destruction.
    ~TlsIdentity()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

private:
    TlsIdentity()
    {
        // The certificate is self-signed: this one EC key is both its subject key and its signing
        // key, and the issuer name is set equal to the subject name below.
        EvpPkeyPtr key(EVP_EC_gen("P-256"));
        Require(key != nullptr, "TLS key");
        X509Ptr cert(X509_new());
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Valid from one hour before now until 30 days later, in seconds: 30 * 24 * 3600 =
        // 2592000.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert.get(), name);
        X509_set_pubkey(cert.get(), key.get());
        // The issuer and subject certificates are both cert itself, so the extensions are built
        // against this same certificate.
        X509V3_CTX v3;
        X509V3_set_ctx(&v3, cert.get(), cert.get(), nullptr, nullptr, 0);
        // CA:TRUE and keyCertSign let the certificate serve as its own trust anchor in the CA
        // file; serverAuth and the IP subjectAltName let a TLS client match it to 127.0.0.1.
        for (auto [ext, value] :
            {std::pair {"basicConstraints", "critical,CA:TRUE"},
                std::pair {"keyUsage", "critical,digitalSignature,keyCertSign"},
                std::pair {"extendedKeyUsage", "serverAuth"}, std::pair {"subjectAltName", "IP:127.0.0.1"}}) {
            X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &v3, ext, value);
            Require(e != nullptr, ext);
            X509_add_ext(cert.get(), e, -1);
            X509_EXTENSION_free(e);
        }
        Require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "TLS certificate");

        // Uses TMPDIR when it is set and non-empty, otherwise /tmp. mkdtemp overwrites the six X's
        // in place, which is why it gets the writable pattern.data().
        const char* base = std::getenv("TMPDIR");
        std::string pattern
            = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kivo-tls-XXXXXX";
        Require(mkdtemp(pattern.data()) != nullptr, "temporary folder");
        m_folder = pattern;
        m_caFile = m_folder + "/loopback-ca.pem";
        // The PEM text is built in a memory BIO and copied out to the file. The data pointer
        // belongs to the BIO and stays valid only until bio is freed at the end of the
        // constructor.
        BioPtr bio(BIO_new(BIO_s_mem()));
        PEM_write_bio_X509(bio.get(), cert.get());
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        std::ofstream(m_caFile, std::ios::binary).write(data, size);

        // One server context serves every HTTPS connection. The key has to match the certificate
        // loaded just before it, or SSL_CTX_use_PrivateKey fails.
        m_ctx.reset(SSL_CTX_new(TLS_server_method()));
        Require(m_ctx != nullptr, "TLS context");
        Require(SSL_CTX_use_certificate(m_ctx.get(), cert.get()) == 1, "TLS certificate use");
        Require(SSL_CTX_use_PrivateKey(m_ctx.get(), key.get()) == 1, "TLS key use");
    }

    std::unique_ptr<SSL_CTX, SslCtxDeleter> m_ctx;
    std::string m_folder;
    std::string m_caFile;
};

/// One accepted connection, plain or TLS.
class Connection {
public:
    // The receive and send timeouts limit each blocking read and write to 5 seconds. Connections
    // are served one at a time, so a stalled client holds up the others for at most that long per
    // call.
    Connection(int fd, SSL_CTX* tls)
        : m_fd(fd)
    {
        timeval timeout {5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // For TLS the handshake runs here in the constructor, and m_ok becomes false if it fails;
        // plain connections always stay ok.
        if (tls != nullptr) {
            m_ssl.reset(SSL_new(tls));
            m_ok = m_ssl && SSL_set_fd(m_ssl.get(), fd) == 1 && SSL_accept(m_ssl.get()) == 1;
        }
    }
    // A TLS shutdown is sent only after a completed handshake. The OpenSSL error queue is then
    // cleared, so errors from this connection do not show up in later OpenSSL calls on the server
    // thread.
    ~Connection()
    {
        if (m_ssl && m_ok)
            SSL_shutdown(m_ssl.get());
        m_ssl.reset();
        ERR_clear_error();
        close(m_fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return m_ok; }

    // Returns the number of bytes read, or 0 or a negative value on close, timeout or error; on
    // the TLS path size is cast to int.
    long Read(char* buffer, std::size_t size)
    {
        if (m_ssl)
            return SSL_read(m_ssl.get(), buffer, static_cast<int>(size));
        return static_cast<long>(recv(m_fd, buffer, size, 0));
    }

    // Keeps writing until every byte is sent, because a single write may send only part of the
    // data. Any error or timeout ends the loop silently, and the client gets a short response.
    // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE in the test process.
    void WriteAll(const std::string& data)
    {
        std::size_t done = 0;
        while (done < data.size()) {
            const long n = m_ssl
                ? SSL_write(m_ssl.get(), data.data() + done, static_cast<int>(data.size() - done))
                : static_cast<long>(send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL));
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }

private:
    int m_fd;
    std::unique_ptr<SSL, SslDeleter> m_ssl;
    // Stays true unless a TLS handshake fails.
    bool m_ok = true;
};

// Reason phrases for the statuses the routes produce. Any other status, such as 500 from
// ServeStatus, is sent with the phrase "Error".
const char* ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Error";
    }
}

} // namespace

LoopbackServer::LoopbackServer(Scheme scheme)
    : m_scheme(scheme)
{
    // Builds the shared TLS identity now, so a failure throws from the constructor. In Handle it
    // would throw on the server thread instead, where an uncaught exception ends the process.
    if (scheme == Scheme::Https)
        TlsIdentity::Get();
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Require(m_listen >= 0, "socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port; getsockname below reads back the port it chose.
    address.sin_port = 0;
    Require(bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    // With a backlog of 16, further clients wait in the queue while the thread serves one
    // connection at a time.
    Require(listen(m_listen, 16) == 0, "listen");
    socklen_t length = sizeof address;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The pipe is only there to wake poll in Run when the server shuts down.
    Require(pipe2(m_wake, O_CLOEXEC) == 0, "pipe");
    // The thread starts last, after every descriptor Run uses is open.
    m_thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer()
{
    // Any byte on the pipe makes Run return. The thread is joined before the descriptors are
    // closed, so it never polls a closed one.
    const char stop = 's';
    [[maybe_unused]] const ssize_t written = write(m_wake[1], &stop, 1);
    if (m_thread.joinable())
        m_thread.join();
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

std::string LoopbackServer::BaseUrl() const
{
    return std::string(m_scheme == Scheme::Https ? "https" : "http")
        + "://127.0.0.1:" + std::to_string(m_port);
}

// This is static, so it creates the shared identity even when no HTTPS server has been built.
const std::string& LoopbackServer::CaFile()
{
    return TlsIdentity::Get().CaFile();
}

// Registering a target replaces any earlier route for it. The mutex is shared with Answer on the
// server thread, so routes may be changed while the server is running.
void LoopbackServer::Serve(const std::string& target, std::string body, std::string contentType)
{
    std::lock_guard lock(m_mutex);
    m_routes[target] = Response {200, std::move(body), std::move(contentType), {}};
}

void LoopbackServer::ServeStatus(const std::string& target, int status)
{
    std::lock_guard lock(m_mutex);
    m_routes[target] = Response {status, {}, "text/plain", {}};
}

void LoopbackServer::Redirect(const std::string& target, const std::string& location)
{
    std::lock_guard lock(m_mutex);
    m_routes[target] = Response {302, {}, "text/plain", location};
}

// Returns a copy taken under the lock, so the caller can read it while the thread keeps appending.
std::vector<std::string> LoopbackServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Counts exact string matches: after the requests "/a", "/a?x" and "/a", the count for "/a" is 2.
int LoopbackServer::RequestCount(const std::string& target) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const std::string& request : m_requests)
        count += request == target ? 1 : 0;
    return count;
}

void LoopbackServer::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// The target is recorded before the lookup, so requests that get the 404 with body "not found" are
// recorded too.
LoopbackServer::Response LoopbackServer::Answer(const std::string& target)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(target);
    const auto route = m_routes.find(target);
    if (route == m_routes.end())
        return Response {404, "not found", "text/plain", {}};
    return route->second;
}

void LoopbackServer::Run()
{
    // poll waits with no timeout; a failed or interrupted poll simply tries again.
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        // The wake pipe is checked first, so shutdown takes priority even when a client is also
        // waiting.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // m_down is atomic, so SetDown from the test thread takes effect for the next connection
        // accepted; these connections never reach Answer and are not recorded.
        if (m_down) {
            // A reset instead of an answer: the client sees a failed connection.
            linger reset {1, 0};
            // Linger on with a zero timeout makes close send a reset instead of the normal closing
            // handshake.
            setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            close(client);
            continue;
        }
        Handle(client);
    }
}

// Serves a single request per connection. The response says "Connection: close", and the
// Connection destructor closes the socket when Handle returns.
void LoopbackServer::Handle(int client)
{
    Connection connection(client, m_scheme == Scheme::Https ? TlsIdentity::Get().Context() : nullptr);
    if (!connection.ok())
        return;
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers, or until 64 KiB have arrived; any body is
    // ignored. A close, an error or a 5-second timeout drops the request without recording it.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const long n = connection.Read(buffer, sizeof buffer);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    const std::size_t first = request.find(' ');
    // The target lies between the first and second space: for "GET /a?b HTTP/1.1", first = 3 and
    // second = 8, so substr(4, 4) gives "/a?b". A line without two spaces gets no response at all.
    const std::size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    const Response response = Answer(request.substr(first + 1, second - first - 1));
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonOf(response.status)
        + "\r\n" + "Content-Type: " + response.contentType + "\r\n"
        + "Content-Length: " + std::to_string(response.body.size()) + "\r\n" + "Connection: close\r\n";
    if (!response.location.empty())
        head += "Location: " + response.location + "\r\n";
    // Headers and body go out in one WriteAll call.
    connection.WriteAll(head + "\r\n" + response.body);
}

} // namespace kivo::test
