/*
 * Reads and writes the company's vehicles in Data, their item lines in Details, and the catalogue
 * in Items and Models. Lookups either run one query and return a value, or reopen one of the
 * shared result sets on the AppContext and leave it on its first row. A save runs in one
 * transaction: it opens the target row, or adds a new one, at the version read, replaces a stored
 * vehicle's lines, fills and updates the row, and writes a new vehicle's lines once its key is
 * known. A failed save cancels the row's edit; a database error becomes StockNumberTaken when
 * another vehicle holds the stock number.
 */
#include "vehicles/VehicleRecords.h"

#include "core/Amount.h"
#include "core/AppContext.h"
#include "core/TimeStamp.h"
#include "vin/VinDecode.h"
#include "vin/VinInfo.h"

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

int countOf(core::Database& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = db.query(sql, params);
    // No row gives 0.
    const int count = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return count;
}

void fillVehicleRow(core::AppContext& context, const VehicleEntry& entry,
                    const std::vector<CatalogueItem>& ticked)
{
    // Total is the MSRP plus every ticked item's amount: 30000 with items of 250 and 1000 gives
    // 31250.
    double total = entry.msrp;
    for (const CatalogueItem& item : ticked)
        total += item.amount;
    core::ResultSet& row = context.vehicles;
    // Every save sets status to 0, so statusText reads the saved vehicle as not printed. key joins
    // the company and the stock number as typed, while stocknum is upper-cased: company 7 and a12
    // give 7-a12 and A12.
    const std::pair<QString, QVariant> fields[] = {
        {u"cartruck"_s, entry.cartruck},
        {u"vin"_s, entry.vin.left(50).trimmed().toUpper()},
        {u"model"_s, entry.model},
        {u"msrp"_s, entry.msrp},
        {u"stocknum"_s, entry.stockText.toUpper()},
        {u"compid"_s, context.CompID},
        {u"key"_s, QString::number(context.CompID) + u'-' + entry.stockText},
        {u"servagree"_s, entry.servAgree.left(50).trimmed()},
        {u"items"_s, int(ticked.size())},
        {u"total"_s, total},
        {u"status"_s, 0},
        {u"destdel"_s, 0.0},
        {u"luser"_s, context.logonUser},
        {u"lupdate"_s, core::timeStamp()},
    };
    for (const auto& [column, value] : fields)
        row.setValue(column, value);
    // A year typed or imported stays; a vehicle without one takes its VIN's.
    if (row.value(u"yr"_s).toString().trimmed().isEmpty() && vin::VINValid(entry.vin)) {
        if (const std::optional<int> year = vin::modelYear(entry.vin))
            row.setValue(u"yr"_s, QString::number(*year));
    }
}

// Puts the shared vehicle set on the row to write: the target row, or a new one.
// A target the set still holds is written from that reading, so a change made
// elsewhere since to the columns written is found. Whatever other windows did
// to the set, the row is written only at the version the window read.
void openTargetRow(core::AppContext& context, std::optional<int> target,
                   std::optional<qint64> readVersion)
{
    // A target the set already stands on keeps its reading; anything else is reopened. With no
    // target the statement runs with -1 and the set then gets a new row.
    if (!target || !context.vehicles.standsOn(u"Data"_s, *target)) {
        core::CloseResultSet(context.vehicles);
        context.vehicles.open(u"SELECT * FROM Data WHERE pkey = ?"_s, {target.value_or(-1)},
                              u"Data"_s);
    }
    if (!target) {
        context.vehicles.addNew();
        return;
    }
    // The target's row is gone and is reported as VehicleRowMissing with number 3021.
    if (context.vehicles.eof())
        throw VehicleRowMissing(3021, u"The vehicle's row no longer exists"_s, u"Data"_s);
    if (readVersion)
        context.vehicles.requireRowVersion(*readVersion);
}

void insertItemLines(core::AppContext& context, const QVariant& key, const QString& stockText,
                     const std::vector<CatalogueItem>& ticked)
{
    // One Details row per ticked item, carrying its band position, part number and the stock
    // number as typed.
    for (const CatalogueItem& item : ticked)
        context.db.execute(
            u"INSERT INTO Details (compid, id, pos, pn, stocknum) VALUES (?, ?, ?, ?, ?)"_s,
            {context.CompID, key, item.pos, item.pn, stockText});
}

