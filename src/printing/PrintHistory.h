#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

namespace core {
class Database;
}

namespace printing {

struct StickerContent;
struct StickerLine;
struct StickerSetup;

// What one sticker showed, as the print history keeps it: one printed element
// a line, "tag<TAB>text" (an item line's tag names its catalogue item too),
// and a SHA-256 fingerprint of the printed texts alone.
struct StickerRecord {
    QString content;
    QString fingerprint;
};

struct RecordText;

// The records of the stickers one setup prints: what the composer would put on
// each, element switches, capitals and price forms applied, without drawing.
// Recording a print and checking a sticker both take it from here, so they
// cannot disagree. The company's own texts are shaped once.
class StickerRecorder {
public:
    explicit StickerRecorder(const StickerSetup& setup);
    StickerRecord recordOf(const StickerContent& content) const;

private:
    QString priceText(qint16 element, const QVariant& amount) const;
    QString totalText(const StickerContent& content) const;
    void items(RecordText& out, const std::vector<StickerLine>& lines) const;
    void codes(RecordText& out, const StickerContent& content) const;

    struct ShapedItem {
        QVariant desc;
        QVariant amount;
        bool hasIncludes = false;
        QVariantList includes;
        QString descText;
        QString priceText;
        QStringList includesTexts; // the heading first
    };
    const ShapedItem& shaped(const StickerLine& line) const;

    const StickerSetup& m_setup;
    std::array<QString, 15> m_company;
    QString m_logo;
    qsizetype m_reserve = 0;
    mutable QHash<qlonglong, ShapedItem> m_shaped;
};

// A sticker going out, with its vehicle.
struct PrintedSticker {
    QVariant vehicleKey;
    StickerRecord record;
};

// Writes the history rows of stickers going out, a few to a statement,
// inside the transaction that claims their vehicles.
void recordPrintedStickers(core::Database& db, const std::vector<PrintedSticker>& stickers,
                           const QString& user, const QString& printer);

// What differs between a recorded sticker and the one printed now, in words:
// "MSRP", "item added: …", "item removed: …", "description of …",
// "price of …", "includes of …", "company texts" and the like.
QStringList stickerChanges(const QString& recorded, const QString& now);

} // namespace printing
