/*
 * Renders X509 distinguished names as readable strings through a memory BIO, and extracts the
 * common name from such a string.
 */
#include "platform/X509Name.h"

#include "platform/OpenSslHandles.h"

namespace kivo {

std::optional<std::string> NameString(const X509_NAME* name)
{
    if (name == nullptr)
        return std::nullopt;
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio)
        return std::nullopt;
    // RFC 2253 escaping, but non-ASCII characters stay UTF-8 rather than
    // "\C3\BC": the strings are shown to the user and kept in the record.
    constexpr unsigned long kStringFlags = ASN1_STRFLGS_ESC_2253 | ASN1_STRFLGS_ESC_CTRL
        | ASN1_STRFLGS_UTF8_CONVERT | ASN1_STRFLGS_DUMP_UNKNOWN | ASN1_STRFLGS_DUMP_DER;
    // The SEP_CPLUS_SPC flag gives the ", " and " + " separators, DN_REV reverses the order, and
    // FN_SN uses short keys such as "CN".
    constexpr unsigned long kFlags = kStringFlags | XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DN_REV | XN_FLAG_FN_SN;
    if (X509_NAME_print_ex(bio.get(), name, 0, kFlags) < 0)
        return std::nullopt;
    char* data = nullptr;
    // The pointer refers into the BIO's buffer, so it is copied into the string before the BIO is
    // freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    if (size < 0)
        return std::nullopt;
    return std::string(data, static_cast<std::size_t>(size));
}

std::optional<std::string> SubjectNameString(const X509* cert)
{
    return cert != nullptr ? NameString(X509_get_subject_name(cert)) : std::nullopt;
}

std::optional<std::string> IssuerNameString(const X509* cert)
{
    return cert != nullptr ? NameString(X509_get_issuer_name(cert)) : std::nullopt;
}

std::string CommonNameOf(std::string_view nameString)
{
    // For example, "CN=Max Muster, O=Firm, C=AT" gives "Max Muster". A name without any comma runs
    // to the end of the string.
    const std::size_t start = nameString.find("CN=");
    if (start == std::string_view::npos)
        return {};
    std::string_view cn = nameString.substr(start + 3);
    cn = cn.substr(0, cn.find(','));
    return std::string(cn.substr(0, 255));
}

} // namespace kivo