// Writes the vehicle row; a row deleted meanwhile is told apart from one changed.
void writeVehicleRow(core::AppContext& context, std::optional<int> target)
{
    try {
        context.vehicles.update();
    } catch (const core::WriteConflict&) {
        // A conflict on a target that no longer has a row means it was deleted. Any other
        // conflict, or one on a new row, goes on unchanged.
        if (target &&
            countOf(context.db, u"SELECT COUNT(*) FROM Data WHERE pkey = ?"_s, {*target}) == 0)
            throw VehicleRowMissing(3021, u"The vehicle's row no longer exists"_s, u"Data"_s);
        throw;
    }
}

} // namespace

bool findVehicle(core::AppContext& context, LookupField field, const QString& text)
{
    // Only the column name goes into the SQL text, chosen from two fixed names; the searched text
    // is bound. ORDER BY pkey makes the lowest key the current row when several match.
    const QString column = field == LookupField::StockNumber ? u"StockNum"_s : u"Vin"_s;
    core::CloseResultSet(context.vehicles);
    context.vehicles.open(
        u"SELECT * FROM Data WHERE CompID = ? AND %1 = ? ORDER BY pkey"_s.arg(column),
        {context.CompID, text}, u"Data"_s);
    return !context.vehicles.eof();
}

std::vector<ItemLine> openItemLines(core::AppContext& context, int vehicleKey)
{
    core::ResultSet& lines = context.itemLines;
    core::CloseResultSet(lines);
    lines.open(u"SELECT * FROM Details WHERE [id] = ? ORDER BY pos, pkey"_s, {vehicleKey},
               u"Details"_s);
    std::vector<ItemLine> out;
    // Walking the set itself leaves it past its last row; moveFirst puts it back, and is skipped
    // when there are no rows.
    for (; !lines.eof(); lines.moveNext())
        out.push_back({lines.value(u"pn"_s).toString(), lines.value(u"pos"_s).toInt()});
    if (lines.recordCount() > 0)
        lines.moveFirst();
    return out;
}

std::vector<CatalogueItem> openCatalogue(core::AppContext& context)
{
    core::ResultSet& items = context.items;
    core::CloseResultSet(items);
    // Only items of status 1 or more are read, so list position i and set row i refer to the same
    // item.
    items.open(u"SELECT * FROM Items WHERE CompID = ? AND status >= 1 ORDER BY pn"_s,
               {context.CompID}, u"Items"_s);
    std::vector<CatalogueItem> out;
    for (; !items.eof(); items.moveNext()) {
        out.push_back({items.value(u"pkey"_s).toInt(), items.value(u"pn"_s).toString(),
                       items.value(u"desc"_s).toString(), items.value(u"amount"_s).toDouble(),
                       items.value(u"pos"_s).toInt(), items.value(u"status"_s).toInt()});
    }
    if (items.recordCount() > 0)
        items.moveFirst();
    return out;
}

int activeStockCount(core::AppContext& context, const QString& stockNumber)
{
    // Imported-only vehicles (status below 0) are not counted.
    return countOf(context.db,
                   u"SELECT COUNT(*) FROM Data WHERE status >= 0 AND CompID = ? AND stocknum = ?"_s,
                   {context.CompID, stockNumber});
}

std::optional<int> vehicleWithStockNumber(core::AppContext& context, const QString& stockNumber,
                                          std::optional<int> except)
{
    // -1 is passed when there is no key to leave out; the lowest matching key is returned.
    QSqlQuery& q = context.db.query(u"SELECT pkey FROM Data WHERE CompID = ? AND stocknum = ? "
                                    "AND pkey <> ? ORDER BY pkey"_s,
                                    {context.CompID, stockNumber, except.value_or(-1)});
    std::optional<int> key;
    if (q.next())
        key = q.value(0).toInt();
    q.finish();
    return key;
}

