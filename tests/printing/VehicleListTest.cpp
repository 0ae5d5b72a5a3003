/*
 * Tests the vehicle list in the printing code: how one Data row is laid out as a line of padded
 * fields, and which rows each search mode puts into the shared vehicles record set. Rows are
 * inserted under a chosen company by switching context.CompID around the fixture's addVehicle. The
 * search checks read the set from its current position to the end. Further tests check that a
 * search set can be edited, that database errors arrive as PlacardError, and how the car/truck
 * code maps to preselection.
 */
#include "printing/VehicleList.h"

#include "core/AppContext.h"
#include "support/StickerFixture.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using printing::CarTruckChoice;
using printing::SearchMode;

namespace {

using testing_support::str;

using testing_support::PrintTo;

// The reference context is bound to fixture.context. This works because members are set up in
// declaration order and fixture is declared first, so the reference must stay below it.
class VehicleListTest : public ::testing::Test {
protected:
    // A Data row of the current company with only these columns set.
    void insertRow(const QVariantMap& columns)
    {
        // compid always comes first, so the row belongs to the current company even when columns
        // is empty.
        QStringList names{u"compid"_s};
        QStringList marks{u"?"_s};
        QVariantList values{context.CompID};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            marks << u"?"_s;
            values << it.value();
        }
        // Column names come from the map's keys and go into the SQL text, while the values are
        // bound through the ? marks.
        context.db.execute(
            u"INSERT INTO Data (%1) VALUES (%2)"_s.arg(names.join(u','), marks.join(u',')), values);
    }

    int addVehicleOf(int company, const QString& stock, const QVariant& status,
                     const QString& vin = u"1HGCM82633A004352"_s)
    {
        // CompID is switched only for the insert and put back afterwards, so later searches still
        // run as the current company.
        const qint16 current = context.CompID;
        context.CompID = qint16(company);
        const int key = fixture.addVehicle(stock, u"Camry"_s, 0, 20000, {}, status, vin);
        context.CompID = current;
        return key;
    }

    // Moves the shared set to its end, so a second call without reopening the set finds nothing.
    QStringList stockNumbersFound()
    {
        QStringList found;
        for (; !context.vehicles.eof(); context.vehicles.moveNext())
            found << context.vehicles.value(u"stocknum"_s).toString();
        return found;
    }

    testing_support::StickerFixture fixture;
    core::AppContext& context = fixture.context;
};

struct LineCase {
    const char* name;
    QVariantMap row;
    QStringList fields; // as they stand in the line, padding included
};

class VehicleListLine : public VehicleListTest, public ::testing::WithParamInterface<LineCase> {};

// The table holds only the inserted row, so the set opened here has exactly that record current.
TEST_P(VehicleListLine, SevenPaddedFields)
{
    insertRow(GetParam().row);
    context.vehicles.open(u"SELECT * FROM Data"_s);
    ASSERT_EQ(context.vehicles.recordCount(), 1);
    EXPECT_EQ(str(printing::vehicleListLine(context.vehicles)),
              str(GetParam().fields.join(QString())));
}

// Field widths are 2, 11, 13, 9, 11, 11 and 4. The stock number is cut to 10 and the model to 12,
// each followed by a blank. The VIN keeps its last 8 characters plus a blank. Amounts and item
// counts are padded but never cut, so "$1,234,567.89" and "12345" run over. A cartruck of 0 or
// null shows "C" and any other value shows "T". A null item count is left blank.
const LineCase lineCases[] = {
    {"ShortFieldsArePadded",
     {{u"cartruck"_s, 0},
      {u"stocknum"_s, u"A100"_s},
      {u"model"_s, u"Camry"_s},
      {u"vin"_s, u"1HGCM82633A004352"_s},
      {u"msrp"_s, 21500.5},
      {u"total"_s, 23999.99},
      {u"items"_s, 3}},
     {u"C "_s, u"A100       "_s, u"Camry        "_s, u"3A004352 "_s, u"$21,500.50 "_s,
      u"$23,999.99 "_s, u"3   "_s}},
    {"LongFieldsAreCutOrRunOver",
     {{u"cartruck"_s, 1},
      {u"stocknum"_s, u"ABCDEFGHIJKLMN"_s},
      {u"model"_s, u"Silverado 1500 HD"_s},
      {u"vin"_s, u"2GCEK19T4X1234567"_s},
      {u"msrp"_s, 1234567.89},
      {u"total"_s, 0.5},
      {u"items"_s, 12345}},
     {u"T "_s, u"ABCDEFGHIJ "_s, u"Silverado 15 "_s, u"X1234567 "_s, u"$1,234,567.89"_s,
      u"$.50       "_s, u"12345"_s}},
    {"FieldsOfExactlyTheCutLengthKeepOneBlank",
     {{u"cartruck"_s, 2},
      {u"stocknum"_s, u"ABCDEFGHIJ"_s},
      {u"model"_s, u"ABCDEFGHIJKL"_s},
      {u"vin"_s, u"12345678"_s},
      {u"msrp"_s, 123456.78},
      {u"total"_s, 99999.99},
      {u"items"_s, 1000}},
     {u"T "_s, u"ABCDEFGHIJ "_s, u"ABCDEFGHIJKL "_s, u"12345678 "_s, u"$123,456.78"_s,
      u"$99,999.99 "_s, u"1000"_s}},
    {"ShortVinIsShownWhole",
     {{u"cartruck"_s, -1},
      {u"stocknum"_s, u"B7"_s},
      {u"model"_s, u"F150"_s},
      {u"vin"_s, u"12345"_s},
      {u"msrp"_s, 0},
      {u"total"_s, 1000},
      {u"items"_s, 0}},
     {u"T "_s, u"B7         "_s, u"F150         "_s, u"12345    "_s, u"$.00       "_s,
      u"$1,000.00  "_s, u"0   "_s}},
    {"NullColumnsGiveEmptyFieldsAndZeroAmounts",
     {},
     {u"C "_s, u"           "_s, u"             "_s, u"         "_s, u"$.00       "_s,
      u"$.00       "_s, u"    "_s}},
};

