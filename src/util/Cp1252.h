#pragma once

#include <string>
#include <string_view>

namespace kivo {

// Text inside the program is UTF-8. Files whose format is code page 1252
// (pages, record files, CSV, "kivo.dnd") are converted here, at the file
// boundary. Invalid UTF-8 input counts as one unmappable character per byte.

/// UTF-8 to code page 1252; characters outside it become "?".
std::string Utf8ToCp1252(std::string_view utf8);

/// UTF-8 to code page 1252 for HTML pages; characters outside it become
/// numeric character references ("&#8364;" style), so nothing is lost.
std::string Utf8ToCp1252Html(std::string_view utf8);

/// Code page 1252 to UTF-8. The five bytes that the code page leaves
/// undefined map to the control characters of the same number, as Windows does.
std::string Cp1252ToUtf8(std::string_view cp1252);

} // namespace kivo
