#pragma once

#include <QString>

namespace printing {

// An amount as lists and stickers show it: thousands grouped by ",", two
// decimals, no leading zero below 1 (0.5 gives ".50"). More decimals are
// rounded to cents, half away from zero, on the amount's 15-digit decimal text
// (19.999 gives "20.00", -2.675 gives "-2.68"); more than 18 integer digits
// give "To Large". Never throws: a value that cannot be written (not finite)
// is logged and gives what was built so far.
QString formatCurrency(double value);

// Upper-cases text in place and returns its digits 0 to 9, "." and ",".
QString JustNum(QString& text);

// Initial capitals: trimmed, each word capitalised and the rest lower case,
// one blank after a comma, a trailing comma dropped. The result is also left
// in text. Empty or all-blank text is logged and gives an empty text.
QString InitCaps(QString& text);

// Text without its leading and trailing blanks; only blanks count, tabs and
// line breaks stay.
QString trimBlanks(const QString& text);

} // namespace printing
