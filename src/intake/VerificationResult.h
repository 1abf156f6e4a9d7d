#pragma once

#include <string_view>

namespace kivo {

/// The result of checking one invoice. The numbers are those the program has
/// always used; callers compare against the names.
enum class VerificationResult : int {
    Valid = 1,
    Modified = 2,
    NoSignature = 5,
    Revoked = 6,
    InternalError = 8,
    Offline = 9,
    NotEbInterface = 10,
    NoRootCertificate = 11,
    SetupFailure = -1,
};

/// The German status text of a result. The text of NotEbInterface keeps its
/// "%s"; the check run puts the file name there by plain replacement.
std::string_view StatusTextOf(VerificationResult result);

/// The name of a result ("Valid", "Modified", ...), for kivo-batch output.
std::string_view NameOf(VerificationResult result);

} // namespace kivo
