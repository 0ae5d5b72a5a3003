#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {
struct AppContext;
}

namespace printing {

// A printed vehicle whose sticker, composed now, would not be the one that
// went out: what changed, in words ("MSRP", "item added: …", "price of …").
struct StaleSticker {
    int vehicleKey = 0;
    QString stockNumber;
    QStringList changes;
    // The latest print history row it was compared with.
    qlonglong historyKey = 0;
};

// The current company's printed vehicles whose stickers are out of date, in
// stock-number order; only those among vehicleKeys when it is not empty.
std::vector<StaleSticker> staleStickers(core::AppContext& context,
                                        const std::vector<int>& vehicleKeys = {});

// Opens context.vehicles, editable, on the current company's printed vehicles
// in stock-number order, and returns those whose stickers are out of date
// with the print history key each was listed with (BatchView::listedPrints).
QHash<qlonglong, qlonglong> openStaleVehicles(core::AppContext& context);

} // namespace printing
