#include "app/PreviewCopy.h"

#include "util/Numbers.h"

namespace kivo {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The stylesheet file name inside an instruction: the text after the nearest
/// "\", "/" or double quote before ".xslt", up to and including "xslt". The
/// whole instruction (which names no file) when there is none.
std::string NamedStylesheet(std::string_view instruction)
{
    const std::size_t dot = instruction.find(".xslt");
    if (dot == std::string_view::npos || dot == 0)
        return std::string(instruction);
    const std::size_t start = instruction.find_last_of("\\/\"", dot - 1);
    if (start == std::string_view::npos)
        return std::string(instruction);
    return std::string(instruction.substr(start + 1, dot + 5 - start - 1));
}

} // namespace

std::string LocalPathOfAddress(std::string_view address)
{
    constexpr std::string_view kScheme = "file://";
    if (address.substr(0, kScheme.size()) != kScheme)
        return std::string(address);
    address.remove_prefix(kScheme.size());
    std::string path;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (address[i] == '%' && i + 2 < address.size()) {
            const int high = HexValue(address[i + 1]);
            const int low = HexValue(address[i + 2]);
            if (high >= 0 && low >= 0) {
                path += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        path += address[i];
    }
    return path;
}

std::string StylesheetInstruction(std::string_view stylesheetName)
{
    return "<?xml-stylesheet type=\"text/xsl\" href=\"../xslt/" + std::string(stylesheetName) + "\"?>";
}

std::string PointToStylesheet(std::string& text, std::string_view defaultStylesheet,
                              const std::function<bool(const std::string&)>& inXsltFolder)
{
    const std::size_t present = text.find("?xml-stylesheet");
    if (present != std::string::npos && present != 0) {
        const std::size_t open = text.rfind('<', present);
        const std::size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
        if (close == std::string::npos)
            return {};
        const std::string instruction = text.substr(open, close - open + 1);
        const std::string named = NamedStylesheet(instruction);
        const std::string stylesheet = inXsltFolder(named) ? named : std::string(defaultStylesheet);
        text = ReplaceAll(std::move(text), instruction, StylesheetInstruction(stylesheet));
        return stylesheet;
    }
    const std::size_t declaration = text.find("?xml version");
    if (declaration == std::string::npos)
        return {};
    const std::size_t end = text.find('>', declaration);
    if (end == std::string::npos)
        return {};
    text.insert(end + 1, StylesheetInstruction(defaultStylesheet));
    return std::string(defaultStylesheet);
}

} // namespace kivo
