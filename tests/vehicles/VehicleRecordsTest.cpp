/*
 * Tests the vehicle record functions: reading a typed MSRP for a workstation locale, finding
 * vehicles by stock number or VIN, counting active stock numbers, rebuilding stored line items,
 * and saving and deleting vehicles with their item lines. Fixture tests add rows through
 * StickerFixture under context.CompID 1, switching briefly to CompID 2 to plant another company's
 * row that the calls must ignore. Results are read back from the Data and Details tables through
 * the helper queries, so each check covers what a call wrote as well as what it returned.
 */
#include "vehicles/VehicleRecords.h"

#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using testing_support::StickerFixture;
using testing_support::str;

namespace {

using testing_support::PrintTo;

// One parsing case: the typed text, the expected amount (nullopt when the text must be refused)
// and the workstation language, which is C unless a case sets it.
struct MsrpCase {
    const char* name;
    QString text;
    std::optional<double> expected;
    QLocale::Language language = QLocale::C;
};

class MsrpAmountTest : public ::testing::TestWithParam<MsrpCase> {};

// The locale comes from the case's language with any territory, so the German cases use German
// separators; the last case shows the C form is still read there.
TEST_P(MsrpAmountTest, ReadsWhatUsersTypeAndTheWindowShows)
{
    const QLocale workstation(GetParam().language, QLocale::AnyTerritory);
    const std::optional<double> amount = vehicles::msrpAmount(GetParam().text, workstation);
    // Comparing has_value first keeps the dereference below from running on a case that expects a
    // refusal.
    ASSERT_EQ(amount.has_value(), GetParam().expected.has_value());
    if (amount) {
        EXPECT_DOUBLE_EQ(*amount, *GetParam().expected);
    }
}

// Edges: 0.0001 is accepted while 0.00004 and 0.00 are refused as zero; negatives pass; exponents,
// "inf", twenty digits and "19,95" (group separator two digits from the end) are refused.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MsrpAmountTest,
    ::testing::Values(
        MsrpCase{"plain", u"21500"_s, 21500.0},
        MsrpCase{"as the look-up shows it", u"21,500.00"_s, 21500.0},
        MsrpCase{"with dollar sign", u"$1,234.50"_s, 1234.5}, MsrpCase{"below one", u".50"_s, 0.5},
        MsrpCase{"negative accepted", u"-5"_s, -5.0}, MsrpCase{"blanks around", u"  300 "_s, 300.0},
        MsrpCase{"smallest currency step", u"0.0001"_s, 0.0001},
        MsrpCase{"zero refused", u"0.00"_s, std::nullopt},
        MsrpCase{"rounds to zero refused", u"0.00004"_s, std::nullopt},
        MsrpCase{"empty refused", u""_s, std::nullopt},
        MsrpCase{"text refused", u"abc"_s, std::nullopt},
        MsrpCase{"not finite refused", u"inf"_s, std::nullopt},
        MsrpCase{"beyond what prints refused", u"99999999999999999999"_s, std::nullopt},
        MsrpCase{"exponent refused", u"1e20"_s, std::nullopt},
        MsrpCase{"misplaced group refused", u"19,95"_s, std::nullopt},
        MsrpCase{"German form", u"21.500,00"_s, 21500.0, QLocale::German},
        MsrpCase{"German group alone", u"21.500"_s, 21500.0, QLocale::German},
        MsrpCase{"C form at a German workstation", u"21,500.00"_s, 21500.0, QLocale::German}));

class VehicleRecordsTest : public ::testing::Test {
protected:
    // Returns the first column of the first row, or -1 when no row comes back, so a missing row
    // differs from a count of zero; finish frees the query before the next call reuses it.
    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    // Reads one Data column by primary key; the column name is bracket-quoted and spliced into the
    // text because a bound parameter cannot name a column. The string "missing" marks an absent
    // row so it cannot pass for null or zero.
    QVariant column(int key, const QString& name)
    {
        QSqlQuery& q = context.db.query(u"SELECT [%1] FROM Data WHERE pkey = ?"_s.arg(name), {key});
        const QVariant value = q.next() ? q.value(0) : QVariant(u"missing"_s);
        q.finish();
        return value;
    }

