#pragma once

#include <QString>

namespace core {
struct AppContext;
class ResultSet;
} // namespace core

namespace printing {

// How the print batch finds its vehicles.
enum class SearchMode { StockNumber, Vin, NotPrinted };

// Which list entries start selected for printing.
enum class CarTruckChoice { Car, Truck, Both };

// Closes context.vehicles and reopens it on the current company's vehicles
// that match: one stock number or one VIN (whatever their print state), or all
// not yet printed (status 0 or null) in the order they were entered. The set
// is editable on table Data, so the sticker run can mark rows printed. The
// text is not checked here. Throws core::PlacardError on database errors.
void openVehicleSearch(core::AppContext& context, SearchMode mode, const QString& text);

// The query of a print list: the current company's vehicles (its first
// parameter) that meet condition, with the columns a list line and a sticker
// read, so a long list keeps no more of each vehicle than it prints.
QString printListQuery(const QString& condition);

// Why a search text cannot be used in the mode (the message to show), or
// empty when it can: a stock number needs 4 characters, a VIN exactly 17.
QString searchTextProblem(SearchMode mode, const QString& text);

// The fixed-width list line of the set's current row: car/truck letter, stock
// number, model, last 8 of the VIN, MSRP, total and item count. Null columns
// give empty fields and zero amounts.
QString vehicleListLine(const core::ResultSet& vehicles);

// Whether an entry with this cartruck code (0 a car, anything else a truck)
// is selected under the choice.
bool preselected(qint32 cartruck, CarTruckChoice choice);

} // namespace printing
