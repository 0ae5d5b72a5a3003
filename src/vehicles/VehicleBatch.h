#pragma once

#include "printing/BatchView.h"
#include "printing/PrintPlacard.h"

#include <functional>
#include <vector>

namespace core {
struct AppContext;
}

namespace printing {
class PrinterSystem;
}

namespace vehicles {

// The sticker run's view of a chosen set of vehicles: the shared vehicle set
// opened on those (and, for a great many, the ones between them), the chosen
// ones selected, reprinted whatever their print state, as a search by stock
// number or VIN in the print window does.
class VehicleBatch final : public printing::BatchView {
public:
    // Throws core::PlacardError on database errors.
    VehicleBatch(core::AppContext& context, const std::vector<int>& vehicleKeys);

    int entryCount() const override { return int(m_selected.size()); }
    bool isSelected(int entry) const override
    {
        return entry >= 0 && entry < entryCount() && m_selected[size_t(entry)];
    }
    // The loading question names trucks only when every vehicle is one.
    bool truckChosen() const override { return m_allTrucks; }
    bool notPrintedChosen() const override { return false; }
    void setStatusText(const QString& text) override;
    void clearSearchText() override {}
    void refillList() override;

    // Shows the run's progress; refreshed is called once the run is over.
    std::function<void(const QString&)> statusShown;
    std::function<void()> refreshed;

private:
    static void openOn(core::AppContext& context, const std::vector<int>& vehicleKeys);

    std::vector<bool> m_selected;
    bool m_allTrucks = false;
};

// Prints the stickers of the vehicles (from the company's first sheet column)
// on the printer the "Printer" setting names.
printing::PrintOutcome printVehicles(core::AppContext& context, printing::PrinterSystem& printers,
                                     const std::vector<int>& vehicleKeys,
                                     const std::function<void(const QString&)>& statusShown,
                                     const std::function<void()>& refreshed);

} // namespace vehicles
