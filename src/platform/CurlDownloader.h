#pragma once

#include <string>

#include "platform/Downloader.h"

namespace kivo {

/// The libcurl downloader behind NetworkDownloader(). Addresses may be
/// http://, https:// or file://; redirects are followed (at most five, and
/// only to http:// or https://); TLS peers are verified against the system's
/// CA bundle, or against `caFile` when one is given. The download goes to a
/// temporary file beside the target, which is renamed to the target only when
/// the whole resource arrived.
class CurlDownloader final : public Downloader {
public:
    struct Options {
        /// PEM bundle that replaces the system's CA bundle for TLS (tests use
        /// the certificate of their loopback server). Empty: the system's.
        std::string caFile;
        long connectTimeoutSeconds = 20;
        /// A transfer slower than 1 byte per second for this long is given up.
        long stallTimeoutSeconds = 60;
        long totalTimeoutSeconds = 300;
    };

    CurlDownloader() = default;
    explicit CurlDownloader(Options options)
        : m_options(std::move(options))
    {
    }

    bool Download(const std::string& url, const std::string& path) override;

private:
    Options m_options;
};

} // namespace kivo
