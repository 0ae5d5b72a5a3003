#pragma once

#include "printing/SheetPage.h"

#include <QPrinter>

namespace printing {

// Sends each sheet to a system printer as a print job of its own. A sheet has
// gone out when the print system accepted its job; a refused job is an error.
class PrinterPage final : public SheetPage {
public:
    explicit PrinterPage(const QString& printerName);

    int sheetsPerCommit() const override { return 1; }
    void commitOutput(const std::function<void()>& markPrinted) override { markPrinted(); }
    void discardOutput() override {}
    OutputRecord pendingOutput() const override { return m_lastJob; }

protected:
    void sendSheet(const std::vector<Op>& ops) override;
    double printableHeight() const override { return m_printableHeight; }
    void layoutChanged() override;

private:
    QString m_printerName;
    // Knows the printer's page sizes and margins.
    QPrinter m_printer;
    double m_printableHeight = 0;
    OutputRecord m_lastJob;
};

} // namespace printing
