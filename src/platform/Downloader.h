#pragma once

#include <string>

namespace kivo {

/// Downloads an address to a local file, blocking until it succeeded or failed.
class Downloader {
public:
    virtual ~Downloader() = default;
    /// True when the whole resource is in `path` now (replacing a file of that
    /// name). A failed download leaves no partial file behind; a file that was
    /// at `path` before stays as it was.
    virtual bool Download(const std::string& url, const std::string& path) = 0;
};

/// The downloader of the program (libcurl): TLS certificates verified,
/// redirects followed within reason, a timeout, and file:// addresses.
Downloader& NetworkDownloader();

} // namespace kivo
