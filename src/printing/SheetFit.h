#pragma once

#include "core/Layout.h"

#include <QSizeF>

#include <optional>

namespace printing {

// The sheet as it lies in the printer, in inches: a landscape stock's sheet is
// turned. Nullopt when the stock names a paper size code this program does not
// know.
std::optional<QSizeF> sheetSize(const core::LabelStock& stock);

// The distance from one sticker column to the next that the stock is made for:
// the sheet's width shared by the stickers across it, to a thousandth of an
// inch. Nullopt when the sheet's size is not known.
std::optional<double> ownColumnDistance(const core::LabelStock& stock);

// Which elements print: element n's switch (t0 to t22).
using ElementSwitches = std::array<bool, core::layoutElementCount>;

// Where the stickers go on the sheet.
struct SheetPlacement {
    double columnDistance = 0; // inches from one sticker column to the next
    double xAdj = 0;           // the workstation's print offsets
    double yAdj = 0;
    int firstColumn = 1; // the sheet columns to check
    int lastColumn = 0;  // 0: up to the last column of the stock
};

// Why an element that prints would go off the sheet in one of the columns, in
// words for whoever sets up the printing; empty when every element fits. A box
// counts with its border's pen, a text line as reaching its font size above
// the box's bottom. Edges of a sheet whose size is not known are not checked.
QString offSheetProblem(const core::LayoutTable& layout, const ElementSwitches& prints,
                        const core::LabelStock& stock, const SheetPlacement& placement);

} // namespace printing
