#pragma once

#include <openssl/asn1.h>

#include <ctime>
#include <optional>

#include "util/CalendarDate.h"

namespace kivo {

/// A certificate or CRL time as seconds since 1970 (UTC); nothing when the
/// field is absent or malformed.
std::optional<std::time_t> TimeOf(const ASN1_TIME* time);

/// The calendar date of a certificate or CRL time in UTC. Only dates from
/// 1 January 1980 to 31 December 2107 can be expressed (the range of the
/// classic file-date form); others, and an absent time, give nothing.
std::optional<CalendarDate> DateOf(const ASN1_TIME* time);

} // namespace kivo
