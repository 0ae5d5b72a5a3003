#include "import/Engine.h"
#include "import/EngineSupport.h"

#include "core/Amount.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GroupedInsert.h"
#include "import/ImportLog.h"
#include "import/ReportImportFeedback.h"
#include "import/ReportText.h"
#include "printing/TextFormat.h"
#include "ui/Prompts.h"
#include "vin/VinDecode.h"
#include "vin/VinInfo.h"

#include <QSet>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using printing::trimBlanks;

namespace importing {

namespace {

// One staging row, as much of it as a vehicle takes.
struct StagedVehicle {
    QVariant stocknum;
    QVariant cartruck;
    QVariant model;
    QVariant vin;
    QVariant msrp;
};

QVariant column(const QSqlQuery& q, int at)
{
    return at < 0 ? QVariant() : q.value(at);
}

// The staging rows are read whole first, so the vehicle table can be written
// in batches while nothing is being read.
std::vector<StagedVehicle> stagedVehicles(core::Database& db)
{
    QSqlQuery& q = db.query(u"SELECT * FROM \"Input\""_s);
    const QSqlRecord record = q.record();
    const int stocknum = record.indexOf(u"stocknum"_s);
    if (stocknum < 0)
        throw core::PlacardError(3265, u"Input has no column stocknum."_s, u"ImportData"_s);
    const int cartruck = record.indexOf(u"cartruck"_s);
    const int model = record.indexOf(u"model"_s);
    const int vin = record.indexOf(u"vin"_s);
    const int msrp = record.indexOf(u"msrp"_s);
    std::vector<StagedVehicle> rows;
    while (q.next()) {
        rows.push_back({column(q, stocknum), column(q, cartruck), column(q, model), column(q, vin),
                        column(q, msrp)});
    }
    q.finish();
    return rows;
}

QString withoutLeadingZeros(const QString& stock)
{
    qsizetype first = 0;
    while (first < stock.size() && stock[first] == u'0')
        ++first;
    return stock.mid(first);
}

// The company's stock numbers, compared as the database compares them. Topped
// up by reading only rows added since the last look, so each staging row is
// checked without a query of its own and rows another workstation adds
// meanwhile still count.
class CompanyStocks {
public:
    CompanyStocks(core::Database& db, qint16 compId)
        : m_db(db)
        , m_compId(compId)
    {
    }

    void refresh()
    {
        QSqlQuery& q =
            m_db.query(u"SELECT rowid, stocknum FROM data WHERE compid = ? AND rowid > ?"_s,
                       {m_compId, m_lastRow});
        while (q.next()) {
            m_lastRow = std::max(m_lastRow, q.value(0).toLongLong());
            if (!q.value(1).isNull())
                m_stocks.insert(detail::foldedLikeNocase(q.value(1).toString()));
        }
        q.finish();
    }
    bool contains(const QString& stock) const
    {
        return m_stocks.contains(detail::foldedLikeNocase(stock));
    }
    void add(const QString& stock) { m_stocks.insert(detail::foldedLikeNocase(stock)); }

private:
    core::Database& m_db;
    qint16 m_compId;
    qint64 m_lastRow = -1;
    QSet<QString> m_stocks;
};

// Anything but "C" in the staging row makes a truck; no value makes a car.
int carTruck(const QVariant& staged)
{
    return !staged.isNull() && staged.toString() != u"C"_s ? 1 : 0;
}

// Staged text as the vehicle table holds it, noted when it had to be cut.
QVariant fittedText(const QVariant& staged, int width, const QString& what, const QString& stock,
                    ImportLog& notes)
{
    if (staged.isNull())
        return {};
    const QString text = storableText(staged.toString(), width);
    if (text.size() < trimBlanks(staged.toString()).size())
        notes.write(
            u"cut texts"_s,
            u"ImportData: the %1 of %2 was cut to %3 characters"_s.arg(what).arg(stock).arg(width));
    return text;
}

// A staged amount no sticker can print is left out, and noted.
QVariant storableMsrp(const QVariant& staged, const QString& stock, ImportLog& notes)
{
    if (staged.isNull())
        return {};
    bool ok = false;
    const double amount = staged.toDouble(&ok);
    if (ok && core::isStorableAmount(amount))
        return amount;
    notes.write(
        u"refused amounts"_s,
        u"ImportData: the MSRP \"%1\" of %2 is beyond what a sticker prints; left empty"_s.arg(
            staged.toString(), stock));
    return {};
}

// Reports carry no model year the vehicle table takes; a valid VIN names it.
QVariant modelYear(const StagedVehicle& staged)
{
    const QString vin = trimBlanks(staged.vin.toString());
    if (!vin::VINValid(vin))
        return {};
    const std::optional<int> decoded = vin::modelYear(vin);
    return decoded ? QVariant(QString::number(*decoded)) : QVariant();
}

QVariantList vehicleRow(qint16 compId, const QString& stock, const StagedVehicle& staged,
                        ImportLog& notes)
{
    return {compId,
            -1,
            QString::number(compId) + u'-' + stock,
            stock,
            carTruck(staged.cartruck),
            fittedText(staged.model, modelWidth, u"model"_s, stock, notes),
            fittedText(staged.vin, vinWidth, u"VIN"_s, stock, notes),
            storableMsrp(staged.msrp, stock, notes),
            modelYear(staged)};
}

// The stock number a staging row names: no leading zeros; empty when it
// names no vehicle, or one too long for the vehicle table (noted).
QString stagedStock(const QVariant& staged, ImportLog& notes)
{
    const QString stock = withoutLeadingZeros(trimBlanks(blankControls(staged.toString())));
    if (stock.size() <= stockNumberWidth)
        return stock;
    notes.write(u"refused stock numbers"_s,
                u"ImportData: the stock number %1... is longer than %2 characters; not imported"_s
                    .arg(stock.left(stockNumberWidth))
                    .arg(stockNumberWidth));
    return {};
}

} // namespace

int ImportData(const Definition& definition, qint16 compId, ImportFeedback* feedback)
{
    detail::WaitCursor wait;
    ImportLog notes(core::LogError);
    core::Database db;
    int added = 0;
    try {
        db.openSqlite(definition.database, core::SqliteFile::MustExist);
        const std::vector<StagedVehicle> rows = stagedVehicles(db);
        core::GroupedInsert vehicles(
            db,
            u"INSERT INTO data (compid, status, [key], stocknum, cartruck, model, vin, msrp, yr)"_s,
            9);
        detail::BatchWriter batch(db, &vehicles);
        CompanyStocks present(db, compId);
        try {
            int looked = 0;
            for (const StagedVehicle& staged : rows) {
                detail::letEventsRun();
                // Each batch begins holding the write lock, so what it finds
                // present stays so until it commits.
                if (batch.open())
                    present.refresh();
                const QString stock = stagedStock(staged.stocknum, notes);
                if (!stock.isEmpty() && !present.contains(stock)) {
                    vehicles.add(vehicleRow(compId, stock, staged, notes));
                    present.add(stock);
                }
                batch.rowWritten();
                if (feedback)
                    feedback->stagingRowRead(++looked, vehicles.written() + vehicles.waiting());
            }
            batch.commit();
            added = vehicles.written();
        } catch (...) {
            try {
                batch.commit();
                added = vehicles.written();
            } catch (...) {
                added = 0;
            }
            throw;
        }
    } catch (...) {
        core::LogError(u"Error In ImportData"_s);
        ui::msgBox(u"Error In ImportData"_s);
    }
    return added;
}

} // namespace importing
