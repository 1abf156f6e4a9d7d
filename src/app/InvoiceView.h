#pragma once

#include <string>
#include <string_view>

namespace kivo {

/// Writes the program's invoice stylesheet "kivo.xslt" into `xsltFolder` when
/// it is missing (a user's edits to an existing one stay). False only when it
/// was missing and could not be created.
bool InstallStylesheet(const std::string& xsltFolder);

/// The stylesheet compiled into the program.
std::string_view EmbeddedInvoiceStylesheet();

/// Renders the XML file `xmlPath` through the XSLT 1.0 stylesheet
/// `stylesheetPath` into the HTML file `htmlPath`. The invoice is parsed
/// without network access, DTDs or external entities, and the stylesheet may
/// neither write files nor read from the network. False on any failure.
bool TransformToHtml(const std::string& xmlPath, const std::string& stylesheetPath, const std::string& htmlPath);

} // namespace kivo
