#include "vin/VinInfo.h"

#include "core/ErrorLog.h"

#include <QChar>
#include <QtGlobal>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace vin {

namespace {

constexpr int kVinLength = 17;
constexpr int kCheckPosition = 9;

// Weight of each position 1 to 17.
constexpr std::array<qint16, kVinLength> kWeights = {8, 7, 6, 5, 4, 3, 2, 10, 0,
                                                     9, 8, 7, 6, 5, 4, 3, 2};

// Value of each letter A to Z; 0 marks I, O and Q, which have none.
constexpr std::array<qint16, 26> kLetterValues = {
    1, 2, 3, 4, 5, 6, 7, 8, 0, // A B C D E F G H I
    1, 2, 3, 4, 5, 0, 7, 0, 9, // J K L M N O P Q R
    2, 3, 4, 5, 6, 7, 8, 9,    // S T U V W X Y Z
};

// The character at 1-based position p, or a blank beyond the end of the text.
QChar charAt(const QString& vin, int p)
{
    return p <= vin.size() ? vin.at(p - 1) : QChar(u' ');
}

// The value of a decimal digit or of one of the 23 table letters (either case);
// nothing for any other character.
std::optional<qint16> charValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return static_cast<qint16>(u - u'0');
    char16_t upper = u;
    if (u >= u'a' && u <= u'z')
        upper = static_cast<char16_t>(u - u'a' + u'A');
    if (upper >= u'A' && upper <= u'Z') {
        const qint16 value = kLetterValues[upper - u'A'];
        if (value != 0)
            return value;
    }
    return std::nullopt;
}

} // namespace

QString VinCheckDigit(const QString& vin)
{
    try {
        qint16 sum = 0;
        qint16 current = 0;
        for (int p = 1; p <= kVinLength; ++p) {
            if (p != kCheckPosition) {
                if (const std::optional<qint16> value = charValue(charAt(vin, p)))
                    current = *value;
            }
            sum = static_cast<qint16>(sum + kWeights[p - 1] * current);
        }
        const qint16 remainder = static_cast<qint16>(sum % 11);
        if (remainder == 10)
            return u"X"_s;
        return QString(QChar(static_cast<char16_t>(u'0' + remainder)));
    } catch (...) {
        core::LogError(u"Error in VinCheckDigit"_s);
        return {};
    }
}

bool VINValid(const QString& vin)
{
    try {
        const QChar ninth = charAt(vin, kCheckPosition);

        // Mirror test: positions i and 17 - i; a first difference at i >= 5, or
        // none at all, means characters 1-4 mirror characters 16-13.
        int firstDiffering = 0;
        for (int i = 1; i <= 8; ++i) {
            const QString left = vin.mid(i - 1, 1);
            const QString right = vin.mid(kVinLength - i - 1, 1);
            if (left != right) {
                firstDiffering = i;
                break;
            }
        }
        if (firstDiffering == 0 || firstDiffering >= 5)
            return false;

        if (vin.size() != kVinLength)
            return false;

        // Characters without a value never occur in a real VIN.
        for (int p = 1; p <= kVinLength; ++p) {
            if (p != kCheckPosition && !charValue(charAt(vin, p)))
                return false;
        }

        return VinCheckDigit(vin) == QString(ninth);
    } catch (...) {
        core::LogError(u"Error in VINValid"_s);
        return false;
    }
}

} // namespace vin
