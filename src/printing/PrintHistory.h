#pragma once

#include <QString>
#include <QStringList>

namespace core {
class Database;
}

namespace printing {

struct StickerContent;
struct StickerSetup;

// What one sticker showed, as the print history keeps it: one printed element
// a line, "tag<TAB>text" (an item line's tag names its catalogue item too),
// and a SHA-256 fingerprint of the printed texts alone.
struct StickerRecord {
    QString content;
    QString fingerprint;
};

// The record of the sticker the composer would print, element switches,
// capitals and price forms applied, without drawing it. Recording a print and
// checking a sticker both take it from here, so they cannot disagree. An
// amount no sticker can print is recorded as the reason it cannot.
StickerRecord stickerRecordOf(const StickerSetup& setup, const StickerContent& content);

// Writes the history row of a sticker that is going out, inside the
// transaction that claims its vehicle.
void recordPrintedSticker(core::Database& db, const QVariant& vehicleKey,
                          const StickerRecord& record, const QString& user, const QString& printer);

// What differs between a recorded sticker and the one printed now, in words:
// "MSRP", "item added: …", "item removed: …", "description of …",
// "price of …", "includes of …", "company texts" and the like.
QStringList stickerChanges(const QString& recorded, const QString& now);

} // namespace printing