    // Lists a vehicle's Details rows in insertion order (by pkey) as pn/pos/stocknum/compid, so
    // one comparison checks part number, band, copied stock number and company of every line.
    QStringList lines(int key)
    {
        QStringList out;
        QSqlQuery& q = context.db.query(
            u"SELECT pn, pos, stocknum, compid FROM Details WHERE id = ? ORDER BY pkey"_s, {key});
        while (q.next())
            out << u"%1/%2/%3/%4"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).toString(), q.value(3).toString());
        q.finish();
        return out;
    }

    // Builds a catalogue item with key 0, a fixed description and the given part number, amount
    // and band.
    vehicles::CatalogueItem item(const QString& pn, double amount, int pos)
    {
        return {0, pn, u"desc"_s, amount, pos, 1};
    }

    StickerFixture fixture;
    // A reference to the fixture's context, so CompID and logonUser set in a test affect both what
    // the fixture adds and what the calls under test see.
    core::AppContext& context = fixture.context;
};

// Both lookups ignore case and leave the found row current in context.vehicles. B200 was added
// under company 2, so company 1 must not find it, and a stock number searched as a VIN finds
// nothing.
TEST_F(VehicleRecordsTest, FindsTheCompanysVehicleByStockNumberOrVinInAnyCase)
{
    const int key =
        fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 20000, {}, 0, u"1HGCM82633A004352"_s);
    context.CompID = 2;
    fixture.addVehicle(u"B200"_s, u"F150"_s, 1, 30000);
    context.CompID = 1;

    ASSERT_TRUE(vehicles::findVehicle(context, vehicles::LookupField::StockNumber, u"a100"_s));
    EXPECT_EQ(context.vehicles.value(u"pkey"_s).toInt(), key);
    ASSERT_TRUE(vehicles::findVehicle(context, vehicles::LookupField::Vin, u"1hgcm82633a004352"_s));
    EXPECT_EQ(context.vehicles.value(u"pkey"_s).toInt(), key);
    EXPECT_FALSE(vehicles::findVehicle(context, vehicles::LookupField::StockNumber, u"B200"_s))
        << "another company's vehicle";
    EXPECT_FALSE(vehicles::findVehicle(context, vehicles::LookupField::Vin, u"A100"_s));
}

// Status 1 and 0 rows count and status -1 (imported) does not; every lupdate is set to 'before'
// first, so the final count of 3 shows the lookups wrote nothing.
TEST_F(VehicleRecordsTest, CountsActiveStockNumbersWithoutChangingThem)
{
    fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 20000, {}, 1);
    fixture.addVehicle(u"B100"_s, u"Civic"_s, 0, 20000, {}, 0);
    fixture.addVehicle(u"IMP1"_s, u"Civic"_s, 0, 20000, {}, -1);
    context.db.execute(u"UPDATE Data SET lupdate = 'before'"_s);

    EXPECT_EQ(vehicles::activeStockCount(context, u"a100"_s), 1);
    EXPECT_EQ(vehicles::activeStockCount(context, u"B100"_s), 1);
    EXPECT_EQ(vehicles::activeStockCount(context, u"IMP1"_s), 0) << "imported rows do not count";
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE lupdate = 'before'"_s), 3);
}

// Any status is found, -1 included. The optional key excludes one row: excluding A100 itself gives
// nullopt, while excluding the imported row still finds A100.
TEST_F(VehicleRecordsTest, FindsTheVehicleHoldingAStockNumberWhateverItsStatus)
{
    const int imported = fixture.addVehicle(u"IMP1"_s, u"Civic"_s, 0, 20000, {}, -1);
    const int printed = fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 20000, {}, 1);
    context.CompID = 2;
    fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 20000);
    context.CompID = 1;

    EXPECT_EQ(vehicles::vehicleWithStockNumber(context, u"imp1"_s), imported);
    EXPECT_EQ(vehicles::vehicleWithStockNumber(context, u"A100"_s), printed);
    EXPECT_EQ(vehicles::vehicleWithStockNumber(context, u"A100"_s, printed), std::nullopt)
        << "the vehicle itself left out";
    EXPECT_EQ(vehicles::vehicleWithStockNumber(context, u"A100"_s, imported), printed);
    EXPECT_EQ(vehicles::vehicleWithStockNumber(context, u"B200"_s), std::nullopt)
        << "another company's vehicle";
}

