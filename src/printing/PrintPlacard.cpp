#include "printing/PrintPlacard.h"

#include "core/AppContext.h"
#include "printing/BatchView.h"
#include "printing/PrintText.h"
#include "printing/PrinterSystem.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

const QString itemQuery =
    u"SELECT Details.pos, Items.[desc], Items.amount, Items.icnt, Items.pkey FROM Details "
    "INNER JOIN Items ON Details.pn = Items.pn WHERE Details.id = ? AND Items.CompID = ? "
    "AND Items.Status >= 1 ORDER BY Details.pos, Items.[desc]"_s;
const QString includesQuery = u"SELECT * FROM ItemDetails WHERE pnkey = ? ORDER BY seq"_s;

// Which printer the setting names: the first whose name contains it, accepted
// only when the names are equal.
bool choosePrinter(const PrinterSystem& printers, const QString& wanted)
{
    const QStringList names = printers.printerNames();
    QString current = names.isEmpty() ? QString() : names.first();
    for (const QString& name : names) {
        if (name.contains(wanted)) {
            current = name;
            break;
        }
    }
    return !names.isEmpty() && current == wanted;
}

void setUpPage(Page& page, const LabelStock& stock)
{
    page.setOrientation(stock.orientation);
    if (stock.tray > 0)
        page.setPaperSource(stock.tray);
    if (stock.width != 0) {
        page.setPageSizeTwips(int(std::lround(stock.width * twipsPerInch)),
                              int(std::lround(stock.height * twipsPerInch)));
    } else {
        page.setPaperSizeCode(int(std::lround(stock.height)));
    }
    page.setFont(u"Arial"_s, 8, true, false);
}

// Columns 2 and 3 need the column distance; a missing one fails the run rather
// than printing stickers over each other.
double columnOffsetFor(qint16 sheetColumn, const QVariant& rcol)
{
    if (sheetColumn != 2 && sheetColumn != 3)
        return 0;
    bool ok = false;
    const double distance = rcol.toDouble(&ok);
    if (rcol.isNull() || !ok)
        throw core::PlacardError(94, u"Invalid use of Null: rcol"_s, u"PrintPlacard"_s);
    return sheetColumn == 2 ? distance : distance + distance;
}

// One sticker: captions and values, the items with their includes lines,
// totals, logo and dealer texts.
class Composer {
public:
    Composer(core::AppContext& context, Page& page, double columnOffset)
        : m_context(context)
        , m_page(page)
        , m_offset(columnOffset)
    {
    }

    void compose(core::ResultSet& includes)
    {
        const core::ResultSet& v = m_context.vehicles;
        const std::pair<qint16, QVariant> heading[] = {
            {7, company(7)},   {15, v.value(u"stocknum"_s)},
            {8, company(8)},   {16, v.value(u"model"_s)},
            {9, company(9)},   {17, v.value(u"vin"_s)},
            {10, company(10)}, {18, v.value(u"ServAgree"_s)},
            {5, company(5)},
        };
        for (const auto& [element, field] : heading)
            single(element, field, 0);
        single(11, company(11), MarkFlag);
        single(19, v.value(u"msrp"_s), PriceFlag);
        items(includes);
        single(12, company(12), 0);
        single(20, v.value(u"total"_s), PriceFlag);
        logo();
        for (qint16 element : {0, 2, 3, 4, 6, 14, 13})
            single(element, company(element), 0);
    }

private:
    QVariant company(int n) const { return m_context.company.value(u"s"_s + QString::number(n)); }

    void single(qint16 element, const QVariant& field, qint16 flags)
    {
        qint32 running = 0;
        PrintText(m_context, m_page, element, field, m_offset, running, flags);
    }

    void items(core::ResultSet& includes)
    {
        core::ResultSet& rows = m_context.items;
        core::CloseResultSet(rows);
        rows.open(itemQuery, {m_context.vehicles.value(u"pkey"_s), m_context.CompID});
        qint32 descOffset = 0;
        qint32 priceOffset = 0;
        for (; !rows.eof(); rows.moveNext()) {
            PrintText(m_context, m_page, 22, rows.value(u"amount"_s), m_offset, priceOffset,
                      PriceFlag);
            const QVariant desc = rows.value(u"desc"_s);
            PrintText(m_context, m_page, 21, desc, m_offset, descOffset, MarkFlag);
            if (rows.value(u"icnt"_s).toDouble() >= 1) {
                PrintText(m_context, m_page, 21, desc, m_offset, descOffset, IncludesHeadingFlag);
                includes.open(includesQuery, {rows.value(u"pkey"_s)});
                for (; !includes.eof(); includes.moveNext())
                    PrintText(m_context, m_page, 21, includes.value(u"desc"_s), m_offset,
                              descOffset, IncludesLineFlag);
            }
            priceOffset = descOffset;
        }
    }

