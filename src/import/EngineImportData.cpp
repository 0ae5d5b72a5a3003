#include "import/Engine.h"
#include "import/EngineSupport.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GroupedInsert.h"
#include "ui/Prompts.h"

#include <QSet>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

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

// Rows looked at between top-ups of the stock numbers.
constexpr int rowsPerLook = 200;

// Anything but "C" in the staging row makes a truck; no value makes a car.
int carTruck(const QVariant& staged)
{
    return !staged.isNull() && staged.toString() != u"C"_s ? 1 : 0;
}

QVariantList vehicleRow(qint16 compId, const QString& stock, const StagedVehicle& staged)
{
    return {compId,
            -1,
            QString::number(compId) + u'-' + stock,
            stock,
            carTruck(staged.cartruck),
            staged.model,
            staged.vin,
            staged.msrp};
}

} // namespace

int ImportData(const Definition& definition, qint16 compId)
{
    detail::WaitCursor wait;
    core::Database db;
    int added = 0;
    try {
        db.openSqlite(definition.database, core::SqliteFile::MustExist);
        const std::vector<StagedVehicle> rows = stagedVehicles(db);
        core::GroupedInsert vehicles(
            db, u"INSERT INTO data (compid, status, [key], stocknum, cartruck, model, vin, msrp)"_s,
            8);
        detail::BatchWriter batch(db, &vehicles);
        CompanyStocks present(db, compId);
        try {
            int looked = 0;
            for (const StagedVehicle& staged : rows) {
                detail::letEventsRun();
                if (looked++ % rowsPerLook == 0)
                    present.refresh();
                // A row without a stock number names no vehicle.
                const QString stock = withoutLeadingZeros(staged.stocknum.toString());
                if (stock.isEmpty() || present.contains(stock))
                    continue;
                vehicles.add(vehicleRow(compId, stock, staged));
                present.add(stock);
                batch.rowWritten();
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