// The case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Lines, VehicleListLine, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only this company's rows with status 0 or null are found, in insert order. Status 1 and -1 rows
// and other companies' rows are left out, and the search text is not used in this mode.
TEST_F(VehicleListTest, NotPrintedFindsThisCompanysUnprintedVehiclesInEntryOrder)
{
    addVehicleOf(1, u"N2"_s, 0);
    addVehicleOf(1, u"P1"_s, 1);
    addVehicleOf(1, u"I1"_s, -1);
    addVehicleOf(2, u"X1"_s, 0);
    addVehicleOf(2, u"X2"_s, QVariant());
    addVehicleOf(1, u"N1"_s, QVariant());

    printing::openVehicleSearch(context, SearchMode::NotPrinted, u"P1"_s);
    EXPECT_EQ(stockNumbersFound(), (QStringList{u"N2"_s, u"N1"_s}));
}

struct SearchCase {
    const char* name;
    SearchMode mode;
    QString text;
    QStringList expected;
};

class VehicleSearch : public VehicleListTest, public ::testing::WithParamInterface<SearchCase> {
protected:
    void SetUp() override
    {
        // Company 1 gets three vehicles, one of them already printed (status 1) and one with a
        // quote in its stock number. Company 2 gets one vehicle whose stock number and VIN must
        // never be found.
        addVehicleOf(1, u"A100"_s, 0, u"1FTFW1ET5DFC10312"_s);
        addVehicleOf(1, u"P200"_s, 1, u"2GCEK19T4X1234567"_s);
        addVehicleOf(1, u"O'NEIL-1"_s, 0, u"3VWFE21C04M000001"_s);
        addVehicleOf(2, u"X300"_s, 0, u"5YJSA1E26HF000337"_s);
    }
};

TEST_P(VehicleSearch, FindsOnlyTheCurrentCompanysMatch)
{
    const SearchCase& c = GetParam();
    printing::openVehicleSearch(context, c.mode, c.text);
    EXPECT_EQ(stockNumbersFound(), c.expected);
}

const SearchCase searchCases[] = {
    {"StockNumber", SearchMode::StockNumber, u"A100"_s, {u"A100"_s}},
    {"PrintedStockNumberIsFoundAgain", SearchMode::StockNumber, u"P200"_s, {u"P200"_s}},
    {"QuoteInStockNumber", SearchMode::StockNumber, u"O'NEIL-1"_s, {u"O'NEIL-1"_s}},
    {"OtherCompanysStockNumber", SearchMode::StockNumber, u"X300"_s, {}},
    {"Vin", SearchMode::Vin, u"2GCEK19T4X1234567"_s, {u"P200"_s}},
    {"OtherCompanysVin", SearchMode::Vin, u"5YJSA1E26HF000337"_s, {}},
    {"StockNumberIsNotAVin", SearchMode::Vin, u"A100"_s, {}},
};

INSTANTIATE_TEST_SUITE_P(Modes, VehicleSearch, ::testing::ValuesIn(searchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleListTest, SearchReplacesTheSharedSetWithAnEditableOne)
{
    const int key = addVehicleOf(1, u"A100"_s, 0);
    // The set is first opened on another table to show that the search replaces it and does not
    // filter it.
    context.vehicles.open(u"SELECT * FROM Models"_s);

    printing::openVehicleSearch(context, SearchMode::StockNumber, u"A100"_s);
    ASSERT_EQ(context.vehicles.recordCount(), 1);
    // Writing through the set must reach the Data row, which the query below reads back.
    context.vehicles.setValue(u"status"_s, 1);
    context.vehicles.update();

    QSqlQuery& q = context.db.query(u"SELECT status FROM Data WHERE pkey = ?"_s, {key});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Finishes the query so it holds no open result after the test.
    q.finish();
}

TEST_F(VehicleListTest, DatabaseErrorsReachTheCaller)
{
    // Without the Data table the search query fails, and the failure must reach the caller as
    // PlacardError.
    context.db.execute(u"DROP TABLE Data"_s);
    EXPECT_THROW(printing::openVehicleSearch(context, SearchMode::NotPrinted, {}),
                 core::PlacardError);
}

struct PreselectCase {
    qint32 cartruck;
    CarTruckChoice choice;
    bool selected;
};

TEST(Preselected, CarsAreZeroAndEveryOtherCodeIsATruck)
{
    // Car selects only code 0, Truck selects any non-zero code, including 2 and -1, and Both
    // selects every code.
    const PreselectCase cases[] = {
        {0, CarTruckChoice::Car, true},   {0, CarTruckChoice::Truck, false},
        {0, CarTruckChoice::Both, true},  {1, CarTruckChoice::Car, false},
        {1, CarTruckChoice::Truck, true}, {1, CarTruckChoice::Both, true},
        {2, CarTruckChoice::Truck, true}, {-1, CarTruckChoice::Truck, true},
        {-1, CarTruckChoice::Car, false},
    };
    for (const PreselectCase& c : cases)
        EXPECT_EQ(printing::preselected(c.cartruck, c.choice), c.selected)
            << "cartruck " << c.cartruck << " choice " << int(c.choice);
}

} // namespace
