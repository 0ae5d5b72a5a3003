#pragma once

#include "core/ErrorLog.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace core {
struct AppContext;
}

namespace vehicles {

// What the main window saves of a vehicle, as typed.
struct VehicleEntry {
    QString stockText; // trimmed, not upper-cased
    QString vin;
    QString model;
    qint32 cartruck = 0;
    double msrp = 0;
    QString servAgree;
};

// A catalogue item as the main window's catalogue list shows it.
struct CatalogueItem {
    int key = 0;
    QString pn;
    QString desc;
    double amount = 0;
    int pos = 0;
    int status = 1;
};

// A stored item line of a vehicle.
struct ItemLine {
    QString pn;
    int pos = 0;
};

enum class LookupField { StockNumber = 0, Vin = 1 };

// Opens the shared vehicle set on the company's vehicles whose stock number or
// VIN equals text (case does not count). True when there is one; the first is
// the current row.
bool findVehicle(core::AppContext& context, LookupField field, const QString& text);

// Opens the shared item-lines set on the vehicle's Details rows in band order
// and returns them.
std::vector<ItemLine> openItemLines(core::AppContext& context, int vehicleKey);

// Opens the shared items set on the company's active items in part-number
// order and returns them; list line i is row i.
std::vector<CatalogueItem> openCatalogue(core::AppContext& context);

// The company's vehicles with that stock number that are not imported-only
// (status 0 or more). Changes nothing.
int activeStockCount(core::AppContext& context, const QString& stockNumber);

// The first of the company's vehicles with that stock number, whatever its
// status, leaving out the vehicle with key except; nullopt when there is none.
std::optional<int> vehicleWithStockNumber(core::AppContext& context, const QString& stockNumber,
                                          std::optional<int> except = std::nullopt);

// The item lines as the save writes them when their part numbers are no longer
// active in the catalogue: the band as stored, the amount and description of
// the company's catalogue row of that part number (a deleted one too; 0 when
// there is none).
std::vector<CatalogueItem> storedLineItems(core::AppContext& context,
                                           const std::vector<ItemLine>& lines);

// Whether the company lists the model, in any case. Changes nothing.
bool modelInList(core::AppContext& context, const QString& model);

// The car/truck code of the company's model of that name, in any case.
std::optional<qint32> modelKind(core::AppContext& context, const QString& model);

// The MSRP box's value as core::readTypedAmount reads it, nullopt also when it
// is 0 at the currency's four decimals.
std::optional<double> msrpAmount(const QString& text, const QLocale& locale = QLocale::system());

// The row a save writes to could not be found: the loaded vehicle was deleted
// meanwhile, or the new row's key did not come back.
class VehicleRowMissing : public core::PlacardError {
public:
    using PlacardError::PlacardError;
};

// The stock number belongs to another of the company's vehicles.
class StockNumberTaken : public core::PlacardError {
public:
    using PlacardError::PlacardError;
};

// Writes the vehicle row and one item line per ticked item in one transaction:
// into the row with key target when given (replacing its item lines), else a
// new row. With readVersion, the row version at which the window read the
// target, the row is written only if nothing has written it or its item lines
// since (else core::WriteConflict), whatever other windows did to the shared
// sets meanwhile. Leaves the shared vehicle set on the written row and returns
// its key. Throws core::PlacardError (VehicleRowMissing as above,
// StockNumberTaken when the database refuses the write because another
// vehicle holds the stock number); nothing is written then.
int saveVehicle(core::AppContext& context, const VehicleEntry& entry,
                const std::vector<CatalogueItem>& ticked, std::optional<int> target,
                std::optional<qint64> readVersion = std::nullopt);

// Deletes the vehicle with that key and its item lines, both or neither.
// Returns how many vehicles went (0 when it was gone already). Throws
// core::PlacardError.
int deleteVehicle(core::AppContext& context, int key);

} // namespace vehicles
