#pragma once

#include <QString>

namespace core {
struct AppContext;
}

namespace printing {

class BatchView;
class PrinterSystem;

// Prints the stickers of the selected list entries on the named printer (the
// window passes the "Printer" setting), starting at sheetColumn (1-based),
// which holds the next free column afterwards. Returns the number printed, 0
// when nothing was selected, the printer is not valid, the user declined or a
// stop was requested, and a negative number when the run failed.
qint16 PrintPlacard(core::AppContext& context, BatchView& view, PrinterSystem& printers,
                    const QString& printerName, qint16& sheetColumn);

// The starting column for the "Left", "Center" and "Right" choices.
enum class StartColumn { Left, Center, Right };
qint16 startingColumn(StartColumn choice, qint16 orientation);

} // namespace printing
