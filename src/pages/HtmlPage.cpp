/*
 * Writes HTML pages piece by piece into a file held by a unique_ptr whose deleter calls fclose.
 * CreatePage and AppendTo open the file, the table and entry methods append markup through Put,
 * and Close writes the page end and releases the file. Every write checks the handle first, so
 * calls after a failed open do nothing. Caller text goes through PutText, which escapes and
 * converts it, while fixed markup goes straight to Put, which turns each "\n" into CR LF.
 */
#include "pages/HtmlPage.h"

#include <string>

#include "platform/FileSystem.h"
#include "util/Cp1252.h"

namespace kivo {

// Replaces each of the five characters with its entity and copies every other byte unchanged, so
// UTF-8 sequences pass through intact; for example a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
std::string EscapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

HtmlPage::~HtmlPage()
{
    Close();
}

bool HtmlPage::Open(const std::string& path)
{
    // Append mode: CreatePage deletes the file first, so there it starts empty; through AppendTo
    // new text goes after what the file already holds.
    m_file.reset(std::fopen(path.c_str(), "ab"));
    return m_file != nullptr;
}

void HtmlPage::CreatePage(const std::string& path)
{
    // Any page still open is ended and released first, so it gets its end markup before the handle
    // is replaced.
    Close();
    DeleteFile(path);
    if (!Open(path))
        return;
    Put("<html>\n");
    Put("<body link=\"#FFFFFF\" vlink=\"#FFFF97\" alink=\"#FFFFFF\" bgcolor=\"");
    PutText(m_style.BgColor);
    Put("\">");
    Put("<table width=100% bgcolor=\"");
    PutText(m_style.HeaderColor);
    Put("\">\n<tr>\n<td>\n");
    Put("<font face=\"");
    PutText(m_style.HeaderFont);
    Put("\"");
    Put(" size= ");
    PutNumber(m_style.HeaderSize);
    Put(" color=\"");
    PutText(m_style.HeaderFontColor);
    Put("\">\n");
    Put("Dateien\n");
    Put("</font></table>\n");
    Put("<hr>\n");
}

void HtmlPage::AppendTo(const std::string& path)
{
    Close();
    // Unlike CreatePage, no header is written; a failed open leaves the page closed.
    Open(path);
}

void HtmlPage::BeginTable()
{
    Put("<table border=\"");
    PutNumber(m_style.BorderSize);
    Put("\">\n");
    Put("\n");
    Flush();
}

void HtmlPage::EndTable()
{
    Put("</table>");
}

void HtmlPage::BeginRow()
{
    Put("<tr>\n");
}

void HtmlPage::EndRow()
{
    Put("</tr>\n");
    Flush();
}

void HtmlPage::LinkEntry(std::string_view text, std::string_view target, bool inCell,
                         std::string_view imagePath)
{
    if (inCell)
        Put("<td>\n");
    Put("<a href=\"");
    PutText(target);
    Put("\" target=\"_blank\">");
    Put("<font face=\"");
    PutText(m_style.LinkFont);
    Put("\"");
    Put("size=\"");
    PutNumber(m_style.LinkSize);
    Put("\"");
    Put("color=\"");
    PutText(m_style.LinkColor);
    Put("\">");
    if (!imagePath.empty()) {
        Put("<img src='");
        PutText(imagePath);
        Put("' border=0>");
    }
    PutText(text);
    if (!inCell)
        Put("<BR>");
    Put("\n</font>\n");
    Put("</a>");
    Put("\n");
    // In a table the row's end flushes; a row of ten cells is one write.
    if (inCell)
        Put("</td>\n");
    else
        Flush();
}

void HtmlPage::TextEntry(std::string_view text, bool inCell, bool bold)
{
    if (inCell)
        Put("<td>\n");
    Put("<font face=\"");
    PutText(m_style.TextFont);
    Put("\"size=\"");
    PutNumber(m_style.TextSize);
    Put("\"");
    Put("color=\"");
    PutText(m_style.TextColor);
    Put("\">");
    if (bold)
        Put("<b>");
    PutText(text);
    if (bold)
        Put("</b>");
    if (!inCell)
        Put("<BR>");
    Put("\n</font>\n");
    Put("\n");
    if (inCell)
        Put("</td>\n");
    else
        Flush();
}

void HtmlPage::Rule()
{
    Put("<hr>");
    Put("\n");
    Flush();
}

void HtmlPage::SeparatorRow(int columns)
{
    Put("<th colspan=\"");
    PutNumber(columns);
    Put("\"><hr></th>");
    Put("\n");
    Flush();
}

void HtmlPage::Close()
{
    // A second Close, or a Close after a failed open, returns here, so the page end is written at
    // most once per open.
    if (!m_file)
        return;
    Put("</body></html>\n");
    m_file.reset();
}

void HtmlPage::Put(std::string_view piece)
{
    if (!m_file)
        return;
    // Writes the runs between line feeds with a CR LF after each: "a\nb" goes out as "a", "\r\n",
    // "b"; the last run, possibly empty, is written after the loop.
    std::size_t start = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] != '\n')
            continue;
        std::fwrite(piece.data() + start, 1, i - start, m_file.get());
        std::fwrite("\r\n", 1, 2, m_file.get());
        start = i + 1;
    }
    std::fwrite(piece.data() + start, 1, piece.size() - start, m_file.get());
}

void HtmlPage::PutNumber(int value)
{
    Put(std::to_string(value));
}

void HtmlPage::PutText(std::string_view text)
{
    // Escaping comes before the code page conversion, so the numeric references that the
    // conversion produces are not escaped again.
    if (m_file)
        Put(Utf8ToCp1252Html(EscapeHtml(text)));
}

void HtmlPage::Flush()
{
    if (m_file)
        std::fflush(m_file.get());
}

} // namespace kivo