    void logo()
    {
        const core::ResultSet& company = m_context.company;
        const QVariant path = company.value(u"s1"_s);
        if (company.isNull(u"t1"_s) || company.value(u"t1"_s).toDouble() != 1 || path.isNull() ||
            !QFileInfo(path.toString()).isFile())
            return;
        const PrintInfoRecord& r = m_context.layout[1];
        const QRectF box((r.xl + m_offset + m_context.xAdj) * twipsPerInch,
                         (r.yt + m_context.yAdj) * twipsPerInch, (r.xr - r.xl) * twipsPerInch,
                         (r.yb - r.yt) * twipsPerInch);
        // A damaged picture costs the logo, not the run.
        if (!m_page.drawPicture(path.toString(), box))
            core::LogError(u"Error loading logo picture: "_s + path.toString());
    }

    core::AppContext& m_context;
    Page& m_page;
    double m_offset;
};

class Run {
public:
    Run(core::AppContext& context, BatchView& view, Page& page, qint16& sheetColumn)
        : m_context(context)
        , m_view(view)
        , m_page(page)
        , m_column(sheetColumn)
        , m_includes(context.db)
    {
    }

    // The count printed, or nullopt when a stop request ended the run.
    std::optional<qint16> printSelected()
    {
        core::ResultSet& vehicles = m_context.vehicles;
        vehicles.moveFirst();
        const int entries = m_view.entryCount();
        for (int i = 0; i < entries; ++i) {
            if (m_view.isSelected(i)) {
                if (!printSticker())
                    return std::nullopt;
                ++m_printed;
            }
            vehicles.moveNext();
        }
        if (m_column >= 2)
            m_page.endDoc();
        core::CloseResultSet(m_includes);
        return m_printed;
    }

    void fail()
    {
        try {
            m_page.endDoc();
        } catch (...) {
        }
        core::CloseResultSet(m_includes);
    }

private:
    bool printSticker()
    {
        const double offset = columnOffsetFor(m_column, m_context.company.value(u"rcol"_s));
        // Lets a press of the window's cancel button through between stickers.
        QCoreApplication::processEvents();
        if (m_context.StopFlag != 0) {
            m_page.killDoc();
            return false;
        }
        m_view.setStatusText(u"P r i n t i n g "_s + QString::number(m_printed + 1));
        Composer(m_context, m_page, offset).compose(m_includes);
        m_context.vehicles.setValue(u"status"_s, 1);
        m_context.vehicles.update();
        ++m_column;
        const qint16 across = qint16(m_context.labelStock.columnsAcross());
        if (m_column > across) {
            m_column = 1;
            m_page.endDoc();
            setUpPage(m_page, m_context.labelStock);
        }
        return true;
    }

    core::AppContext& m_context;
    BatchView& m_view;
    Page& m_page;
    qint16& m_column;
    core::ResultSet m_includes;
    qint16 m_printed = 0;
};

} // namespace

qint16 startingColumn(StartColumn choice, qint16 orientation)
{
    switch (choice) {
    case StartColumn::Left:
        return 1;
    case StartColumn::Center:
        return 2;
    case StartColumn::Right:
        return orientation == 2 ? 3 : 2;
    }
    return 1;
}

qint16 PrintPlacard(core::AppContext& context, BatchView& view, PrinterSystem& printers,
                    const QString& printerName, qint16& sheetColumn)
{
    if (view.entryCount() == 0)
        return 0;
    if (!choosePrinter(printers, printerName)) {
        ui::msgBox(u"Must Select a Valid Printer!\rPlease go to Setup"_s);
        return 0;
    }
    std::unique_ptr<Page> page;
    std::optional<Run> run;
    try {
        page = printers.openPage(printerName);
        if (!page)
            throw core::PlacardError(482, u"Printer error: "_s + printerName, u"Printer"_s);
        setUpPage(*page, context.labelStock);
        const QString word = view.truckChosen() ? u"Truck"_s : u"Car"_s;
        if (!ui::askYesNo(u"Make sure the Printer is turned on and the "_s + word +
                              u" Placard Stickers are Loaded"_s,
                          u"Load Printer"_s))
            return 0;
        run.emplace(context, view, *page, sheetColumn);
        const std::optional<qint16> printed = run->printSelected();
        if (!printed)
            return 0;
        if (view.notPrintedChosen())
            context.vehicles.requery();
        else
            view.clearSearchText();
        view.Updatelist5();
        view.setStatusText(u"C O M P L E T E D"_s);
        return *printed;
    } catch (...) {
        if (run)
            run->fail();
        core::LogError(u"PrintPlacard"_s);
        view.setStatusText(u"Error Printing"_s);
        return -1;
    }
}

} // namespace printing
