#pragma once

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
};

// The current company's printed vehicles whose stickers are out of date, in
// stock-number order; only those among vehicleKeys when it is not empty.
std::vector<StaleSticker> staleStickers(core::AppContext& context,
                                        const std::vector<int>& vehicleKeys = {});

} // namespace printing
