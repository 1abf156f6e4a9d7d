/*
 * Converts ASN.1 times from certificates into UTC time_t values and calendar dates; a null or
 * unparsable time gives no value.
 */
#include "platform/CertificateTime.h"

namespace kivo {

std::optional<std::time_t> TimeOf(const ASN1_TIME* time)
{
    std::tm tm {};
    if (time == nullptr || ASN1_TIME_to_tm(time, &tm) != 1)
        return std::nullopt;
    return timegm(&tm);
}

std::optional<CalendarDate> DateOf(const ASN1_TIME* time)
{
    std::tm tm {};
    if (time == nullptr || ASN1_TIME_to_tm(time, &tm) != 1)
        return std::nullopt;
    const int year = tm.tm_year + 1900;
    // Years before 1980 or after 2107 give no date.
    if (year < 1980 || year > 2107)
        return std::nullopt;
    CalendarDate date;
    date.year = year;
    date.month = tm.tm_mon + 1;
    date.day = tm.tm_mday;
    return date;
}

} // namespace kivo
