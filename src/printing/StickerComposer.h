#pragma once

#include <QHash>
#include <QVariant>

#include <vector>

namespace core {
struct AppContext;
struct LabelStock;
class Database;
class ResultSet;
} // namespace core

namespace printing {

class Page;
struct StickerSetup;

// Sets the page up for a sheet of the stock, in the font texts start with.
void setUpPage(Page& page, const core::LabelStock& stock);

// One item line of a sticker; an item with includes lines prints a heading
// and those lines below its description.
struct StickerLine {
    QVariant amount;
    QVariant desc;
    bool hasIncludes = false;
    QVariantList includes;
    // The catalogue item it prints (not printed): tells a changed line from
    // another item's.
    QVariant itemKey = {};
};

// What one sticker shows of its vehicle, as stored or as typed.
struct StickerContent {
    QVariant stockNumber;
    QVariant model;
    QVariant vin;
    QVariant serviceAgreement;
    QVariant msrp;
    std::vector<StickerLine> lines;
};

// The total printed is the MSRP plus the prices of the item lines printed, so
// the lines and the total never disagree. Nothing when there is nothing to
// add. Throws when an amount is one no sticker can print.
QVariant stickerTotal(const StickerContent& content);

// Draws one sticker of the setup's layout: captions and values, the items
// with their includes lines, totals, logo and dealer texts, columnOffset
// inches right of the sheet's first column.
void composeSticker(const StickerSetup& setup, Page& page, double columnOffset,
                    const StickerContent& content);

// Where the next sticker of a run goes: its sheet column counts on from the
// starting one, back to the first on a new sheet.
class SheetColumns {
public:
    SheetColumns(qint16& column, int across, double distance)
        : m_column(column)
        , m_across(across)
        , m_distance(distance)
    {
    }

    // The columns left on the sheet, the current one included.
    int left() const { return m_across - m_column + 1; }
    // Inches from the sheet's first column to the current one.
    double offset() const { return (m_column - 1) * m_distance; }
    // Moves on past the current column; true when the sheet is full.
    bool advance()
    {
        if (++m_column <= m_across)
            return false;
        m_column = 1;
        return true;
    }

private:
    qint16& m_column;
    int m_across;
    double m_distance;
};

// The line a catalogue item prints as now, includes lines and all; a line
// with no description when the item is gone.
StickerLine catalogueLine(core::Database& db, const QVariant& itemKey);

// Reads what a run's stickers print beside the vehicle row itself: item lines
// for many vehicles at once, in the order they are printed, each item at the
// catalogue's description and price now, and each item's includes lines once
// per run.
class StickerItems {
public:
    StickerItems(core::Database& db, QVariant company);

    // The vehicles to be printed, in order.
    void expect(std::vector<QVariant> vehicleKeys);
    // The sticker of the vehicle row the result set stands on; each vehicle's
    // lines are handed out once.
    StickerContent contentOf(const core::ResultSet& vehicle);

private:
    struct ItemLine {
        QVariant amount;
        QVariant desc;
        QVariant includesCount;
        QVariant itemKey;
    };

    void readFrom(const QVariant& vehicleKey);
    const QVariantList& includesOf(const QVariant& itemKey);

    core::Database& m_db;
    QVariant m_company;
    std::vector<QVariant> m_keys;
    size_t m_next = 0;
    QHash<qlonglong, std::vector<ItemLine>> m_lines;
    QHash<qlonglong, QVariantList> m_includes;
};

} // namespace printing
