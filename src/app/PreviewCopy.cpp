/*
 * Edits an invoice's text so that its xml-stylesheet instruction points into "../xslt/". An
 * existing instruction is rewritten to the stylesheet it names, if the caller accepts that name,
 * or else to the default; without an instruction, a new one is inserted after the XML declaration.
 * PointToStylesheet returns the name it placed, or empty when the text was left unchanged.
 */
#include "app/PreviewCopy.h"

#include "util/Numbers.h"

namespace kivo {

namespace {

/// The stylesheet file name inside an instruction: the text after the nearest
/// "\", "/" or double quote before ".xslt", up to and including "xslt". The
/// whole instruction (which names no file) when there is none.
std::string NamedStylesheet(std::string_view instruction)
{
    const std::size_t dot = instruction.find(".xslt");
    // A dot at position 0 leaves no text before ".xslt" to search.
    if (dot == std::string_view::npos || dot == 0)
        return std::string(instruction);
    const std::size_t start = instruction.find_last_of("\\/\"", dot - 1);
    if (start == std::string_view::npos)
        return std::string(instruction);
    // Example: href="../xslt/abc.xslt" gives "abc.xslt", cut after the last '/'.
    return std::string(instruction.substr(start + 1, dot + 5 - start - 1));
}

} // namespace

std::string StylesheetInstruction(std::string_view stylesheetName)
{
    return "<?xml-stylesheet type=\"text/xsl\" href=\"../xslt/" + std::string(stylesheetName) + "\"?>";
}

std::string PointToStylesheet(std::string& text, std::string_view defaultStylesheet,
                              const std::function<bool(const std::string&)>& inXsltFolder)
{
    const std::size_t present = text.find("?xml-stylesheet");
    // A match at position 0 has no "<" before it and is treated as if absent.
    if (present != std::string::npos && present != 0) {
        const std::size_t open = text.rfind('<', present);
        const std::size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
        if (close == std::string::npos)
            return {};
        const std::string instruction = text.substr(open, close - open + 1);
        const std::string named = NamedStylesheet(instruction);
        const std::string stylesheet = inXsltFolder(named) ? named : std::string(defaultStylesheet);
        // Every occurrence of the old instruction in the text is replaced.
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
