/*
 * Reads an amount a user typed. It strips a leading dollar sign while keeping any sign, refuses
 * text containing letters, and parses in the given locale, then in the C locale. Values that are
 * not storable are refused, and the result is rounded to four decimals.
 */
#include "core/Amount.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace core {
namespace {

QString withoutDollar(const QString& text)
{
    // For example, "-$ 12.50" becomes "-12.50", and "$-5" becomes "-5".
    static const QRegularExpression dollar(u"^([-+]?)\\s*\\$\\s*"_s);
    return QString(text).replace(dollar, u"\\1"_s);
}

std::optional<double> readIn(const QLocale& locale, const QString& text)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

bool isStorableAmount(double value)
{
    return std::isfinite(value) && std::abs(value) <= largestAmount;
}

std::optional<double> readTypedAmount(const QString& text, const QLocale& locale)
{
    const QString number = withoutDollar(text.trimmed());
    // Letters are never part of an amount; the readers would take "1e5" or "inf".
    if (number.isEmpty() ||
        std::any_of(number.cbegin(), number.cend(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    std::optional<double> value = readIn(locale, number);
    if (!value)
        value = readIn(QLocale::c(), number);
    if (!value || !isStorableAmount(*value))
        return std::nullopt;
    // For example, 1.23456 gives 12345.6, which rounds to 12346, so the result is 1.2346.
    return std::round(*value * 10000) / 10000;
}

} // namespace core
