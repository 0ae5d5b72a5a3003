/*
 * Formats amounts and names as the stickers print them. formatCurrency writes the value as plain
 * decimal text through generalNumber, rounds that text half away from zero to cents, groups the
 * integer digits by thousands and puts back a sign only when something non-zero remains. JustNum
 * and InitCaps change the string passed to them as well as returning a result. Failures inside
 * these functions are logged, and the partial or empty text is returned in place of the exception.
 */
#include "printing/TextFormat.h"

#include "core/ErrorLog.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Amounts have always been written with at most 15 significant digits and no
// exponent, so a computed 0.1 + 0.2 still shows as "0.3" and keeps its cents.
QString generalNumber(double value)
{
    if (!std::isfinite(value))
        throw core::PlacardError(6, u"Overflow"_s, u"jCur"_s);

    // Example: 1234.5 gives "1.23450000000000e+03"; the digits are "123450000000000" and the
    // exponent is 3, so the integer part is "1234" and the fraction trims to "5", giving "1234.5".
    const QString scientific = QString::number(std::abs(value), 'e', 14);
    const qsizetype exponentAt = scientific.indexOf(u'e');
    QString digits = scientific.left(exponentAt);
    digits.remove(u'.');
    const int exponent = scientific.mid(exponentAt + 1).toInt();

    QString integerPart;
    QString fraction;
    // Example: 0.05 has exponent -2, so one zero goes before the digits and the fraction trims to
    // "05". With an exponent of 14 or more, zeros pad the integer part instead.
    if (exponent < 0) {
        integerPart = u"0"_s;
        fraction = QString(-exponent - 1, u'0') + digits;
    } else if (exponent + 1 >= digits.size()) {
        integerPart = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        integerPart = digits.left(exponent + 1);
        fraction = digits.mid(exponent + 1);
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);

    QString text = integerPart;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    // -0.0 compares equal to 0 and is written without a sign.
    if (value < 0)
        text.prepend(u'-');
    return text;
}

// Rounds unsigned decimal text to cents, half away from zero. The text is the
// amount as the dealer typed it, so "2.675" goes up although its double lies
// just below.
QString roundedToCents(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    // Text with no point or at most two decimals is already in cents and is returned unchanged.
    if (point < 0 || text.size() - point - 1 <= 2)
        return text;
    QString kept = text.left(point + 3);
    if (text[point + 3] < u'5')
        return kept;
    // The carry runs right to left past the point. Example: "9.995" keeps "9.99"; each 9 turns to
    // 0, and a 1 is prepended, giving "10.00".
    qsizetype at = kept.size() - 1;
    for (; at >= 0; --at) {
        if (kept[at] == u'.')
            continue;
        if (kept[at] != u'9') {
            kept[at] = QChar(kept[at].unicode() + 1);
            break;
        }
        kept[at] = u'0';
    }
    if (at < 0)
        kept.prepend(u'1');
    return kept;
}

bool isBlank(const QString& text, qsizetype at)
{
    return at < text.size() && text[at] == u' ';
}

QString capitalised(const QString& text)
{
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString formatCurrency(double value)
{
    QString result;
    try {
        QString text = generalNumber(value);
        bool negative = text.contains(u'-');
        text.remove(u'-');
        text = roundedToCents(text);
        // -0.001 rounds to nothing, which carries no sign.
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'0' || c == u'.'; }))
            negative = false;

        const qsizetype point = text.indexOf(u'.');
        QString integerDigits = point < 0 ? text : text.left(point);
        const QString fraction = point < 0 ? QString() : text.mid(point + 1);
        // A lone zero integer part is dropped, so 0.5 prints as ".50".
        if (integerDigits == u"0"_s)
            integerDigits.clear();

        const qsizetype length = integerDigits.size();
        // Nineteen or more integer digits print a fixed text instead of digits; the cents are
        // still appended after it.
        if (length >= 19) {
            result = u"To Large"_s;
        } else {
            // A comma goes before each digit that starts a group of three from the right. Example:
            // 1234567 gets commas before positions 1 and 4, giving "1,234,567".
            for (qsizetype i = 0; i < length; ++i) {
                if (i > 0 && (length - i) % 3 == 0)
                    result += u',';
                result += integerDigits[i];
            }
        }

        if (fraction.isEmpty())
            result += u".00"_s;
        else if (fraction.size() == 1)
            result += u'.' + fraction + u'0';
        else if (fraction.size() == 2)
            result += u'.' + fraction;

        if (negative)
            result.prepend(u'-');
    } catch (...) {
        core::LogError(u"jCur"_s);
    }
    return result;
}

// The caller's text is upper-cased in place. Only digits, points and commas are returned, so
// "$1,299.50 ea" gives "1,299.50".
QString JustNum(QString& text)
{
    QString result;
    try {
        text = text.toUpper();
        for (const QChar c : std::as_const(text)) {
            if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',')
                result += c;
        }
    } catch (...) {
        core::LogError(u"JustNum"_s);
    }
    return result;
}

// Blank text throws inside the try, so it is logged and an empty result is returned, with the
// argument left trimmed.
QString InitCaps(QString& text)
{
    try {
        text = trimBlanks(text);
        if (text.isEmpty())
            throw core::PlacardError(5, u"Invalid procedure call or argument"_s, u"InitCaps"_s);
        text = capitalised(text.toLower());

        // The pass follows the text as blanks are inserted, so every comma is seen.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u',')
                continue;
            // A trailing comma is dropped together with any blanks before it, and the scan stops
            // there.
            if (i == text.size() - 1) {
                text = trimBlanks(text.chopped(1));
                break;
            }
            if (text[i + 1] != u' ')
                text.insert(i + 1, u' ');
        }

        // The scan bound is fixed, but text shortens as runs of blanks collapse, which is why
        // isBlank checks the index. Example: "smith,john  a" becomes "Smith, John A".
        const qsizetype passLength = text.size();
        for (qsizetype i = 0; i < passLength; ++i) {
            if (!isBlank(text, i) || i == text.size() - 1)
                continue;
            const QString before = trimBlanks(text.left(i + 1));
            const QString after = trimBlanks(text.mid(i + 1));
            text = capitalised(before) + u' ' + capitalised(after);
        }
        return text;
    } catch (...) {
        core::LogError(u"InitCaps"_s);
        return {};
    }
}

} // namespace printing
