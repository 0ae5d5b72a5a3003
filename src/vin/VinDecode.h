#pragma once

#include <QString>

#include <optional>

namespace vin {

// The model year the VIN's 10th character gives: of the years it can mean
// (it repeats every 30 years from 1980), the latest not after the year after
// thisYear. Nullopt when the character means no year.
std::optional<int> modelYear(const QString& vin, int thisYear);
std::optional<int> modelYear(const QString& vin);

// The maker the world manufacturer identifier (the first three characters)
// names; where the table does not know it, the country or region the first
// characters stand for; empty when neither is known.
QString maker(const QString& vin);

// "2024 Honda": model year and maker of a valid VIN, what of them is known;
// empty for a VIN that is not valid.
QString describe(const QString& vin);

} // namespace vin
