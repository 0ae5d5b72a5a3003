#include "printing/PrinterPage.h"

#include "core/ErrorLog.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

const QString jobTitle = u"Placard stickers"_s;

core::PlacardError printerError(const QString& printer, const QString& reason)
{
    return core::PlacardError(482, u"Printer error: "_s + printer + u": "_s + reason, u"Printer"_s);
}

// Paper source numbers of label stocks follow the Windows bin codes; the print
// system names its trays by the standard media-source keywords.
QByteArray mediaSourceFor(int tray)
{
    switch (tray) {
    case 1:
        return "top";
    case 2:
        return "bottom";
    case 3:
        return "middle";
    case 4:
    case 6:
        return "manual";
    case 5:
        return "envelope";
    case 7:
        return "auto";
    case 11:
        return "large-capacity";
    default:
        return {};
    }
}

// The sheet as a one-page PDF, the form the print system takes jobs in; the
// painter's origin is the printable area's corner, as on the printer itself.
void writeSheet(QFile& file, const QPageLayout& layout, const std::function<void(QPainter&)>& paint)
{
    QPdfWriter writer(&file);
    writer.setResolution(int(twipsPerInch));
    writer.setCreator(u"Placard"_s);
    writer.setTitle(jobTitle);
    writer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&writer))
        throw core::PlacardError(482, u"Printer error: cannot compose the sheet"_s, u"Printer"_s);
    paint(painter);
    painter.end();
}

// Submits the file and returns the job's number once the print system accepted it.
int submitJob(const QString& printer, const QString& path, const QPageLayout& layout, int tray)
{
    cups_option_t* options = nullptr;
    int count = cupsAddOption("media", layout.pageSize().key().toUtf8().constData(), 0, &options);
    if (layout.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    if (const QByteArray source = mediaSourceFor(tray); !source.isEmpty())
        count = cupsAddOption("media-source", source.constData(), count, &options);
    // Printer instances ("queue/instance") print on their queue.
    const QByteArray queue = printer.section(u'/', 0, 0).toLocal8Bit();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(path).constData(),
                                  jobTitle.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0)
        throw printerError(printer, QString::fromUtf8(cupsLastErrorString()));
    return job;
}

} // namespace

PrinterPage::PrinterPage(const QString& printerName)
    : m_printerName(printerName)
    , m_printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution)
{
    m_printer.setFullPage(false);
    layoutChanged();
}

void PrinterPage::layoutChanged()
{
    QPageLayout layout = m_printer.pageLayout();
    layout.setPageSize(pageLayout().pageSize());
    layout.setOrientation(pageLayout().orientation());
    m_printer.setPageLayout(layout);
    m_printableHeight = m_printer.pageLayout().paintRect(QPageLayout::Inch).height() * twipsPerInch;
}

void PrinterPage::sendSheet(const std::vector<Op>& ops)
{
    QTemporaryFile file;
    if (!file.open())
        throw printerError(m_printerName, file.errorString());
    const QPageLayout layout = m_printer.pageLayout();
    writeSheet(file, layout, [&ops](QPainter& painter) { paintSheet(painter, ops); });
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw printerError(m_printerName, file.errorString());
    const int job = submitJob(m_printerName, file.fileName(), layout, paperSource());
    m_lastJob = {newRunId(), m_printerName + u" job "_s + QString::number(job)};
}

} // namespace printing
