#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace core {

// The largest amount, either way, that a sticker prints and a currency
// column holds with its cents exact.
inline constexpr double largestAmount = 999'999'999'999.9999;

// True for an amount that can be stored and printed: finite and within
// largestAmount.
bool isStorableAmount(double value);

// Reads an amount typed by a user: in the given locale's form (by default the
// workstation's), else in the C form ("1,234.56"). A "$" may lead, before or
// after a sign. Text that neither form reads exactly (a misplaced group
// separator, letters, an exponent) and amounts that are not storable give
// nothing. The value is rounded to the currency type's four decimals.
std::optional<double> readTypedAmount(const QString& text,
                                      const QLocale& locale = QLocale::system());

} // namespace core