// Input is stored (part number, band) pairs. A catalogue row added with last argument 0 still
// supplies its key and price, but the stored text "old-1" and band 40 win over the catalogue's. A
// part with no row, or one only in company 2's catalogue, gets amount 0.
TEST_F(VehicleRecordsTest, LinesOfItemsNoLongerInTheCatalogueKeepTheirBandAndPrice)
{
    const int deleted = fixture.addItem(u"OLD-1"_s, u"Old item"_s, 10.5, 30, {}, 0);
    context.CompID = 2;
    fixture.addItem(u"OTHER-1"_s, u"Other company's"_s, 99, 10);
    context.CompID = 1;

    const std::vector<vehicles::CatalogueItem> items = vehicles::storedLineItems(
        context, {{u"old-1"_s, 40}, {u"GONE-9"_s, 20}, {u"OTHER-1"_s, 10}});

    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, deleted);
    EXPECT_EQ(str(items[0].pn), "old-1") << "as stored";
    EXPECT_EQ(items[0].pos, 40) << "the stored band, not the catalogue's";
    EXPECT_DOUBLE_EQ(items[0].amount, 10.5);
    EXPECT_EQ(str(items[1].pn), "GONE-9");
    EXPECT_EQ(items[1].pos, 20);
    EXPECT_DOUBLE_EQ(items[1].amount, 0) << "no catalogue row at all";
    EXPECT_DOUBLE_EQ(items[2].amount, 0) << "another company's catalogue does not count";
}

// With no key the save inserts: stock number and VIN are stored upper-cased, the key column is
// CompID, a dash and the stock number as typed ("1-a100"), and the service agreement is trimmed.
// Total is 20000.25 + 495 + 45.5 = 20540.75 over 2 items; each line copies the typed "a100" and
// company 1.
TEST_F(VehicleRecordsTest, SavesANewVehicleWithItsTotalAndItemLines)
{
    context.logonUser = u"clerk"_s;
    const vehicles::VehicleEntry entry{u"a100"_s, u"1hgcm82633a004352"_s, u"Civic"_s, 1, 20000.25,
                                       u" Yes "_s};
    const int key = vehicles::saveVehicle(
        context, entry, {item(u"PFP-100"_s, 495, 10), item(u"WLK-20"_s, 45.5, 50)}, std::nullopt);

    EXPECT_EQ(str(column(key, u"stocknum"_s).toString()), "A100");
    EXPECT_EQ(str(column(key, u"key"_s).toString()), "1-a100");
    EXPECT_EQ(str(column(key, u"vin"_s).toString()), "1HGCM82633A004352");
    EXPECT_EQ(str(column(key, u"servagree"_s).toString()), "Yes");
    EXPECT_EQ(column(key, u"cartruck"_s).toInt(), 1);
    EXPECT_EQ(column(key, u"items"_s).toInt(), 2);
    EXPECT_DOUBLE_EQ(column(key, u"total"_s).toDouble(), 20540.75);
    EXPECT_EQ(column(key, u"status"_s).toInt(), 0);
    EXPECT_EQ(str(column(key, u"luser"_s).toString()), "clerk");
    EXPECT_FALSE(column(key, u"lupdate"_s).toString().isEmpty());
    EXPECT_EQ(lines(key), (QStringList{u"PFP-100/10/a100/1"_s, u"WLK-20/50/a100/1"_s}));
}

