#pragma once

#include "core/Layout.h"

#include <QVariant>

namespace core {
struct AppContext;
class ResultSet;
} // namespace core

namespace printing {

// Bounds for numbers read from the database and the settings. No sticker sheet
// is larger than 100 inches, so positions, offsets and the column distance lie
// within +-100 inches and a stock's width and height within 0 to 100 inches. A
// font size lies between 1 point (the one-line fit goes no lower) and 1000
// points (14 inches tall, more than any sticker holds). A stock of width 0
// names a paper size by a whole code from 1 to 32767 in its height.
inline constexpr double maxInches = 100;
inline constexpr double minFontPoints = 1;
inline constexpr double maxFontPoints = 1000;
inline constexpr double maxPaperSizeCode = 32767;
// No sticker sheet holds more stickers across than this.
inline constexpr double maxColumnsAcross = 10;

// value itself when low <= value <= high. Else, not finite included, throws
// core::PlacardError(6, "Value out of range: <name> = <value>", source).
double checkedRange(double value, const QString& name, double low, double high,
                    const QString& source = {});

// value as a number within +-maxInches: a position, an offset, the column
// distance (rcol). Throws core::PlacardError naming name: 94 "Invalid use of
// Null: <name>", 13 "Type mismatch: <name>", or checkedRange's error.
double checkedInches(const QVariant& value, const QString& name, const QString& source = {});

// The layout record of the result set's current row (PrintInfo or
// DefPrintInfo). Throws core::PlacardError naming a column that is null, not a
// number, or out of bounds.
core::PrintInfoRecord readPrintInfoRecord(const core::ResultSet& rows);

// Loads the label stock settings into context.labelStock and the layout rows
// of that stock into table: the current company's own rows when fromCompany is
// non-zero, else the stock's defaults. 0 on success; -1 on failure, with table
// untouched and the failure in the error log. The stock settings are set even
// when the rows then fail; a stock row with a value out of bounds leaves them
// as they were. A number out of bounds is logged by column and value before
// the failure.
qint16 LoadLabels(core::AppContext& context, core::LayoutTable& table, qint16 labelId,
                  qint16 fromCompany);

} // namespace printing
