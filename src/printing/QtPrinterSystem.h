#pragma once

#include "printing/PrinterSystem.h"

namespace printing {

// The built-in printer that writes each print run to one PDF file.
inline const QString pdfPrinterName = QStringLiteral("PDF");

// The system's printers (CUPS on Linux) plus the built-in PDF printer, which
// writes into the folder of the "PdfFolder" setting.
class QtPrinterSystem final : public PrinterSystem {
public:
    QStringList printerNames() const override;
    std::unique_ptr<Page> openPage(const QString& printerName) override;

    // PDF files this object's runs have written, oldest first.
    QStringList writtenFiles() const { return m_written; }

private:
    QStringList m_written;
};

} // namespace printing
