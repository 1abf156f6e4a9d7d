/*
 * Tests the OpenSSL-based name and time helpers. NameString renders a distinguished name with its
 * RDNs in reverse of encoded order, short keys, escaped commas and " + " between the values of a
 * multi-valued RDN. CommonNameOf takes the CN out of such a string. DateOf and TimeOf convert
 * ASN.1 times.
 */
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include "platform/CertificateTime.h"
#include "platform/OpenSslHandles.h"
#include "platform/X509Name.h"

namespace kivo {
namespace {

// Frees names through OpenSSL, so that unique_ptr can own them.
struct NameDeleter {
    void operator()(X509_NAME* name) const { X509_NAME_free(name); }
};
using NamePtr = std::unique_ptr<X509_NAME, NameDeleter>;

/// A name from (key, value, joins-previous-RDN) entries in encoded order.
NamePtr MakeName(std::initializer_list<std::tuple<const char*, const char*, bool>> entries)
{
    NamePtr name(X509_NAME_new());
    // A location of -1 appends the entry; a set of -1 adds it to the previous RDN, making a
    // multi-valued RDN, while 0 starts a new RDN.
    for (const auto& [key, value, join] : entries)
        X509_NAME_add_entry_by_txt(name.get(), key, MBSTRING_UTF8,
            reinterpret_cast<const unsigned char*>(value), -1, -1, join ? -1 : 0);
    return name;
}

TEST(NameString, RdnsInReverseOrderWithShortKeys)
{
    struct Case {
        NamePtr name;
        const char* expected;
    } cases[] = {
        {MakeName({{"C", "AT", false}, {"O", "A-Trust Ges. f. Sicherheitssysteme", false},
             {"OU", "a-sign-Premium-Sig-02", false}, {"CN", "a-sign-Premium-Sig-02", false}}),
            "CN=a-sign-Premium-Sig-02, OU=a-sign-Premium-Sig-02, O=A-Trust Ges. f. Sicherheitssysteme, C=AT"},
        {MakeName({{"C", "AT", false}, {"ST", "Niederösterreich", false}, {"CN", "Max Müller", false}}),
            "CN=Max Müller, ST=Niederösterreich, C=AT"},
        {MakeName({{"O", "Foo, Bar", false}, {"CN", "x", false}}), "CN=x, O=Foo\\, Bar"},
        {MakeName({{"C", "AT", false}, {"CN", "Max", false}, {"serialNumber", "4711", true}}),
            "serialNumber=4711 + CN=Max, C=AT"},
        {MakeName({}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameString(c.name.get()).value_or("<none>"), c.expected);
    // An empty name gives an empty string, and a null name gives no value at all.
    EXPECT_FALSE(NameString(nullptr));
}

TEST(NameString, CommonName)
{
    // The CN is found wherever it stands, a name without CN gives an empty string, and a value
    // longer than 255 characters is cut to 255.
    EXPECT_EQ(CommonNameOf("CN=a-sign-Test-03, O=A-Trust, C=AT"), "a-sign-Test-03");
    EXPECT_EQ(CommonNameOf("O=A-Trust, CN=A-CERT ADVANCED"), "A-CERT ADVANCED");
    EXPECT_EQ(CommonNameOf("O=Kivo Test, C=AT"), "");
    EXPECT_EQ(CommonNameOf("CN=" + std::string(300, 'x')), std::string(255, 'x'));
}

TEST(CertificateTime, UtcDatesFrom1980To2107)
{
    struct Case {
        const char* time;
        const char* expected; // "year-month-day", or nullptr when not expressible
    } cases[] = {
        {"19791231235959Z", nullptr},
        {"19800101000000Z", "1980-1-1"},
        {"20240305233000Z", "2024-3-5"},
        {"21071231235959Z", "2107-12-31"},
        {"21080101000000Z", nullptr},
    };
    // Both ends of the accepted range give a date, one second outside either end gives none from
    // DateOf, and TimeOf returns a value in every case.
    for (const Case& c : cases) {
        std::unique_ptr<ASN1_TIME, decltype(&ASN1_TIME_free)> time(ASN1_TIME_new(), ASN1_TIME_free);
        ASSERT_EQ(ASN1_TIME_set_string_X509(time.get(), c.time), 1) << c.time;
        const auto date = DateOf(time.get());
        // Month and day come out without leading zeros, as in "2024-3-5".
        const std::string text = date
            ? std::to_string(date->year) + "-" + std::to_string(date->month) + "-" + std::to_string(date->day)
            : "<none>";
        EXPECT_EQ(text, c.expected != nullptr ? c.expected : "<none>") << c.time;
        EXPECT_TRUE(TimeOf(time.get()).has_value());
    }
    EXPECT_FALSE(DateOf(nullptr));
    EXPECT_FALSE(TimeOf(nullptr));
}

} // namespace
} // namespace kivo
