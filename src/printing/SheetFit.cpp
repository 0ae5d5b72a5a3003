#include "printing/SheetFit.h"

#include "printing/SheetPage.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// Rounding noise of the arithmetic must not refuse an element that touches an edge.
constexpr double tolerance = 1e-9;

// The part of the sheet an element covers in the first column, before offsets.
struct Extent {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// A border's pen is in printer dots of 1/600 inch and straddles the box's edge.
double halfPen(const core::PrintInfoRecord& r)
{
    return r.border != 0 ? r.borderwidth / 1200.0 : 0;
}

Extent extentOf(const core::PrintInfoRecord& r, int element)
{
    Extent e{std::min(r.xl, r.xr), std::max(r.xl, r.xr), r.yb, r.yb};
    const bool text = r.type == 0 || r.type == 1;
    // A border without a top starts at the top of the first line.
    if (text || (r.border != 0 && r.yt <= 0))
        e.top = r.yb - r.fontsize / 72;
    // The logo and the codes fill their boxes from the top; a border with a top
    // starts there.
    if (element == 1 || core::isCodeElement(element) || (r.border != 0 && r.yt > 0))
        e.top = std::min(e.top, r.yt);
    const double pen = halfPen(r);
    return {e.left - pen, e.right + pen, e.top - pen, e.bottom + pen};
}

QString inches(double value)
{
    return QString::number(value, 'f', 2);
}

// Where the element goes past an edge, or empty.
QString overreach(const Extent& e, const std::optional<QSizeF>& sheet)
{
    if (e.left < -tolerance)
        return u"starts %1 inches left of the sheet's left edge"_s.arg(inches(-e.left));
    if (e.top < -tolerance)
        return u"starts %1 inches above the sheet's top edge"_s.arg(inches(-e.top));
    if (!sheet)
        return {};
    if (e.right > sheet->width() + tolerance)
        return u"reaches %1 inches from the left edge of a sheet %2 inches wide"_s.arg(
            inches(e.right), inches(sheet->width()));
    if (e.bottom > sheet->height() + tolerance)
        return u"reaches %1 inches down a sheet %2 inches high"_s.arg(inches(e.bottom),
                                                                      inches(sheet->height()));
    return {};
}

Extent placed(Extent e, double dx, double dy)
{
    return {e.left + dx, e.right + dx, e.top + dy, e.bottom + dy};
}

// What to change, judged by what would fit.
QString remedy(const core::PrintInfoRecord& r, const Extent& inColumn, const Extent& inFirstColumn,
               int column, const core::LabelStock& stock, const SheetPlacement& placement,
               const std::optional<QSizeF>& sheet)
{
    const double pen = halfPen(r);
    const Extent withoutPen{inColumn.left + pen, inColumn.right - pen, inColumn.top + pen,
                            inColumn.bottom - pen};
    if (pen > 0 && overreach(withoutPen, sheet).isEmpty())
        return u"Its border width (B-Size %1) is too wide."_s.arg(r.borderwidth);
    // The column distance is to blame when the stock's own would have fitted.
    const std::optional<double> own = ownColumnDistance(stock);
    const double atOwn = own ? (column - 1) * (*own - placement.columnDistance) : 0;
    if (column > 1 && overreach(inFirstColumn, sheet).isEmpty() &&
        (!own || overreach(placed(inColumn, atOwn, 0), sheet).isEmpty())) {
        QString text = u"The column distance (R Col) of %1 inches does not suit %2 stickers "
                       "across this sheet"_s.arg(QString::number(placement.columnDistance),
                                                 QString::number(stock.columnsAcross()));
        if (own)
            text += u" (this stock's own is %1)"_s.arg(QString::number(*own));
        return text + u'.';
    }
    const bool across =
        inColumn.left < -tolerance || (sheet && inColumn.right > sheet->width() + tolerance);
    if (across)
        return u"Check X Adj (%1) and the element's XL and XR."_s.arg(
            QString::number(placement.xAdj));
    return u"Check Y Adj (%1) and the element's YT and YB."_s.arg(QString::number(placement.yAdj));
}

} // namespace

std::optional<QSizeF> sheetSize(const core::LabelStock& stock)
{
    QSizeF size(stock.width, stock.height);
    if (stock.width == 0) {
        const QPageSize paper = pageSizeForCode(int(std::lround(stock.height)));
        if (!paper.isValid())
            return std::nullopt;
        size = paper.size(QPageSize::Inch);
    }
    return stock.orientation == 1 ? size : size.transposed();
}

std::optional<double> ownColumnDistance(const core::LabelStock& stock)
{
    const std::optional<QSizeF> sheet = sheetSize(stock);
    if (!sheet)
        return std::nullopt;
    return std::round(sheet->width() / stock.columnsAcross() * 1000) / 1000;
}

QString offSheetProblem(const core::LayoutTable& layout, const ElementSwitches& prints,
                        const core::LabelStock& stock, const SheetPlacement& placement)
{
    const std::optional<QSizeF> sheet = sheetSize(stock);
    const int last = placement.lastColumn > 0 ? placement.lastColumn : stock.columnsAcross();
    for (int column = placement.firstColumn; column <= last; ++column) {
        const double offset = (column - 1) * placement.columnDistance;
        for (int n = 0; n < core::layoutElementCount; ++n) {
            if (!prints[size_t(n)])
                continue;
            const core::PrintInfoRecord& r = layout[size_t(n)];
            const Extent first = placed(extentOf(r, n), placement.xAdj, placement.yAdj);
            const Extent here = placed(first, offset, 0);
            const QString where = overreach(here, sheet);
            if (where.isEmpty())
                continue;
            return u"The sticker in column %1 would not fit on the sheet: \"%2\" %3. %4"_s.arg(
                QString::number(column), core::elementNames[size_t(n)], where,
                remedy(r, here, first, column, stock, placement, sheet));
        }
    }
    return {};
}

} // namespace printing
