#include "import/Engine.h"
#include "import/EngineSupport.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "ui/Prompts.h"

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

QVariant column(const QSqlQuery& q, const QSqlRecord& record, const QString& name)
{
    const int at = record.indexOf(name);
    return at < 0 ? QVariant() : q.value(at);
}

// The staging rows are read whole first, so the vehicle table can be written
// in batches while nothing is being read.
std::vector<StagedVehicle> stagedVehicles(core::Database& db)
{
    QSqlQuery& q = db.query(u"SELECT * FROM \"Input\""_s);
    const QSqlRecord record = q.record();
    if (record.indexOf(u"stocknum"_s) < 0)
        throw core::PlacardError(3265, u"Input has no column stocknum."_s, u"ImportData"_s);
    std::vector<StagedVehicle> rows;
    while (q.next()) {
        rows.push_back({column(q, record, u"stocknum"_s), column(q, record, u"cartruck"_s),
                        column(q, record, u"model"_s), column(q, record, u"vin"_s),
                        column(q, record, u"msrp"_s)});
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

bool vehicleExists(core::Database& db, qint16 compId, const QString& stock)
{
    QSqlQuery& q =
        db.query(u"SELECT 1 FROM data WHERE compid = ? AND stocknum = ?"_s, {compId, stock});
    const bool found = q.next();
    q.finish();
    return found;
}

// Anything but "C" in the staging row makes a truck; no value makes a car.
int carTruck(const QVariant& staged)
{
    return !staged.isNull() && staged.toString() != u"C"_s ? 1 : 0;
}

void addVehicle(core::Database& db, qint16 compId, const QString& stock,
                const StagedVehicle& staged)
{
    db.execute(u"INSERT INTO data (compid, status, [key], stocknum, cartruck, model, vin, msrp) "
               u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {compId, -1, QString::number(compId) + u'-' + stock, stock,
                carTruck(staged.cartruck), staged.model, staged.vin, staged.msrp});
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
        detail::BatchWriter batch(db);
        try {
            for (const StagedVehicle& staged : rows) {
                detail::letEventsRun();
                // A row without a stock number names no vehicle.
                const QString stock = withoutLeadingZeros(staged.stocknum.toString());
                if (stock.isEmpty() || vehicleExists(db, compId, stock))
                    continue;
                addVehicle(db, compId, stock, staged);
                ++added;
                batch.rowWritten();
            }
            batch.commit();
        } catch (...) {
            try {
                batch.commit();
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
