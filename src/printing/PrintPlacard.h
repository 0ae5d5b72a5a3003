#pragma once

#include "printing/PreviewPage.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace core {
struct AppContext;
}

namespace printing {

class BatchView;
class PrinterSystem;

// What a print run did. A vehicle is marked printed exactly when its sticker
// came out: it is in a complete PDF file or in a job the printer accepted.
struct PrintOutcome {
    int printed = 0;     // stickers that came out, marked printed or not
    int skipped = 0;     // vehicles another workstation printed meanwhile
    bool failed = false; // output was lost or could not be marked printed
    QString reason;      // why, when it failed; names vehicles printed but not marked
    QStringList marked;  // stock numbers of the vehicles marked printed, in print order
};

// Prints the stickers of the selected list entries on the named printer (the
// window passes the "Printer" setting), starting at sheetColumn (1-based),
// which holds the next free column afterwards. Nothing is printed when nothing
// was selected, the printer is not valid or the user declined; a sticker that
// would not lie wholly on the sheet fails the run, with the reason, before any
// vehicle is claimed. A stop request drops the sheet being composed and keeps
// what went out before it. In the "Not Printed" choice a vehicle another
// workstation printed meanwhile is skipped; the other choices reprint on
// purpose. A company without a column distance prints at its stock's own.
PrintOutcome PrintPlacard(core::AppContext& context, BatchView& view, PrinterSystem& printers,
                          const QString& printerName, qint16& sheetColumn);

// The sheets a print run of the selected entries would give from sheetColumn,
// with the run's own checks, drawn for the screen: no vehicle is claimed or
// marked, nothing is written. Without a page, the problem says why.
struct BatchPreview {
    std::unique_ptr<PreviewPage> page;
    QString problem;
};
BatchPreview previewBatch(core::AppContext& context, const BatchView& view, qint16 sheetColumn);

// The starting column for the "Left", "Center" and "Right" choices on a
// sheet with `across` stickers across.
enum class StartColumn { Left, Center, Right };
qint16 startingColumn(StartColumn choice, int across);

} // namespace printing
