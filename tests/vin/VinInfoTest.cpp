#include "vin/VinInfo.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct VinCase {
    const char* vin;
    const char* checkDigit; // what VinCheckDigit returns
    bool valid;             // what VINValid returns
    const char* why;
};

void PrintTo(const VinCase& c, std::ostream* os)
{
    *os << '"' << c.vin << "\" (" << c.why << ')';
}

// Every expectation below was computed by hand with the check-digit rule, not assumed.
const VinCase kCases[] = {
    // The Part's own edge cases.
    {"1ABCD23E3FG456789", "3", true, "sum 388, remainder 3"},
    {"6ABCD23EXFG456789", "X", true, "sum 428, remainder 10 written X"},
    {"6ABCD23ExFG456789", "X", false, "lower-case x in position 9 never matches X"},
    {"1abcd23e3fg456789", "3", true, "lower-case letters outside position 9 count"},
    {"11111111111111111", "1", false, "check digit matches but mirror test rejects"},
    {"ABCD12345567DCBA8", "5", false, "characters 1-4 mirror characters 16-13"},
    {"ABCD123455678DCBA", "5", true, "characters 1-4 mirror 17-14, which is allowed"},
    {"1ABCD23E3FG45678", "1", false, "16 characters; position 17 reads as a blank"},
    {"1ABCD23E3FG4567890", "3", false, "18 characters; position 18 is never read"},
    {"", "0", false, "empty text"},

    // Real-world style VINs.
    {"1HGCM82633A004352", "3", true, "Honda Accord"},
    {"1hgcm82633a004352", "3", true, "Honda Accord typed in lower case"},
    {"1M8GDM9AXKP042788", "X", true, "check digit X"},
    {"JH4KA7561PC008269", "1", true, "Acura Legend"},
    {"1GNEK13ZX3R298984", "X", true, "Chevrolet, check digit X"},
    {"1FAFP40634F172825", "3", true, "Ford Mustang"},
    {"1J4GZ58S7VC697710", "7", true, "Jeep Grand Cherokee"},
    {"1G1ZT53826F109149", "2", true, "Chevrolet Malibu"},
    {"5YJ3E1EA7KF317000", "2", false, "position 9 holds 7, the rule gives 2"},
    {"WVWZZZ1JZXW000001", "0", false, "European VIN without a check digit"},

    // Characters with no value: computed as the rule says, rejected by VINValid.
    {"1IBCD23E3FG456789", "3", false, "I keeps the previous value; check digit matches"},
    {"1OBCD23E3FG456789", "3", false, "O keeps the previous value; check digit matches"},
    {"1QBCD23E3FG456789", "3", false, "Q keeps the previous value; check digit matches"},
    {"1HGCM82633A0Q4352", "3", false, "Q in place of 0; check digit matches"},
    {"1ABCD23E3FG45678-", "1", false, "punctuation keeps the previous value"},
    {"1ABCD23E3FG45678 ", "1", false, "trailing blank; VIN text is not trimmed"},
    {"1ABCD23E-FG456789", "3", false, "position 9 is not read but must equal the check digit"},
};

class VinInfoTest : public ::testing::TestWithParam<VinCase> {};

TEST_P(VinInfoTest, CheckDigit)
{
    const VinCase& c = GetParam();
    EXPECT_EQ(vin::VinCheckDigit(QString::fromLatin1(c.vin)).toStdString(), c.checkDigit);
}

TEST_P(VinInfoTest, Valid)
{
    const VinCase& c = GetParam();
    EXPECT_EQ(vin::VINValid(QString::fromLatin1(c.vin)), c.valid);
}

TEST_P(VinInfoTest, CaseOfLettersDoesNotChangeCheckDigit)
{
    const QString vin = QString::fromLatin1(GetParam().vin);
    const QString expected = vin::VinCheckDigit(vin);
    EXPECT_EQ(vin::VinCheckDigit(vin.toLower()).toStdString(), expected.toStdString());
    EXPECT_EQ(vin::VinCheckDigit(vin.toUpper()).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, VinInfoTest, ::testing::ValuesIn(kCases));

TEST(VinInfo, CheckDigitDoesNotReadPosition9)
{
    for (const char* ninth : {"0", "5", "X", "x", "I", "-", " "}) {
        QString vin = QStringLiteral("1HGCM82633A004352");
        vin.replace(8, 1, QString::fromLatin1(ninth));
        EXPECT_EQ(vin::VinCheckDigit(vin).toStdString(), "3") << ninth;
    }
}

TEST(VinInfo, MirrorComparesPositions1To4With16To13)
{
    // Differing first at pair 4 (position 4 against 13): the mirror test passes.
    EXPECT_TRUE(vin::VINValid(QStringLiteral("ABCD123455678DCBA")));
    // All four pairs equal: rejected whatever the check digit.
    EXPECT_FALSE(vin::VINValid(QStringLiteral("ABCD12345567DCBA8")));
    EXPECT_EQ(vin::VinCheckDigit(QStringLiteral("ABCD12345567DCBA8")), QStringLiteral("5"));
}

} // namespace