std::vector<CatalogueItem> storedLineItems(core::AppContext& context,
                                           const std::vector<ItemLine>& lines)
{
    std::vector<CatalogueItem> out;
    for (const ItemLine& line : lines) {
        CatalogueItem item{0, line.pn, QString(), 0, line.pos, 0};
        // One query per line. Ordering by status, then key, both descending, prefers an active row
        // over a deleted one and the newest key among equals.
        QSqlQuery& q = context.db.query(u"SELECT pkey, [desc], amount, status FROM Items WHERE "
                                        "CompID = ? AND pn = ? ORDER BY status DESC, pkey DESC"_s,
                                        {context.CompID, line.pn});
        // Without a catalogue row the item keeps key 0, no description, amount 0 and status 0.
        if (q.next()) {
            item.key = q.value(0).toInt();
            item.desc = q.value(1).toString();
            item.amount = q.value(2).toDouble();
            item.status = q.value(3).toInt();
        }
        q.finish();
        out.push_back(item);
    }
    return out;
}

bool modelInList(core::AppContext& context, const QString& model)
{
    return countOf(context.db, u"SELECT COUNT(*) FROM Models WHERE CompID = ? AND model = ?"_s,
                   {context.CompID, model}) > 0;
}

std::optional<qint32> modelKind(core::AppContext& context, const QString& model)
{
    // Where several rows share the model name, the lowest key's code is returned; nullopt when the
    // model is not listed.
    QSqlQuery& q = context.db.query(
        u"SELECT cartruck FROM Models WHERE CompID = ? AND model = ? ORDER BY pkey"_s,
        {context.CompID, model});
    std::optional<qint32> kind;
    if (q.next())
        kind = q.value(0).toInt();
    q.finish();
    return kind;
}

std::optional<double> msrpAmount(const QString& text, const QLocale& locale)
{
    const std::optional<double> amount = core::readTypedAmount(text, locale);
    // An unreadable text and an amount of 0 both give nullopt.
    if (!amount || *amount == 0)
        return std::nullopt;
    return amount;
}

namespace {

int writeVehicle(core::AppContext& context, const VehicleEntry& entry,
                 const std::vector<CatalogueItem>& ticked, std::optional<int> target,
                 std::optional<qint64> readVersion)
{
    // The transaction commits only at the end of the try; any throw leaves it uncommitted.
    core::Transaction transaction(context.db);
    try {
        openTargetRow(context, target, readVersion);
        // The item lines of a stored vehicle go first: should they fail, the
        // set still holds the row as read, and a second try is checked against it.
        if (target) {
            // All of a stored vehicle's Details rows go, then the ticked ones are written.
            context.db.execute(u"DELETE FROM Details WHERE id = ?"_s, {*target});
            insertItemLines(context, *target, entry.stockText, ticked);
        }
        // Also moves the row's version on, for its item lines too.
        fillVehicleRow(context, entry, ticked);
        writeVehicleRow(context, target);
        // For a new row the key is read back from the set after update; null means the database
        // did not return it.
        const QVariant key = context.vehicles.value(u"pkey"_s);
        if (key.isNull())
            throw VehicleRowMissing(3021, u"The saved row's key was not returned"_s, u"Data"_s);
        // A new vehicle's lines need its key, so they come after the row is written.
        if (!target)
            insertItemLines(context, key, entry.stockText, ticked);
        transaction.commit();
        return key.toInt();
    } catch (...) {
        // The row's pending edit is dropped whatever failed, so the shared set is not left in
        // mid-update.
        context.vehicles.cancelUpdate();
        throw;
    }
}

} // namespace

int saveVehicle(core::AppContext& context, const VehicleEntry& entry,
                const std::vector<CatalogueItem>& ticked, std::optional<int> target,
                std::optional<qint64> readVersion)
{
    try {
        return writeVehicle(context, entry, ticked, target, readVersion);
    } catch (const core::WriteConflict&) {
        throw;
    } catch (const core::DbError& e) {
        // Asked once the transaction is over: a server refuses every statement
        // of a transaction after a failed one.
        if (vehicleWithStockNumber(context, entry.stockText.toUpper(), target))
            throw StockNumberTaken(e.number(), e.description(), e.source());
        throw;
    }
}

int deleteVehicle(core::AppContext& context, int key)
{
    core::Transaction transaction(context.db);
    // Lines go first, in the same transaction as the vehicle. The vehicle delete is limited to the
    // current company, and its row count is returned.
    context.db.execute(u"DELETE FROM Details WHERE id = ?"_s, {key});
    const int deleted = context.db.execute(u"DELETE FROM Data WHERE pkey = ? AND CompID = ?"_s,
                                           {key, context.CompID});
    transaction.commit();
    return deleted;
}

} // namespace vehicles
