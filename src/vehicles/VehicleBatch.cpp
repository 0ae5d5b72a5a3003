/*
 * Adapts a list of vehicle keys into the BatchView that printing::PrintPlacard walks. The
 * constructor opens the shared context.vehicles set on those keys. It then records, row by row,
 * whether each row was chosen and whether every chosen row is a truck, and rewinds the set for the
 * run. printVehicles builds the batch, attaches the status and refresh callbacks, clears StopFlag
 * and starts the run.
 */
#include "vehicles/VehicleBatch.h"

#include "core/AppContext.h"
#include "core/Settings.h"
#include "vehicles/VehicleQuery.h"

#include <QStringList>

#include <algorithm>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace vehicles {

VehicleBatch::VehicleBatch(core::AppContext& context, const std::vector<int>& vehicleKeys)
{
    // Closed first, so an empty key list leaves no set open and entryCount at 0.
    core::CloseResultSet(context.vehicles);
    if (vehicleKeys.empty())
        return;
    openOn(context, vehicleKeys);
    const std::unordered_set<int> chosen(vehicleKeys.begin(), vehicleKeys.end());
    core::ResultSet& vehicles = context.vehicles;
    m_allTrucks = true;
    for (vehicles.moveFirst(); !vehicles.eof(); vehicles.moveNext()) {
        // Rows come in query order (stocknum, then pkey). In the range query, rows whose key is
        // not in vehicleKeys stay unselected.
        const bool selected = chosen.contains(vehicles.value(u"pkey"_s).toInt());
        m_selected.push_back(selected);
        if (selected)
            m_allTrucks = m_allTrucks && vehicles.value(u"cartruck"_s).toInt() != 0;
    }
    // If no row was selected, for example when none of the keys exist, there is no truck to report
    // and the flag becomes false.
    m_allTrucks =
        m_allTrucks && std::find(m_selected.begin(), m_selected.end(), true) != m_selected.end();
    // The loop left the set at eof; the run starts from the first row.
    vehicles.moveFirst();
}

// Named one by one while few enough for one statement; past that, the
// vehicles between the lowest and the highest key, of which the run takes
// only the chosen.
void VehicleBatch::openOn(core::AppContext& context, const std::vector<int>& vehicleKeys)
{
    const QString order = u" ORDER BY stocknum, pkey"_s;
    if (vehicleKeys.size() > maxListedKeys) {
        // Example: with more than maxListedKeys keys, among them 5, 42 and 900 as the extremes,
        // the query fetches every key from 5 to 900, and the constructor marks only the chosen
        // ones.
        const auto [lowest, highest] = std::minmax_element(vehicleKeys.begin(), vehicleKeys.end());
        context.vehicles.open(u"SELECT * FROM data WHERE CompID = ? AND pkey BETWEEN ? AND ?"_s +
                                  order,
                              {context.CompID, *lowest, *highest}, u"Data"_s);
        return;
    }
    QVariantList params{context.CompID};
    QStringList marks;
    for (const int key : vehicleKeys) {
        params << key;
        marks << u"?"_s;
    }
    context.vehicles.open(u"SELECT * FROM data WHERE CompID = ? AND pkey IN ("_s +
                              marks.join(u", "_s) + u')' + order,
                          params, u"Data"_s);
}

void VehicleBatch::setStatusText(const QString& text)
{
    if (statusShown)
        statusShown(text);
}

void VehicleBatch::refillList()
{
    if (refreshed)
        refreshed();
}

printing::PrintOutcome printVehicles(core::AppContext& context, printing::PrinterSystem& printers,
                                     const std::vector<int>& vehicleKeys,
                                     const std::function<void(const QString&)>& statusShown,
                                     const std::function<void()>& refreshed)
{
    VehicleBatch batch(context, vehicleKeys);
    batch.statusShown = statusShown;
    batch.refreshed = refreshed;
    context.StopFlag = 0;
    // Passed by reference; PrintPlacard may change it.
    qint16 column = 1;
    return printing::PrintPlacard(context, batch, printers, core::setting(u"Printer"_s), column);
}

} // namespace vehicles
