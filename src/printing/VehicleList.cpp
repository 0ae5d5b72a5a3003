/*
 * Builds the print batch's vehicle list. openVehicleSearch reopens context.vehicles through
 * printListQuery, with the company as the first parameter in every mode. vehicleListLine turns
 * whatever row the set stands on into one fixed-width line, and preselected decides which lines
 * start selected. openVehicleSearch does not check its text; searchTextProblem gives the message
 * for a text that should not reach it.
 */
#include "printing/VehicleList.h"

#include "core/AppContext.h"
#include "core/ResultSet.h"
#include "printing/TextFormat.h"

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Blanks on the right up to width; a longer text stays as it is.
QString padded(const QString& text, qsizetype width)
{
    return text.leftJustified(width, u' ', false);
}

// Gives "$" plus the amount padded to 10, so the field is 11 wide unless the amount text is
// longer. For example, 1234.5 gives "$1,234.50  ". A null column reads as 0.0.
QString amountField(const core::ResultSet& vehicles, const QString& column)
{
    return u"$"_s + padded(formatCurrency(vehicles.value(column).toDouble()), 10);
}

} // namespace

void openVehicleSearch(core::AppContext& context, SearchMode mode, const QString& text)
{
    // The set is closed before reopening so it holds only this search's rows. If the mode matches
    // no case, it stays closed.
    core::CloseResultSet(context.vehicles);
    // Every branch passes the company first because the query's WHERE starts with CompID = ?.
    const QVariant company = context.CompID;
    switch (mode) {
    case SearchMode::StockNumber:
        context.vehicles.open(printListQuery(u"StockNum = ?"_s), {company, text}, u"Data"_s);
        break;
    case SearchMode::Vin:
        context.vehicles.open(printListQuery(u"Vin = ?"_s), {company, text}, u"Data"_s);
        break;
    case SearchMode::NotPrinted:
        // The OR is parenthesised so it stays inside the AND with CompID. This mode takes no text
        // parameter.
        context.vehicles.open(printListQuery(u"(status = 0 OR status IS NULL) ORDER BY pkey"_s),
                              {company}, u"Data"_s);
        break;
    }
}

QString printListQuery(const QString& condition)
{
    // The condition is pasted into the SQL text, so search values go in as ? parameters, never
    // through it.
    return u"SELECT pkey, stocknum, vin, model, cartruck, msrp, servagree, items, total, status, "
           "%1 FROM data WHERE CompID = ? AND %2"_s.arg(core::rowVersionColumn, condition);
}

QString searchTextProblem(SearchMode mode, const QString& text)
{
    // Sizes are taken untrimmed, so "ABC" fails and "ABCD" passes. The NotPrinted mode never gets
    // a message.
    if (mode == SearchMode::StockNumber && text.size() < 4)
        return u"You Must Enter at least 4 Characters for a Stock Number"_s;
    if (mode == SearchMode::Vin && text.size() != 17)
        return u"You Must Enter 17 Characters for a Vin Number"_s;
    return {};
}

QString vehicleListLine(const core::ResultSet& vehicles)
{
    const QString vin = vehicles.value(u"vin"_s).toString();
    const QVariant items = vehicles.value(u"items"_s);
    // A null cartruck reads as 0 and gives "C ". Cutting the stock number to 10 and padding it to
    // 11 keeps a blank between fields. A VIN shorter than 8 stays whole.
    return (vehicles.value(u"cartruck"_s).toInt() == 0 ? u"C "_s : u"T "_s) +
           padded(vehicles.value(u"stocknum"_s).toString().left(10), 11) +
           padded(vehicles.value(u"model"_s).toString().left(12), 13) + padded(vin.right(8), 9) +
           amountField(vehicles, u"msrp"_s) + amountField(vehicles, u"total"_s) +
           padded(items.isNull() ? QString() : QString::number(items.toLongLong()), 4);
}

bool preselected(qint32 cartruck, CarTruckChoice choice)
{
    switch (choice) {
    case CarTruckChoice::Both:
        return true;
    case CarTruckChoice::Truck:
        return cartruck != 0;
    case CarTruckChoice::Car:
        // Car leaves the switch for the test below, which also serves any value outside the three
        // choices.
        break;
    }
    return cartruck == 0;
}

} // namespace printing
