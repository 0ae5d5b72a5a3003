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
    double printableHeight() const override { return m_printableHeight; }
    void layoutChanged() override;

private:
    QPrinter m_printer;
    double m_printableHeight = 0;
};

} // namespace printing
