/*
 * Decodes a VIN into a model year and a maker or region, and joins the two into a short
 * description. The year comes from the tenth character and the year code table. The maker comes
 * from a table read once from a built-in resource; when that table has no entry, the region table
 * matches the first two characters. describe does this only for VINs that VINValid accepts.
 */
#include "vin/VinDecode.h"

#include "vin/VinInfo.h"

#include <QDate>
#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

static void registerVinResources()
{
    // Qt's resource initialisation cannot be used inside a namespace, so it sits in this free
    // function outside vin.
    Q_INIT_RESOURCE(vin);
}

namespace vin {
namespace {

// The 10th character's codes, one a year from 1980, repeating every 30 years.
constexpr QStringView yearCodes = u"ABCDEFGHJKLMNPRSTVWXY123456789";

// Second characters in the order the identifier ranges are assigned.
constexpr QStringView rangeOrder = u"ABCDEFGHJKLMNPRSTUVWXYZ1234567890";

struct Region {
    char16_t first;
    char16_t from; // second characters from .. to, in rangeOrder
    char16_t to;
    const char16_t* name;
};

// The countries and regions of the first two characters, most specific first.
constexpr Region regions[] = {
    {u'A', u'A', u'H', u"South Africa"},   {u'J', u'A', u'0', u"Japan"},
    {u'K', u'L', u'R', u"South Korea"},    {u'L', u'A', u'0', u"China"},
    {u'M', u'A', u'E', u"India"},          {u'M', u'F', u'K', u"Indonesia"},
    {u'M', u'L', u'R', u"Thailand"},       {u'N', u'L', u'R', u"Turkey"},
    {u'P', u'L', u'R', u"Malaysia"},       {u'R', u'F', u'K', u"Taiwan"},
    {u'S', u'A', u'M', u"United Kingdom"}, {u'S', u'N', u'T', u"Germany"},
    {u'S', u'U', u'Z', u"Poland"},         {u'T', u'A', u'H', u"Switzerland"},
    {u'T', u'J', u'P', u"Czech Republic"}, {u'T', u'R', u'V', u"Hungary"},
    {u'U', u'U', u'Z', u"Romania"},        {u'U', u'5', u'7', u"Slovakia"},
    {u'V', u'A', u'E', u"Austria"},        {u'V', u'F', u'R', u"France"},
    {u'V', u'S', u'W', u"Spain"},          {u'W', u'A', u'0', u"Germany"},
    {u'X', u'3', u'0', u"Russia"},         {u'Y', u'A', u'E', u"Belgium"},
    {u'Y', u'F', u'K', u"Finland"},        {u'Y', u'S', u'W', u"Sweden"},
    {u'Z', u'A', u'R', u"Italy"},          {u'1', u'A', u'0', u"United States"},
    {u'4', u'A', u'0', u"United States"},  {u'5', u'A', u'0', u"United States"},
    {u'2', u'A', u'0', u"Canada"},         {u'3', u'A', u'W', u"Mexico"},
    {u'6', u'A', u'0', u"Australia"},      {u'7', u'A', u'0', u"New Zealand"},
    {u'8', u'A', u'E', u"Argentina"},      {u'9', u'A', u'E', u"Brazil"},
};

QString regionOf(QChar first, QChar second)
{
    // A second character missing from rangeOrder (for example I, O or Q) matches no region.
    const qsizetype at = rangeOrder.indexOf(second);
    if (at < 0)
        return {};
    // The first entry that matches wins. For example, "SP": P is at index 13, outside S's A to M
    // span (0 to 12) but inside N to T (12 to 16), so the result is Germany.
    for (const Region& r : regions) {
        if (first == QChar(r.first) && at >= rangeOrder.indexOf(QChar(r.from)) &&
            at <= rangeOrder.indexOf(QChar(r.to)))
            return QString::fromUtf16(r.name);
    }
    return {};
}

// The makers table, read once from the data folder's copy built in.
const QHash<QString, QString>& makers()
{
    // The table is built on the first call only. If the resource cannot be opened, the empty table
    // is kept for the rest of the run, and maker falls back to regions.
    static const QHash<QString, QString> table = [] {
        registerVinResources();
        QHash<QString, QString> read;
        QFile file(u":/data/wmi.tsv"_s);
        if (!file.open(QIODevice::ReadOnly))
            return read;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.trimmed().split('\t');
            // Comment lines and lines without exactly one tab are skipped; for a repeated key, the
            // later line replaces the earlier one.
            if (fields.size() == 2)
                read.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
        }
        return read;
    }();
    return table;
}

} // namespace

std::optional<int> modelYear(const QString& vin, int thisYear)
{
    if (vin.size() < 10)
        return std::nullopt;
    const qsizetype code = yearCodes.indexOf(vin.at(9).toUpper());
    if (code < 0)
        return std::nullopt;
    const int first = 1980 + int(code);
    const int latest = thisYear + 1;
    // Only when the earliest year lies after the year following thisYear is that earliest year
    // returned unchanged.
    if (latest < first)
        return first;
    // The result is whole 30-year steps up to the year after thisYear. For example, 'R' gives
    // 1994, and with thisYear 2025 (latest 2026) this is 1994 + 30 = 2024.
    return first + (latest - first) / 30 * 30;
}

std::optional<int> modelYear(const QString& vin)
{
    return modelYear(vin, QDate::currentDate().year());
}

QString maker(const QString& vin)
{
    if (vin.size() < 3)
        return {};
    // The key is upper-cased, so lower-case VINs find the same maker.
    const QString wmi = vin.left(3).toUpper();
    if (const auto found = makers().constFind(wmi); found != makers().cend())
        return *found;
    return regionOf(wmi.at(0), wmi.at(1));
}

QString describe(const QString& vin)
{
    if (!VINValid(vin))
        return {};
    QStringList parts;
    if (const std::optional<int> year = modelYear(vin))
        parts << QString::number(*year);
    if (const QString made = maker(vin); !made.isEmpty())
        parts << made;
    return parts.join(u' ');
}

} // namespace vin