// The findVehicle on B200 moves the shared recordset off the target, so the update must go by the
// given key. The target drops from status 1 to 0 and gets only the new line; B200 and its line
// stay, and no Data row is added.
TEST_F(VehicleRecordsTest, UpdateWritesTheTargetRowAndReplacesOnlyItsLines)
{
    fixture.addItem(u"PFP-100"_s, u"Paint"_s, 495, 10);
    fixture.addItem(u"WLK-20"_s, u"Locks"_s, 45, 50);
    const int target = fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 20000, {u"PFP-100"_s}, 1);
    const int other = fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 21000, {u"PFP-100"_s});
    // Another window left the shared set elsewhere.
    vehicles::findVehicle(context, vehicles::LookupField::StockNumber, u"B200"_s);

    const vehicles::VehicleEntry entry{u"A101"_s, QString(), u"Civic"_s, 0, 19000, QString()};
    EXPECT_EQ(vehicles::saveVehicle(context, entry, {item(u"WLK-20"_s, 45, 50)}, target), target);

    EXPECT_EQ(str(column(target, u"stocknum"_s).toString()), "A101");
    EXPECT_EQ(column(target, u"status"_s).toInt(), 0) << "a printed vehicle is offered again";
    EXPECT_EQ(lines(target), QStringList{u"WLK-20/50/A101/1"_s});
    EXPECT_EQ(str(column(other, u"stocknum"_s).toString()), "B200");
    EXPECT_EQ(lines(other), QStringList{u"PFP-100/10/B200/1"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
}

// A100 is held by an imported row, so inserting "a100" or renaming B200 to it throws
// StockNumberTaken and leaves both rows and an empty Details table. Saving into the holder itself
// passes because the holder is left out of the check.
TEST_F(VehicleRecordsTest, TheDatabaseRefusesASecondVehicleOfAStockNumber)
{
    const int held = fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 20000, {}, -1);
    const int renamed = fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 21000);
    const vehicles::VehicleEntry entry{u"a100"_s, QString(), u"F150"_s, 1, 1, QString()};

    EXPECT_THROW(vehicles::saveVehicle(context, entry, {item(u"X"_s, 1, 10)}, std::nullopt),
                 vehicles::StockNumberTaken);
    EXPECT_THROW(vehicles::saveVehicle(context, entry, {}, renamed), vehicles::StockNumberTaken);

    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
    EXPECT_EQ(str(column(held, u"model"_s).toString()), "Civic");
    EXPECT_EQ(str(column(renamed, u"stocknum"_s).toString()), "B200");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Details"_s), 0);
    // Written into the vehicle that holds the stock number, it saves.
    EXPECT_EQ(vehicles::saveVehicle(context, entry, {}, held), held);
}

// A key with no row throws VehicleRowMissing. With Details renamed every line write fails; both
// the update and the insert must throw and roll back, leaving one Data row with status 1 and msrp
// 20000.
TEST_F(VehicleRecordsTest, AFailedSaveWritesNothing)
{
    const int target = fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 20000, {}, 1);
    const vehicles::VehicleEntry entry{u"A100"_s, QString(), u"Civic"_s, 0, 1, QString()};

    EXPECT_THROW(vehicles::saveVehicle(context, entry, {}, target + 1),
                 vehicles::VehicleRowMissing);

    // The item lines cannot be written: the vehicle row must not stay behind.
    context.db.execute(u"ALTER TABLE Details RENAME TO DetailsGone"_s);
    EXPECT_THROW(vehicles::saveVehicle(context, entry, {item(u"X"_s, 1, 10)}, target),
                 core::PlacardError);
    EXPECT_THROW(vehicles::saveVehicle(context, entry, {item(u"X"_s, 1, 10)}, std::nullopt),
                 core::PlacardError);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    EXPECT_EQ(column(target, u"status"_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(column(target, u"msrp"_s).toDouble(), 20000);
}

// Returns the number of vehicles removed: 1 the first time, 0 once gone, and 0 for company 2's
// A100 even though its key is valid. Only the deleted vehicle's lines go; kept keeps its one line.
TEST_F(VehicleRecordsTest, DeletesTheVehicleByItsKeyWithItsLines)
{
    fixture.addItem(u"PFP-100"_s, u"Paint"_s, 495, 10);
    const int gone = fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 1, {u"PFP-100"_s});
    const int kept = fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1, {u"PFP-100"_s});
    context.CompID = 2;
    const int otherCompany = fixture.addVehicle(u"A100"_s, u"Civic"_s, 0, 1);
    context.CompID = 1;

    EXPECT_EQ(vehicles::deleteVehicle(context, gone), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey = ?"_s, {gone}), 0);
    EXPECT_TRUE(lines(gone).isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey IN (?, ?)"_s, {kept, otherCompany}), 2);
    EXPECT_EQ(lines(kept).size(), 1);
    EXPECT_EQ(vehicles::deleteVehicle(context, gone), 0) << "gone already";
    EXPECT_EQ(vehicles::deleteVehicle(context, otherCompany), 0) << "another company's vehicle";
}

} // namespace
