/*
 * Provides the temporary folder, whole-file helpers and current-directory guard used by tests. The
 * folder comes from mkdtemp under TMPDIR or /tmp and is removed recursively on destruction, after
 * owner permissions are restored. The file helpers use binary mode, and the guard restores the
 * previous directory when it is destroyed.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kivo::test {

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kivo-test-XXXXXX";
    // A failure marks the test as failed but still keeps the pattern, so Path() then names a
    // folder that does not exist.
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder";
    m_path = pattern + "/";
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // Tests make folders read-only to provoke failures; give access back first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(m_path, error);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // ASSERT_TRUE returns only from this void function; the caller carries on unless it checks for
    // fatal failures.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& path)
    : m_previous(std::filesystem::current_path().string())
{
    std::filesystem::current_path(path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory()
{
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
}

} // namespace kivo::test
