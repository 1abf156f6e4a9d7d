#pragma once

#include <string>

namespace kivo::test {

/// A fresh folder under the system's temporary directory, removed with
/// everything in it when the object goes. Path() ends with "/".
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// The path without its final "/", as a current directory is given.
    std::string Directory() const { return m_path.substr(0, m_path.size() - 1); }

private:
    std::string m_path;
};

/// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
/// Writes a whole file (creating or replacing it); fails the test on error.
void WriteFile(const std::string& path, const std::string& content);

/// Switches the current directory for the lifetime of the object.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& path);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string m_previous;
};

} // namespace kivo::test
