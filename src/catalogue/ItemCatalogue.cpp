/*
 * Builds the catalogue's list lines and stored values from an item's fields, and writes items
 * through the shared items set in the AppContext. openItemList fills that set with the company's
 * active and default items. storeItem (for an existing item) and markDeleted write whichever row
 * the set stands on, so the caller must place it first. storeItem runs in a database transaction
 * and replaces the item's includes lines in ItemDetails along with the row, keeping icnt as their
 * count.
 */
#include "catalogue/ItemCatalogue.h"
#include "core/TimeStamp.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/TextFormat.h"

#include <cfenv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// status > 0 takes both active (1) and default (2) items, so a row that markDeleted sets to 0
// drops out on the next open.
const QString listQuery = u"SELECT * FROM Items WHERE compid = ? AND status > 0 ORDER BY pn"_s;

QString padRight(const QString& text, int width)
{
    return text.leftJustified(width, u' ');
}

// Replaces the item's stored includes lines by the entry's.
void writeIncludes(core::Database& db, const QVariant& key, int recordedCount,
                   const QStringList& lines)
{
    // Every line of the key goes, counted or not, so none is left to mix with the new ones.
    const int deleted = db.execute(u"DELETE FROM ItemDetails WHERE pnkey = ?"_s, {key});
    // A differing count is only logged; the new lines are still written and the save goes on.
    if (deleted != recordedCount)
        core::LogError(u"Error Deleting Includes Items for Update, RsCnt: "_s +
                       QString::number(recordedCount) + u" Cnt: "_s + QString::number(deleted));
    // seq numbers the lines from 1 in the entry's order: three lines get 1, 2 and 3.
    for (qsizetype i = 0; i < lines.size(); ++i)
        db.execute(u"INSERT INTO ItemDetails ([seq], [pnkey], [desc]) VALUES (?, ?, ?)"_s,
                   {int(i + 1), key, lines[i]});
}

} // namespace

QString bandAbbreviation(const QVariant& pos)
{
    // Indexed in step with bands, so abbreviations[i] is the five-character form of bands[i].
    static const QString abbreviations[] = {u"  Top"_s, u"  M-T"_s, u"  Mid"_s, u"  M-L"_s,
                                            u"  Bot"_s};
    bool ok = false;
    const int code = pos.toInt(&ok);
    // Only an exact integer match picks a band: 25 matches none and shows as "  Mid".
    for (size_t i = 0; ok && i < bands.size(); ++i) {
        if (bands[i].pos == code)
            return abbreviations[i];
    }
    return abbreviations[middleBand];
}

int bandIndex(const QVariant& pos)
{
    bool ok = false;
    const double code = pos.toDouble(&ok);
    if (!ok || pos.isNull())
        return middleBand;
    // nearbyint follows the current rounding mode, so it is set to round-to-nearest, ties to even,
    // and restored afterwards. 15 gives 0.5 → 0 (Top), 25 gives 1.5 → 2 (Middle) and 35 gives 2.5
    // → 2.
    const int previousMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double index = std::nearbyint(code / 10 - 1);
    std::fesetround(previousMode);
    // 60 gives 5 and 4 gives -1, so both are Middle. 5 gives -0.5, which rounds to -0; that is not
    // below 0, so it yields Top.
    if (index < 0 || index >= double(bands.size()))
        return middleBand;
    return int(index);
}

QString itemListLine(const QString& pn, const QString& desc, const QVariant& amount,
                     const QVariant& pos, const QVariant& status)
{
    // Columns are 10 characters of part number padded to 12, 18 of description padded to 20, the
    // amount right-aligned in 9 (a longer amount is not cut), four blanks and the band. That is 50
    // characters before any "  Y".
    QString line = padRight(pn.left(10), 12);
    line += padRight(desc.left(18), 20);
    line += printing::formatCurrency(amount.toDouble()).rightJustified(9, u' ');
    line += u"    "_s;
    line += bandAbbreviation(pos);
    if (!status.isNull() && status.toInt() == defaultItem)
        line += u"  Y"_s;
    return line;
}

QString itemListLine(const core::ResultSet& items)
{
    return itemListLine(items.value(u"pn"_s).toString(), items.value(u"desc"_s).toString(),
                        items.value(u"amount"_s), items.value(u"pos"_s), items.value(u"status"_s));
}

QString storedPartNumber(const QString& typed)
{
    // Cut after upper-casing: a letter such as ß becomes two.
    return printing::trimBlanks(typed).toUpper().left(partNumberLength);
}

void openItemList(core::AppContext& context)
{
    core::CloseResultSet(context.items);
    context.items.open(listQuery, {context.CompID}, u"Items"_s);
}

int activeItemCount(core::Database& db, qint16 compId, const QString& pn)
{
    QSqlQuery& q = db.query(
        u"SELECT COUNT(*) FROM Items WHERE compid = ? AND pn = ? AND status > 0"_s, {compId, pn});
    // No row gives 0; finish() tells the driver no more rows will be fetched from this query.
    const int count = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return count;
}

qlonglong storeItem(core::AppContext& context, bool isNew, const ItemEntry& entry,
                    std::optional<qint64> readVersion)
{
    core::ResultSet& items = context.items;
    core::Transaction transaction(context.db);
    try {
        int recordedCount = 0;
        // A new row has no includes lines recorded, so recordedCount stays 0 and writeIncludes
        // expects to delete none.
        if (isNew) {
            items.addNew();
        } else {
            // Checked before any field is set, so a conflict throws with nothing yet changed.
            if (readVersion)
                items.requireRowVersion(*readVersion);
            recordedCount = items.value(u"icnt"_s).toInt();
        }
        items.setValue(u"compid"_s, context.CompID);
        items.setValue(u"pn"_s, storedPartNumber(entry.partNumber));
        items.setValue(u"desc"_s, printing::trimBlanks(entry.description).left(descriptionLength));
        items.setValue(u"amount"_s, entry.amount);
        items.setValue(u"pos"_s, entry.pos);
        // isDefault picks status 2 over 1; both keep the item in the list query.
        items.setValue(u"status"_s, entry.isDefault ? defaultItem : activeItem);
        items.setValue(u"icnt"_s, int(entry.includes.size()));
        // Also moves the item's version on, for its includes lines too.
        items.update();
        const QVariant key = items.value(u"pkey"_s);
        writeIncludes(context.db, key, recordedCount, entry.includes);
        // Committed only after the includes lines are written; any throw before this point skips
        // the commit.
        transaction.commit();
        return key.toLongLong();
    } catch (...) {
        // Drops the set's pending edit so the row is not left half-set for the next user of the
        // shared set, then passes the error on.
        items.cancelUpdate();
        throw;
    }
}

void markDeleted(core::AppContext& context)
{
    core::ResultSet& items = context.items;
    try {
        // Status 0 only takes the row out of listQuery; the row and its ItemDetails lines stay in
        // the tables.
        items.setValue(u"status"_s, deletedItem);
        items.setValue(u"luser"_s, context.logonUser);
        items.setValue(u"lupdate"_s, core::timeStamp());
        items.update();
    } catch (...) {
        items.cancelUpdate();
        throw;
    }
}

} // namespace catalogue
