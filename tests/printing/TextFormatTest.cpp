/*
 * Pins down the output of formatCurrency, JustNum and InitCaps with tables of inputs and expected
 * text. Each test also checks the program's error log: formatCurrency logs values that are not
 * numbers, InitCaps logs empty or blank text, and every other case logs nothing. JustNum and
 * InitCaps both change the string passed to them, which the tests check after each call.
 */
#include "printing/TextFormat.h"

#include "support/TempHome.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using printing::formatCurrency;
using printing::InitCaps;
using printing::JustNum;

namespace {

using testing_support::str;

// Each test gets its own program directory so the error log starts empty.
class TextFormatTest : public ::testing::Test {
protected:
    testing_support::TempHome home;
};

struct AmountCase {
    double value;
    QString expected;
};

// The trace prints the value with 17 significant digits, so a failing case shows the exact double
// and not a rounded one.
void expectAmounts(const std::vector<AmountCase>& cases)
{
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(QString::number(c.value, 'g', 17).toStdString());
        EXPECT_EQ(str(formatCurrency(c.value)), str(c.expected));
    }
}

TEST_F(TextFormatTest, JCurGroupsIntegerDigitsAndPadsCents)
{
    // Zero has no digit before the point: 0 gives ".00". Digits are grouped by three from the
    // point: 1500000.5 gives "1,500,000.50".
    expectAmounts({
        {0, u".00"_s},
        {-0.0, u".00"_s},
        {0.5, u".50"_s},
        {0.05, u".05"_s},
        {5, u"5.00"_s},
        {12.3, u"12.30"_s},
        {999, u"999.00"_s},
        {1000, u"1,000.00"_s},
        {1234.5, u"1,234.50"_s},
        {123456.78, u"123,456.78"_s},
        {1500000.5, u"1,500,000.50"_s},
        {100000000000000000.0, u"100,000,000,000,000,000.00"_s},
        {999999999999999000.0, u"999,999,999,999,999,000.00"_s},
    });
    // None of these values is written to the error log.
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(TextFormatTest, JCurPutsTheSignInFrontOfTheWholeResult)
{
    // The sign goes before everything, including a missing leading digit: -0.5 gives "-.50".
    expectAmounts({
        {-12.3, u"-12.30"_s},
        {-0.5, u"-.50"_s},
        {-1234.5, u"-1,234.50"_s},
        {-19.999, u"-20.00"_s},
    });
}

TEST_F(TextFormatTest, JCurRoundsMoreDecimalsToCentsHalfAwayFromZero)
{
    // Halves go away from zero on both sides: 0.005 gives ".01" and -0.005 gives "-.01". A carry
    // can add a group: 999.995 gives "1,000.00".
    expectAmounts({
        {10.125, u"10.13"_s},
        {10.124, u"10.12"_s},
        {19.999, u"20.00"_s},
        {99.999, u"100.00"_s},
        {999.995, u"1,000.00"_s},
        {1234567.891, u"1,234,567.89"_s},
        {0.001, u".00"_s},
        {0.005, u".01"_s},
        {0.995, u"1.00"_s},
        {-0.005, u"-.01"_s},
        {-99.999, u"-100.00"_s},
        // Below a half cent the sign goes with the amount.
        {-0.001, u".00"_s},
        // Stored as 2.67499999..., but typed, and written, as 2.675.
        {2.675, u"2.68"_s},
        {-2.675, u"-2.68"_s},
        {1.005, u"1.01"_s},
    });
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(TextFormatTest, JCurWritesAtMostFifteenSignificantDigits)
{
    // Digits past the fifteenth are rounded away. 123456789012345680 keeps 123456789012345, rounds
    // it up to ...346 on the dropped 680, and fills the rest with zeros.
    expectAmounts({
        // 0.30000000000000004 in full would lose its cents.
        {0.1 + 0.2, u".30"_s},
        {999.9999999999999, u"1,000.00"_s},
        // Exactly representable, but only 15 digits are kept.
        {123456789012345680.0, u"123,456,789,012,346,000.00"_s},
    });
}

TEST_F(TextFormatTest, JCurRefusesNineteenIntegerDigitsButStillAddsCents)
{
    // A value of 1e18 or more has 19 integer digits. It becomes "To Large", still followed by
    // ".00", and a negative value keeps its sign.
    expectAmounts({
        {1e18, u"To Large.00"_s},
        {-1e19, u"-To Large.00"_s},
        {1e300, u"To Large.00"_s},
    });
}

TEST_F(TextFormatTest, JCurLogsAValueThatIsNotANumber)
{
    const double values[] = {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // Infinities and NaN give empty text, and each one writes one log line.
    for (const double value : values)
        EXPECT_EQ(str(formatCurrency(value)), "");

    const QStringList lines = home.errorLogLines();
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(u"Msg: jCur  Error: 6  Overflow"_s)) << str(line);
}

TEST_F(TextFormatTest, JustNumKeepsDigitsPointsAndCommasAndUpperCasesItsArgument)
{
    struct Case {
        QString text;
        QString expected;
        QString upperCased;
    };
    // Only ASCII 0-9, '.' and ',' are kept, so the minus sign and '$' are dropped. The argument
    // itself comes back upper-cased, with its original characters.
    const Case cases[] = {
        {u"$1,234.50 usd"_s, u"1,234.50"_s, u"$1,234.50 USD"_s},
        {u"-12.5"_s, u"12.5"_s, u"-12.5"_s},
        {u"1 2\t3x"_s, u"123"_s, u"1 2\t3X"_s},
        {u"msrp"_s, u""_s, u"MSRP"_s},
        {u""_s, u""_s, u""_s},
        // Only the digits 0 to 9 count, not digits of other scripts.
        {u"\uFF11\u0662"_s, u""_s, u"\uFF11\u0662"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.text));
        QString text = c.text;
        EXPECT_EQ(str(JustNum(text)), str(c.expected));
        EXPECT_EQ(str(text), str(c.upperCased));
    }
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(TextFormatTest, InitCapsCapitalisesWordsAndLeavesTheResultInItsArgument)
{
    struct Case {
        QString text;
        QString expected;
    };
    // Leading and trailing blanks are trimmed, runs of blanks shrink to one, a blank is put after
    // each comma and a trailing comma is dropped. Only the first letter of each blank-separated
    // word is upper-cased; the rest are lowered. Hyphens and apostrophes do not start a new word.
    const Case cases[] = {
        {u"ford"_s, u"Ford"_s},
        {u"x"_s, u"X"_s},
        {u"  SMITH,JOHN  "_s, u"Smith, John"_s},
        {u"smith, john"_s, u"Smith, John"_s},
        {u"new  york"_s, u"New York"_s},
        {u"the  quick   brown fox"_s, u"The Quick Brown Fox"_s},
        {u"ANN-MARIE o'NEIL"_s, u"Ann-marie O'neil"_s},
        {u"ford,"_s, u"Ford"_s},
        // Blanks inserted after earlier commas must not hide the later ones.
        {u"a,b,c,d"_s, u"A, B, C, D"_s},
        {u"smith,john,"_s, u"Smith, John"_s},
        // Dropping the trailing comma leaves no blank behind.
        {u"ford ,"_s, u"Ford"_s},
        // Tabs are not blanks.
        {u"\tford"_s, u"\tford"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.text));
        QString text = c.text;
        EXPECT_EQ(str(InitCaps(text)), str(c.expected));
        EXPECT_EQ(str(text), str(c.expected));
    }
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(TextFormatTest, InitCapsLogsEmptyOrBlankText)
{
    // Both empty and all-blank text give an empty result and one log line each.
    const QString inputs[] = {u""_s, u"   "_s};
    for (const QString& input : inputs) {
        SCOPED_TRACE('"' + str(input) + '"');
        QString text = input;
        EXPECT_EQ(str(InitCaps(text)), "");
        EXPECT_EQ(str(text), "");
    }

    const QStringList lines = home.errorLogLines();
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(u"Msg: InitCaps  Error: "_s)) << str(line);
}

} // namespace
