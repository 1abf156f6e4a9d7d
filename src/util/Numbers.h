#pragma once

#include <string>
#include <string_view>

namespace kivo {

/// The decimal number at the start of `text` ("." as the decimal point, an
/// optional sign, an optional exponent, leading blanks skipped), 0 when there
/// is none. Independent of the process locale.
double ParseLeadingNumber(std::string_view text);

/// The non-negative integer made of the leading digits of `text`, 0 when it
/// starts with no digit. Saturates at the largest int.
int ParseLeadingDigits(std::string_view text);

/// `value` as "%f" writes it in the C locale: six decimals, "." as point.
std::string FormatFixed(double value, int decimals = 6);

/// Replaces every occurrence of `from` in `text` by `to` (no format strings).
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

} // namespace kivo
