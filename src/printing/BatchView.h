#pragma once

#include <QHash>
#include <QString>

namespace printing {

// What the sticker run needs of the print batch window: the list entries it
// walks in step with the shared vehicle set, the car/truck and not-printed
// choices, the status line and the list refresh. The window and placard-cli
// both offer it.
class BatchView {
public:
    virtual ~BatchView() = default;

    virtual int entryCount() const = 0;
    virtual bool isSelected(int entry) const = 0;
    virtual bool truckChosen() const = 0;
    virtual bool notPrintedChosen() const = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual void clearSearchText() = 0;
    // Rebuilds the list from the shared vehicle set's current row to its end.
    virtual void refillList() = 0;
    // A reprint of out-of-date stickers: the latest print history key each
    // vehicle was listed with, so one printed again meanwhile (by another
    // workstation) is skipped. Null for the other choices.
    virtual const QHash<qlonglong, qlonglong>* listedPrints() const { return nullptr; }
};

} // namespace printing
