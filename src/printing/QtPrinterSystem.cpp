#include "printing/QtPrinterSystem.h"

#include "core/Settings.h"
#include "printing/PdfPage.h"
#include "printing/PrinterPage.h"

#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace printing {

QStringList QtPrinterSystem::printerNames() const
{
    // The built-in printer comes first, so "PDF" is never taken for a system
    // queue whose name merely contains it.
    return QStringList{pdfPrinterName} + QPrinterInfo::availablePrinterNames();
}

std::unique_ptr<Page> QtPrinterSystem::openPage(const QString& printerName)
{
    if (printerName == pdfPrinterName) {
        return std::make_unique<PdfPage>(core::setting(u"PdfFolder"_s),
                                         [this](const QString& path) { m_written << path; });
    }
    if (!QPrinterInfo::availablePrinterNames().contains(printerName))
        return nullptr;
    return std::make_unique<PrinterPage>(printerName);
}

} // namespace printing
