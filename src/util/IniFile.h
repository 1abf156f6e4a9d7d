#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

/// A settings file with the usual profile-file conventions:
/// - "[name]" opens a section, "key=value" sets a key; section and key names
///   match without regard to (ASCII) case;
/// - a missing file, section or key yields the caller's default; a key with an
///   empty value yields the empty text;
/// - a text value is trimmed of blanks and cut to 254 characters;
/// - an integer value is the number of the value's leading digits (no digit: 0);
/// - writing replaces a key's line in place, or adds "key=value" after the last
///   line of its section; a missing section is added at the end of the file.
/// Files with LF and with CR LF line ends are read; a rewritten file keeps the
/// line end it had (new files get LF). Every other line stays as it was.
class IniFile {
public:
    static constexpr std::size_t MaxValueLength = 254;

    /// Reads `path`; a missing or unreadable file gives an empty one.
    static IniFile Load(const std::string& path);
    static IniFile Parse(std::string_view content);

    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    void SetString(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, int value);

    std::string Serialize() const;
    /// Writes the file atomically; false when it could not be written.
    bool Save(const std::string& path) const;

private:
    struct Line {
        std::string text;
    };
    /// Index range [first, last) of the lines of a section, the header excluded.
    struct SectionRange {
        std::size_t header;
        std::size_t first;
        std::size_t last;
    };
    bool FindSection(std::string_view section, SectionRange& range) const;
    /// Line index of the key inside the range, or npos.
    std::size_t FindKey(const SectionRange& range, std::string_view key) const;

    std::vector<Line> m_lines;
    std::string m_lineEnd = "\n";
};

} // namespace kivo
