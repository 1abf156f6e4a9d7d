#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/AppSettings.h"

namespace kivo {

/// Streaming writer of every HTML page the browser pane shows: open a page
/// (new with its header, or an existing file for appending), write tables,
/// rows and entries one call at a time, close it with the page end.
///
/// Pages are code page 1252 with CR LF line ends. Texts arrive as UTF-8 and
/// are escaped for HTML, link targets and image paths as attribute values;
/// characters outside the code page become numeric character references.
/// Every write on a closed page does nothing. The page reaches its file as
/// it grows: after every table start, row, line entry and rule.
class HtmlPage {
public:
    HtmlPage() = default;
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    /// Deletes the file, then creates it and writes the page header. A failed
    /// open leaves the page closed and no file behind.
    void CreatePage(const std::string& path);
    /// Opens the file for appending (created when missing); writes nothing.
    void AppendTo(const std::string& path);
    void BeginTable();
    void EndTable();
    void BeginRow();
    void EndRow();
    void LinkEntry(std::string_view text, std::string_view target, bool inCell,
                   std::string_view imagePath = {});
    void TextEntry(std::string_view text, bool inCell, bool bold = false);
    void Rule();
    void SeparatorRow(int columns);
    /// Writes the page end and closes the file; nothing on a closed page.
    void Close();
    void SetStyle(const PageStyle& style) { m_style = style; }
    const PageStyle& Style() const { return m_style; }
    bool IsOpen() const { return m_file != nullptr; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool Open(const std::string& path);
    /// Writes a fixed piece; "\n" becomes CR LF.
    void Put(std::string_view piece);
    void PutNumber(int value);
    /// Writes caller text escaped for element content and for quoted
    /// attribute values alike (every attribute here is quoted).
    void PutText(std::string_view text);
    void Flush();

    std::unique_ptr<std::FILE, FileCloser> m_file;
    PageStyle m_style;
};

/// `text` escaped for HTML element content and quoted attribute values
/// ("&", "<", ">", "\"" and "'").
std::string EscapeHtml(std::string_view text);

} // namespace kivo
