#pragma once

#include "printing/Page.h"

#include <QStringList>

#include <memory>

namespace printing {

// The printers stickers can go to, and a page on one of them.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // Device names in the order the system lists them.
    virtual QStringList printerNames() const = 0;
    // A page whose print documents go to the named printer; it lives for one
    // print run. Null when the printer cannot be opened.
    virtual std::unique_ptr<Page> openPage(const QString& printerName) = 0;
};

} // namespace printing
