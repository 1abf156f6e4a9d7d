#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kivo {

/// The stylesheet instruction of a preview copy for a stylesheet file of the
/// xslt folder ("../xslt/" leads there from the preview folder).
std::string StylesheetInstruction(std::string_view stylesheetName);

/// Points an invoice text to a stylesheet of the xslt folder:
/// - a stylesheet instruction that is present is replaced (every occurrence)
///   by the instruction for the stylesheet it names when `inXsltFolder` says
///   that file exists, else by the instruction for `defaultStylesheet`;
/// - else the instruction for `defaultStylesheet` goes right after the XML
///   declaration;
/// - else (not XML) the text stays as it is.
/// Returns the name of the stylesheet the text now refers to, or empty when
/// the text was left unchanged.
std::string PointToStylesheet(std::string& text, std::string_view defaultStylesheet,
                              const std::function<bool(const std::string&)>& inXsltFolder);

} // namespace kivo
