#include "printing/PrinterPage.h"

#include "core/ErrorLog.h"

#include <QPainter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// Paper source numbers of label stocks follow the Windows bin codes.
QPrinter::PaperSource paperSourceFor(int tray)
{
    if (tray >= 1 && tray <= 11)
        return QPrinter::PaperSource(tray - 1);
    if (tray == 14)
        return QPrinter::Cassette;
    if (tray == 15)
        return QPrinter::FormSource;
    return QPrinter::CustomSource;
}

} // namespace

PrinterPage::PrinterPage(const QString& printerName)
    : m_printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution)
{
    m_printer.setDocName(u"Placard stickers"_s);
    m_printer.setFullPage(false);
    layoutChanged();
}

void PrinterPage::layoutChanged()
{
    QPageLayout layout = m_printer.pageLayout();
    layout.setPageSize(pageLayout().pageSize());
    layout.setOrientation(pageLayout().orientation());
    m_printer.setPageLayout(layout);
    if (paperSource() > 0)
        m_printer.setPaperSource(paperSourceFor(paperSource()));
    m_printableHeight = m_printer.pageLayout().paintRect(QPageLayout::Inch).height() * twipsPerInch;
}

void PrinterPage::sendSheet(const std::vector<Op>& ops)
{
    QPainter painter;
    if (!painter.begin(&m_printer))
        throw core::PlacardError(482, u"Printer error: "_s + m_printer.printerName(), u"Printer"_s);
    const double scale = m_printer.resolution() / twipsPerInch;
    painter.scale(scale, scale);
    paintSheet(painter, ops);
    painter.end();
}

} // namespace printing
