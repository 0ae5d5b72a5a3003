/*
 * Checks VIN decoding: for valid identifiers, the model year read from the tenth character against
 * a current year passed in, and the maker from the leading characters, with a country name when
 * the maker is unknown and empty text when neither is known. The year rule is tested on its own
 * across codes and current years, and describe() joins year and maker, giving empty text for an
 * identifier that fails validation.
 */
#include "vin/VinDecode.h"

#include "vin/VinInfo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DecodedVin {
    QString vin;
    int year;
    QString maker;
};

// Identifiers of many makers and regions, each with its check digit right;
// years as a 2026 workstation reads them.
const DecodedVin decoded[] = {
    {u"1HGCM82633A004352"_s, 2003, u"Honda"_s},
    {u"JTDKB20U293123456"_s, 2009, u"Toyota"_s},
    {u"WBA3A5C53CF256789"_s, 2012, u"BMW"_s},
    {u"5YJ3E1EA2KF317000"_s, 2019, u"Tesla"_s},
    {u"KMHD84LF7HU123456"_s, 2017, u"Hyundai"_s},
    {u"WVWZZZ1K78M012345"_s, 2008, u"Volkswagen"_s},
    {u"3VW2B7AJ3EM388202"_s, 2014, u"Volkswagen"_s},
    {u"JM1BL1SFXA1234567"_s, 2010, u"Mazda"_s},
    {u"ZFF65LJAXG0213456"_s, 2016, u"Ferrari"_s},
    {u"SAJWA0ESX8PS12345"_s, 2008, u"Jaguar"_s},
    {u"1FTFW1ET9DFC10312"_s, 2013, u"Ford"_s},
    {u"2T1BURHE8JC123456"_s, 2018, u"Toyota"_s},
    {u"LRW3E7EK0MC012345"_s, 2021, u"Tesla"_s},
    {u"TMBJJ7NE5L0123456"_s, 2020, u"Skoda"_s},
    {u"VF1RFB00X63123456"_s, 2006, u"Renault"_s},
    {u"1G1YY22G8Y5123456"_s, 2000, u"Chevrolet"_s},
    {u"JN1AZ4EH0SM123456"_s, 2025, u"Nissan"_s},
    {u"YV1MS382662123456"_s, 2006, u"Volvo"_s},
    {u"U5YH25187AL123456"_s, 2010, u"Kia"_s},
    // An identifier the table does not hold: the country of its first characters.
    {u"9BWDB45U7BT012345"_s, 2011, u"Brazil"_s},
};

TEST(VinDecode, YearAndMakerOfRealIdentifiers)
{
    // Asserting validity first keeps a wrong check digit in the table from showing up as a
    // decoding mismatch; the trace names the identifier that failed.
    for (const DecodedVin& d : decoded) {
        SCOPED_TRACE(d.vin.toStdString());
        ASSERT_TRUE(vin::VINValid(d.vin));
        EXPECT_EQ(vin::modelYear(d.vin, 2026), d.year);
        EXPECT_EQ(vin::maker(d.vin), d.maker);
    }
}

struct YearCase {
    QChar code;
    int thisYear;
    std::optional<int> year;
};

// The code repeats every 30 years: the latest year it can mean, up to the
// year after this one.
const YearCase yearCases[] = {
    {u'A', 2026, 2010},         {u'A', 2038, 2010},         {u'A', 2039, 2040},
    {u'A', 2008, 1980},         {u'J', 2026, 2018},         {u'R', 2026, 2024},
    {u'T', 2026, 2026},         {u'V', 2026, 2027},         {u'W', 2026, 1998},
    {u'Y', 2028, 2000},         {u'Y', 2029, 2030},         {u'1', 2026, 2001},
    {u'9', 2026, 2009},         {u'9', 2038, 2039},         {u'a', 2026, 2010},
    {u'I', 2026, std::nullopt}, {u'O', 2026, std::nullopt}, {u'Q', 2026, std::nullopt},
    {u'U', 2026, std::nullopt}, {u'Z', 2026, std::nullopt}, {u'0', 2026, std::nullopt},
};

TEST(VinDecode, TheTenthCharacterMeansTheLatestYearUpToNextYear)
{
    // Traced through the rule above: A means 2010 or 2040, and 2040 is allowed only once the
    // current year is 2039, so 2038 still gives 2010. Lower-case a reads as A, and I, O, Q, U, Z
    // and 0 give no year.
    for (const YearCase& c : yearCases) {
        QString v = u"1HGCM82633A004352"_s;
        // Index 9 is the tenth character; changing it mostly breaks the check digit, yet modelYear
        // still answers, so it does not require a valid VIN.
        v[9] = c.code;
        EXPECT_EQ(vin::modelYear(v, c.thisYear), c.year)
            << QString(c.code).toStdString() << " in " << c.thisYear;
    }
}

TEST(VinDecode, UnknownIdentifiersAndInvalidVins)
{
    EXPECT_EQ(vin::maker(u"JXX00000000000000"_s), u"Japan"_s);
    EXPECT_EQ(vin::maker(u"SBX00000000000000"_s), u"United Kingdom"_s);
    EXPECT_EQ(vin::maker(u"0AB00000000000000"_s), QString()) << "no country starts with 0";
    // Three characters are enough to find the maker, while two give empty text.
    EXPECT_EQ(vin::maker(u"jhm"_s), u"Honda"_s) << "letters in any case";
    EXPECT_EQ(vin::maker(u"JH"_s), QString());
    // Nine characters have no tenth, so there is no year.
    EXPECT_EQ(vin::modelYear(u"1HGCM8263"_s, 2026), std::nullopt);

    EXPECT_EQ(vin::describe(u"1HGCM82633A004352"_s), u"2003 Honda"_s);
    EXPECT_EQ(vin::describe(u"1HGCM82603A004352"_s), QString()) << "check digit wrong";
    EXPECT_EQ(vin::describe(u"1HGCM826"_s), QString());
}

} // namespace
