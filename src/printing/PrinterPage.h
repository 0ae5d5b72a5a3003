#pragma once

#include "printing/SheetPage.h"

#include <QPrinter>

namespace printing {

// Sends each sheet to a system printer as a print job of its own.
class PrinterPage final : public SheetPage {
public:
    explicit PrinterPage(const QString& printerName);

protected:
    void sendSheet(const std::vector<Op>& ops) override;
    double printableHeight() const override;

private:
    void applySetup() const;

    // Set up anew from the sheet's layout whenever it is read.
    mutable QPrinter m_printer;
};

} // namespace printing
