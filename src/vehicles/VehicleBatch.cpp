#include "vehicles/VehicleBatch.h"

#include "core/AppContext.h"
#include "core/Settings.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vehicles {

VehicleBatch::VehicleBatch(core::AppContext& context, const std::vector<int>& vehicleKeys)
{
    core::CloseResultSet(context.vehicles);
    if (vehicleKeys.empty())
        return;
    QVariantList params{context.CompID};
    QStringList marks;
    for (const int key : vehicleKeys) {
        params << key;
        marks << u"?"_s;
    }
    context.vehicles.open(u"SELECT * FROM data WHERE CompID = ? AND pkey IN ("_s +
                              marks.join(u", "_s) + u") ORDER BY stocknum, pkey"_s,
                          params, u"Data"_s);
    m_entries = context.vehicles.recordCount();
    m_allTrucks = m_entries > 0;
    for (context.vehicles.moveFirst(); !context.vehicles.eof(); context.vehicles.moveNext())
        m_allTrucks = m_allTrucks && context.vehicles.value(u"cartruck"_s).toInt() != 0;
    context.vehicles.moveFirst();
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
    qint16 column = 1;
    return printing::PrintPlacard(context, batch, printers, core::setting(u"Printer"_s), column);
}

} // namespace vehicles
