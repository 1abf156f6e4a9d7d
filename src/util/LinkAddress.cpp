#include "util/LinkAddress.h"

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

} // namespace

std::string LocalPathOfAddress(std::string_view address)
{
    constexpr std::string_view kScheme = "file://";
    // The scheme must match exactly, in lower case.
    if (address.substr(0, kScheme.size()) != kScheme)
        return std::string(address);
    address.remove_prefix(kScheme.size());
    std::string path;
    for (std::size_t i = 0; i < address.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded, so "%20" becomes a space and any other
        // '%' stays as it is.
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

} // namespace kivo
