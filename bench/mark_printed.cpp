// Marks every vehicle of a bench directory printed, each with the print
// history row a print run would have written, without drawing a sticker: the
// input of the out-of-date sticker benchmark (bench/stale_bench.sh).
#include "core/AppContext.h"
#include "printing/PrintHistory.h"
#include "printing/PrintText.h"
#include "printing/StickerComposer.h"
#include "startup/Startup.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // Set before QGuiApplication, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mark_printed DIR\n");
        return 2;
    }
    qputenv("PLACARD_HOME", QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toLocal8Bit());
    core::AppContext context;
    QString reason;
    // The empty lambda is the callback start-up is given if the company setup is missing; here it
    // does nothing, and a failure is reported only through reason.
    if (!startup::loadProgramContext(
            context, [] {}, &reason)) {
        std::fprintf(stderr, "mark_printed: cannot start: %s\n", qPrintable(reason));
        return 1;
    }
    core::ResultSet& vehicles = context.vehicles;
    vehicles.open(u"SELECT * FROM Data WHERE CompID = ? ORDER BY pkey"_s, {context.CompID});
    // Every key is gathered first so that items.expect can prepare the item rows of all vehicles;
    // the result set is then rewound and walked again.
    std::vector<QVariant> keys;
    for (; !vehicles.eof(); vehicles.moveNext())
        keys.push_back(vehicles.value(u"pkey"_s));
    const printing::StickerSetup setup = printing::stickerSetupOf(context);
    const printing::StickerRecorder recorder(setup);
    printing::StickerItems items(context.db, context.CompID);
    items.expect(keys);
    std::vector<printing::PrintedSticker> stickers;
    for (vehicles.moveFirst(); !vehicles.eof(); vehicles.moveNext())
        stickers.push_back(
            {vehicles.value(u"pkey"_s), recorder.recordOf(items.contentOf(vehicles))});
    // The history rows and the status = 1 update of every company vehicle commit together.
    core::Transaction transaction(context.db);
    printing::recordPrintedStickers(context.db, stickers, u"bench"_s, u"PDF"_s);
    context.db.execute(u"UPDATE Data SET status = 1 WHERE CompID = ?"_s, {context.CompID});
    transaction.commit();
    return 0;
}
