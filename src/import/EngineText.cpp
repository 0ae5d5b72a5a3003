#include "import/Engine.h"

#include "core/Amount.h"
#include "import/ReportText.h"
#include "printing/TextFormat.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;
using printing::trimBlanks;

namespace importing {

namespace {

// One blank after every comma; a comma that ends the text goes. Built in one
// pass, so a long hostile field costs no more than its length.
QString spaceCommas(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u',') {
            out += text[i];
            continue;
        }
        if (i == text.size() - 1)
            break;
        out += u',';
        if (text[i + 1] != u' ')
            out += u' ';
    }
    return out;
}

// Every word capitalised, runs of blanks folded into one; in one pass, as
// names are capitalised in every record of a report.
QString capitaliseWords(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool wordStarts = true;
    for (const QChar c : text) {
        if (c == u' ') {
            if (!wordStarts)
                out += u' ';
            wordStarts = true;
            continue;
        }
        if (!wordStarts)
            out += c;
        else if (c.unicode() < 0x80)
            out += c.toUpper();
        else
            out += QString(c).toUpper(); // full case mapping: "ß" becomes "SS"
        wordStarts = false;
    }
    if (out.endsWith(u' '))
        out.chop(1);
    return out;
}

int twoDigitYear(int year)
{
    return year < 30 ? 2000 + year : 1900 + year;
}

// An amount as exports write it, "21000" or "21,000.00" (sign and dollar
// already gone): digits grouped by threes, then decimals. Anything else is
// left to the locales.
std::optional<double> plainAmount(QStringView digits)
{
    std::string ascii;
    ascii.reserve(size_t(digits.size()));
    int whole = 0;    // digits before the point
    int grouped = -1; // digits since the last comma; -1 before the first
    int decimals = -1;
    for (const QChar c : digits) {
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(char(c.unicode()));
            if (decimals >= 0)
                ++decimals;
            else if (grouped >= 0)
                ++grouped;
            else
                ++whole;
        } else if (c == u',' && decimals < 0 && whole > 0 && whole <= 3 &&
                   (grouped < 0 || grouped == 3)) {
            grouped = 0;
        } else if (c == u'.' && decimals < 0 && whole > 0 && (grouped < 0 || grouped == 3)) {
            ascii.push_back('.');
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (whole == 0 || decimals == 0 || (decimals < 0 && grouped >= 0 && grouped != 3))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const QString& digits)
{
    if (digits.isEmpty() || digits.contains(u' '))
        return std::nullopt;
    // Built once: making a locale costs more than the parse itself. The system
    // locale by its name, because the system locale itself asks the
    // environment again on every parse.
    static const QLocale locales[] = {QLocale(QLocale::system().name()), QLocale::c()};
    // Where the system reads numbers as the C locale does, plain amounts need
    // no locale: reading tens of thousands through one was a sixth of an import.
    static const bool readsLikeC =
        locales[0].decimalPoint() == u"."_s && locales[0].groupSeparator() == u","_s;
    if (readsLikeC) {
        if (const auto value = plainAmount(digits); value && std::isfinite(*value))
            return value;
    }
    for (const QLocale& locale : locales) {
        bool ok = false;
        const double value = locale.toDouble(digits, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

} // namespace

QString FixDate(QString& text)
{
    if (text.size() < 6)
        text.clear();
    else if (!text.contains(u'/') && !text.contains(u'-'))
        text = text.left(2) + u'/' + text.mid(2, 2) + u'/' + text.right(2);
    return text;
}

QString CapWords(const QString& text)
{
    QString words = trimBlanks(text);
    if (words.isEmpty())
        return {};
    return capitaliseWords(spaceCommas(words.toLower()));
}

std::optional<QDate> reportDate(const QString& text)
{
    static const QRegularExpression form(u"^(\\d{1,4})[/-](\\d{1,2})[/-](\\d{1,4})$"_s);
    const QRegularExpressionMatch m = form.match(trimBlanks(text));
    if (!m.hasMatch())
        return std::nullopt;
    int year = 0;
    int month = 0;
    int day = 0;
    if (m.captured(1).size() == 4) {
        if (m.captured(3).size() > 2)
            return std::nullopt;
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        if (m.captured(1).size() > 2 || m.captured(3).size() == 3)
            return std::nullopt;
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
        if (m.captured(3).size() <= 2)
            year = twoDigitYear(year);
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<double> reportNumber(const QString& text)
{
    QString digits = trimBlanks(text);
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.startsWith(u'-');
        digits.remove(0, 1);
    }
    if (digits.startsWith(u'$'))
        digits.remove(0, 1);
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        return std::nullopt;
    const std::optional<double> value = parseNumber(digits);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

QVariant convertField(const QString& text, FieldKind kind)
{
    if (text.isNull())
        return {};
    switch (kind) {
    case FieldKind::Date: {
        QString date = trimBlanks(text);
        FixDate(date);
        const std::optional<QDate> value = reportDate(date);
        return value ? QVariant(*value) : QVariant();
    }
    case FieldKind::Currency: {
        const std::optional<double> value = reportNumber(text);
        if (!value)
            return {};
        const double amount = std::nearbyint(*value * 10000.0) / 10000.0;
        return core::isStorableAmount(amount) ? QVariant(amount) : QVariant();
    }
    case FieldKind::Number: {
        const std::optional<double> value = reportNumber(text);
        if (!value)
            return {};
        // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14.
        const double whole = std::nearbyint(*value);
        if (whole < -2147483648.0 || whole > 2147483647.0)
            return {};
        return int(whole);
    }
    case FieldKind::IntCaps: {
        const QString words = CapWords(text);
        return words.isEmpty() ? QVariant() : QVariant(words);
    }
    case FieldKind::Text:
        break;
    }
    const QString plain = trimBlanks(text);
    return plain.isEmpty() ? QVariant() : QVariant(plain);
}

QString storableText(const QString& text, int width)
{
    return trimBlanks(blankControls(text)).left(width);
}

QString cutField(const QString& line, int position, int length)
{
    if (position < 1 || line.size() < position)
        return {};
    return line.mid(position - 1, std::max(length, 0));
}

std::vector<std::vector<FieldDef>> lineGroups(const std::vector<FieldDef>& fields)
{
    std::vector<std::vector<FieldDef>> groups;
    for (const FieldDef& field : fields) {
        if (groups.empty() || groups.back().front().line != field.line)
            groups.emplace_back();
        groups.back().push_back(field);
    }
    return groups;
}

} // namespace importing
