/*
 * Tests VinCheckDigit and VINValid against one table of hand-checked cases, each run through three
 * parameterized tests, plus a test of position 9 and one of the letter values. VinCheckDigit gives
 * a digit for text of any length, reading missing positions as blank, ignoring any past 17 and
 * never reading position 9. VINValid also needs 17 characters, no I, O, Q or punctuation, and a
 * ninth character equal to the upper-case check digit, and it rejects the mirrored and repeated
 * patterns in the table.
 */
#include "vin/VinInfo.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

// checkDigit is text so that an X result compares as a string; the empty case expects 0.
struct VinCase {
    const char* vin;
    const char* checkDigit; // what VinCheckDigit returns
    bool valid;             // what VINValid returns
    const char* why;
};

// Googletest finds this PrintTo by argument-dependent lookup and uses it to show a failing case's
// VIN and reason.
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

// Covers every case, the invalid ones too: upper-casing 6ABCD23ExFG456789 changes only position 9,
// which the digit ignores, and punctuation is left unchanged either way.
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

// The transliteration table, as the check-digit rule gives it; I, O and Q
// have no value.
const struct {
    int value;
    const char* letters;
} kLetterTable[] = {
    {1, "AJ"}, {2, "BKS"}, {3, "CLT"}, {4, "DMU"}, {5, "ENV"},
    {6, "FW"}, {7, "GPX"}, {8, "HY"},  {9, "RZ"},  {0, "IOQ"},
};

TEST(VinInfo, EveryLetterCountsWithItsTableValueInEitherCase)
{
    // The letter alone in position 1 (weight 8), then sixteen zeros: the sum is
    // 8 times its value, and 8 * v mod 11 differs for each v from 0 to 9.
    QString seen;
    for (const auto& row : kLetterTable) {
        // Value 2 gives 16 mod 11 = 5, and value 4 gives 32 mod 11 = 10, written X; I, O and Q,
        // valued 0, expect 0. The sixteen zeros bring the text to 17 characters.
        const int remainder = 8 * row.value % 11;
        const std::string expected = remainder == 10 ? "X" : std::to_string(remainder);
        for (const char* letter = row.letters; *letter; ++letter) {
            const QChar upper = QChar::fromLatin1(*letter);
            seen += upper;
            for (const QChar c : {upper, upper.toLower()})
                EXPECT_EQ(vin::VinCheckDigit(c + QString(16, u'0')).toStdString(), expected)
                    << "letter " << char(c.unicode());
        }
    }
    // The sorted letters equal the alphabet only if every letter sits in exactly one row.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) << "the table holds every letter";
}

} // namespace
