#pragma once

#include <QString>

namespace vin {

// The check digit a VIN ought to carry in position 9: "0" to "9" or "X", by the
// North American rule (49 CFR Part 565). Letters count case-insensitively; a
// position beyond the end reads as a blank. Returns empty text after an error.
QString VinCheckDigit(const QString& vin);

// True when the VIN has exactly 17 characters, its characters 1-4 do not mirror
// characters 16-13, and position 9 equals VinCheckDigit exactly (case-sensitive).
// Characters with no value in the rule (I, O, Q, punctuation, blanks, anything
// but 0-9 and the 23 table letters) never occur in real VINs: VinCheckDigit
// still computes over them (they keep the previous value), but
// VINValid rejects a VIN holding one anywhere except position 9.
bool VINValid(const QString& vin);

} // namespace vin
