/*
 * Checks core::readTypedAmount against a table of typed texts, read under a United States English
 * or a Germany German locale, and checks core::isStorableAmount against finite, infinite, NaN and
 * out-of-limit values. Each table row either names the number the text must give or, with
 * std::nullopt, says the text must be refused.
 */
#include "core/Amount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct TypedAmount {
    const char* text;
    QLocale::Language language;
    std::optional<double> expected;
};

const QLocale::Language english = QLocale::English;
const QLocale::Language german = QLocale::German;

TEST(Amount, TypedAmountsReadInTheWorkstationsFormOrTheCForm)
{
    const TypedAmount cases[] = {
        {"21500", english, 21500},
        {"21,500.00", english, 21500},
        {"$21,500.00", english, 21500},
        {"-$5", english, -5},
        {"  7.25  ", english, 7.25},
        {"19.999999", english, 20.0},
        {"21.500,00", german, 21500},
        {"19,95", german, 19.95},
        // The workstation's form wins; the C form reads what it cannot.
        {"1.500", german, 1500},
        {"21,500.00", german, 21500},
        // Neither form reads these exactly.
        {"19,95", english, std::nullopt},
        {"12,34,567", english, std::nullopt},
        {"1 000", english, std::nullopt},
        {"", english, std::nullopt},
        {"abc", english, std::nullopt},
        {"1e5", english, std::nullopt},
        {"inf", english, std::nullopt},
        {"nan", english, std::nullopt},
        {"99999999999999999999", english, std::nullopt},
        {"1000000000000", english, std::nullopt},
        {"999999999999.99", english, 999999999999.99},
        {"-1000000000000", english, std::nullopt},
    };
    for (const TypedAmount& c : cases) {
        // Every German case is read with Germany and every other case with the United States, so
        // separators follow that country's form.
        const QLocale locale(c.language,
                             c.language == german ? QLocale::Germany : QLocale::UnitedStates);
        const std::optional<double> value =
            core::readTypedAmount(QString::fromUtf8(c.text), locale);
        SCOPED_TRACE(c.text);
        // An ASSERT stops the test on a mismatch, so the dereference of c.expected below never
        // meets an empty optional.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected);
        }
    }
}

TEST(Amount, StorableAmountsAreFiniteAndWithinTheLimit)
{
    EXPECT_TRUE(core::isStorableAmount(0));
    EXPECT_TRUE(core::isStorableAmount(-core::largestAmount));
    // Together with the table above, where 999999999999.99 is read and 1000000000000 refused, this
    // puts the limit below 1e12. The negative limit itself counts as storable.
    EXPECT_FALSE(core::isStorableAmount(1e12));
    EXPECT_FALSE(core::isStorableAmount(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(core::isStorableAmount(std::nan("")));
}

} // namespace
