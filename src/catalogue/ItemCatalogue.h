#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace core {
struct AppContext;
class Database;
class ResultSet;
} // namespace core

namespace catalogue {

// The sticker bands an item can print in, in band order.
struct Band {
    QString text;
    int pos;
};
inline const std::array<Band, 5> bands{{
    {QStringLiteral("Top"), 10},
    {QStringLiteral("Middle (Top)"), 20},
    {QStringLiteral("Middle"), 30},
    {QStringLiteral("Middle (Lower)"), 40},
    {QStringLiteral("Bottom"), 50},
}};
inline constexpr int middleBand = 2;

// Item status codes.
inline constexpr int deletedItem = 0;
inline constexpr int activeItem = 1;
inline constexpr int defaultItem = 2;

// Longest part number, description and includes line an item keeps.
inline constexpr int partNumberLength = 25;
inline constexpr int descriptionLength = 255;
inline constexpr int includesLineLength = 255;

// The five-character list abbreviation of a band code; any other code shows as Middle.
QString bandAbbreviation(const QVariant& pos);

// The band (index into bands) of a stored code: pos / 10 - 1, halves to the even
// band. A code outside the five bands gives Middle, as the list shows it.
int bandIndex(const QVariant& pos);

// One catalogue list line: part number, description, amount, band, "  Y" for a
// default item.
QString itemListLine(const QString& pn, const QString& desc, const QVariant& amount,
                     const QVariant& pos, const QVariant& status);
// The line of the items set's current row.
QString itemListLine(const core::ResultSet& items);

// A part number as the catalogue stores it: trimmed, upper-cased, cut to 25.
QString storedPartNumber(const QString& typed);

// Opens the shared items set on the company's active items in part-number order.
void openItemList(core::AppContext& context);

// Active items of the company with the part number, compared without regard to case.
int activeItemCount(core::Database& db, qint16 compId, const QString& pn);

// An item as the window's fields describe it.
struct ItemEntry {
    QString partNumber;
    QString description;
    double amount = 0;
    int pos = 30;
    bool isDefault = false;
    QStringList includes;
};

// Writes the entry into the items set's current row, or into a new row when
// isNew, and replaces the row's includes lines: all of it or, on a failure,
// none (the error is passed on and the set's pending edit cancelled). With
// readVersion, the row version at which the window read the item, the item is
// written only if nothing has written it or its includes lines since (else
// core::WriteConflict). Returns the item's key.
qlonglong storeItem(core::AppContext& context, bool isNew, const ItemEntry& entry,
                    std::optional<qint64> readVersion = std::nullopt);

// Marks the items set's current row deleted by the logon user, now.
void markDeleted(core::AppContext& context);

} // namespace catalogue
