#pragma once

#include <string>

namespace kivo {

/// Opens a document with the user's default application for its type, the way
/// a file manager does, without waiting for the application.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    /// True when the viewer was started (not that it could show the file).
    virtual bool Open(const std::string& path) = 0;
};

/// The desktop's opener: xdg-open, started directly (no shell).
DocumentOpener& DesktopOpener();

} // namespace kivo
