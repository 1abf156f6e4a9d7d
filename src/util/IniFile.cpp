/*
 * Holds a settings file as its list of raw lines, so an edit changes only one key's line and
 * everything else is written back as it was read. Each lookup scans the lines again. FindSection
 * takes the first header with the name and the lines up to the next header, and FindKey takes the
 * first matching key among those lines. The setters then replace that line or insert a new one.
 * Parse records whether the input used CR LF, and Serialize ends every line with that ending.
 */
#include "util/IniFile.h"

#include "platform/FileSystem.h"
#include "util/Numbers.h"

#include <algorithm>

namespace kivo {

namespace {

std::string_view Trim(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Only ASCII letters are folded, so names that differ in the case of other letters do not
        // match.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

/// The section name if `line` is a section header.
bool SectionName(std::string_view line, std::string_view& name)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return false;
    // The name ends at the first ']' and anything after it is ignored, so "[HTML] x" is section
    // HTML.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

/// Key and raw value if `line` is a "key=value" line.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    // Lines without '=', such as blank lines, are never keys. The value keeps its blanks until
    // GetString trims them.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = line.substr(eq + 1);
    return !key.empty();
}

/// Line breaks would end the line early and turn the rest into a line of its own.
std::string OneLine(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

} // namespace

IniFile IniFile::Load(const std::string& path)
{
    std::string content;
    if (!ReadWholeFile(path, content))
        return IniFile();
    return Parse(content);
}

IniFile IniFile::Parse(std::string_view content)
{
    IniFile ini;
    // A single CR LF anywhere makes the whole file be written with CR LF.
    if (content.find("\r\n") != std::string_view::npos)
        ini.m_lineEnd = "\r\n";
    while (!content.empty()) {
        std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ini.m_lines.push_back({std::string(line)});
        // Content that ends in a line break adds no empty last line, so "a\nb\n" gives two lines
        // and serializes back unchanged. Without the final break, Serialize adds one.
        if (end == std::string_view::npos)
            break;
        content.remove_prefix(end + 1);
    }
    return ini;
}

bool IniFile::FindSection(std::string_view section, SectionRange& range) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(m_lines[i].text, name) || !EqualsNoCase(name, section))
            continue;
        std::size_t end = i + 1;
        std::string_view ignored;
        while (end < m_lines.size() && !SectionName(m_lines[end].text, ignored))
            ++end;
        range = {i, i + 1, end};
        return true;
    }
    return false;
}

std::size_t IniFile::FindKey(const SectionRange& range, std::string_view key) const
{
    for (std::size_t i = range.first; i < range.last; ++i) {
        std::string_view name;
        std::string_view value;
        if (KeyValue(m_lines[i].text, name, value) && EqualsNoCase(name, key))
            return i;
    }
    return std::string::npos;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const
{
    SectionRange range{};
    if (!FindSection(section, range))
        return std::string(defaultValue);
    const std::size_t index = FindKey(range, key);
    if (index == std::string::npos)
        return std::string(defaultValue);
    std::string_view name;
    std::string_view value;
    KeyValue(m_lines[index].text, name, value);
    value = Trim(value);
    // The cut counts bytes, so a longer value comes back as its first 254 bytes.
    return std::string(value.substr(0, MaxValueLength));
}

int IniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    SectionRange range{};
    // Only a missing key gives the default, because the key is looked up first. A key that is
    // present but has no leading digit, such as "abc", gives 0.
    if (!FindSection(section, range) || FindKey(range, key) == std::string::npos)
        return defaultValue;
    return ParseLeadingDigits(GetString(section, key, ""));
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value)
{
    // The key is written as the caller spells it, replacing the spelling on a matching existing
    // line. The value is not trimmed here, but reading trims it.
    const std::string line = std::string(key) + "=" + OneLine(value);
    SectionRange range{};
    if (!FindSection(section, range)) {
        // A new section goes at the very end of the file, with no blank line before it.
        m_lines.push_back({"[" + std::string(section) + "]"});
        m_lines.push_back({line});
        return;
    }
    if (const std::size_t index = FindKey(range, key); index != std::string::npos) {
        m_lines[index].text = line;
        return;
    }
    // After the last non-blank line of the section, so that a blank line that
    // separates it from the next section stays where it is.
    std::size_t insertAt = range.last;
    while (insertAt > range.first && Trim(m_lines[insertAt - 1].text).empty())
        --insertAt;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), {line});
}

void IniFile::SetInt(std::string_view section, std::string_view key, int value)
{
    SetString(section, key, std::to_string(value));
}

std::string IniFile::Serialize() const
{
    std::string out;
    for (const Line& line : m_lines)
        out += line.text + m_lineEnd;
    return out;
}

bool IniFile::Save(const std::string& path) const
{
    return WriteFileAtomic(path, Serialize());
}

} // namespace kivo
