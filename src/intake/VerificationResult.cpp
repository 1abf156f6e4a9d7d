/*
 * Maps each result to its two strings through switches that return string literals, so the
 * returned views stay valid for the whole run. Any value without a case of its own falls to the
 * fallback text after the switch.
 */
#include "intake/VerificationResult.h"

namespace kivo {

std::string_view StatusTextOf(VerificationResult result)
{
    switch (result) {
    case VerificationResult::Valid:
        return "gültige Signatur";
    case VerificationResult::Modified:
        return "Die Datei wurde modifiziert";
    case VerificationResult::NoSignature:
        return "Keine Signatur vorhanden";
    case VerificationResult::Revoked:
        return "Zertifikat wurde widerrufen";
    case VerificationResult::Offline:
        return "Die Datei(en) können ohne aktive Internetverbindung nicht überprüft werden.";
    case VerificationResult::NotEbInterface:
        return "Die Rechnung <%s> entspricht nicht dem EbInterface Standard 2.1";
    case VerificationResult::NoRootCertificate:
        return "Root Zertifikate nicht vorhanden.";
    // InternalError and SetupFailure break to the shared text below, as does an int cast to the
    // enum that names no enumerator, such as 3.
    case VerificationResult::InternalError:
    case VerificationResult::SetupFailure:
        break;
    }
    return "interner Fehler";
}

std::string_view NameOf(VerificationResult result)
{
    switch (result) {
    case VerificationResult::Valid:
        return "Valid";
    case VerificationResult::Modified:
        return "Modified";
    case VerificationResult::NoSignature:
        return "NoSignature";
    case VerificationResult::Revoked:
        return "Revoked";
    case VerificationResult::InternalError:
        return "InternalError";
    case VerificationResult::Offline:
        return "Offline";
    case VerificationResult::NotEbInterface:
        return "NotEbInterface";
    case VerificationResult::NoRootCertificate:
        return "NoRootCertificate";
    case VerificationResult::SetupFailure:
        return "SetupFailure";
    }
    // Reached only by a value that is no enumerator, such as static_cast<VerificationResult>(0);
    // it is named like an internal error.
    return "InternalError";
}

} // namespace kivo
