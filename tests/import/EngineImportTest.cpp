// Copying staged vehicles into data on real SQLite files: what is added,
// what is kept, and an import cut short.
#include "import/Engine.h"

#include "EngineImportFixture.h"
#include "core/Database.h"
#include "import/ReportImportFeedback.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace importing;
using testing_support::ScriptedPrompter;
using testing_support::str;

namespace {

using namespace engine_testing;

using testing_support::PrintTo;

// The vehicles the fixture report gives for company 1: all zeros names no vehicle.
// The model year comes from a valid VIN; the others' check digits are wrong.
const Rows fixtureVehicles = {
    {1, -1, u"1-12345"_s, u"12345"_s, 0, u"CAMRY LE SEDAN"_s, u"4T1B11HK5RU123456"_s, 28455.0,
     u"2024"_s},
    {1, -1, u"1-12346"_s, u"12346"_s, 1, u"TACOMA SR5 DBL CAB"_s, u"3TMCZ5AN1RM123457"_s, 41210.5,
     QVariant()},
    {1, -1, u"1-12347"_s, u"12347"_s, 1, u"RAV4 XLE AWD"_s, u"2T3P1RFV8SW123458"_s, QVariant(),
     QVariant()},
    {1, -1, u"1-12348"_s, u"12348"_s, 0, u"PRIUS LE"_s, u"JTDACAAU0R3123450"_s, 32000.0,
     QVariant()},
};

// Ordering by pkey gives insertion order, which is the order ImportData added the vehicles.
const QString vehicleQuery = u"SELECT compid, status, [key], stocknum, cartruck, model, vin, "
                             u"msrp, yr FROM data ORDER BY pkey"_s;

// Five staging rows give four vehicles: 012345 becomes stock 12345 with key "1-12345", and 000000
// is dropped. C maps to cartruck 0 and T to 1, every status is -1, and an empty-fielded row still
// imports.
TEST_F(EngineImport, FixtureReportGivesTheExpectedStagingRowsAndVehicles)
{
    const Definition definition = fixtureDefinition();
    EXPECT_EQ(ReadReport(definition, reports + u"/engine.txt"_s), 5);
    expectRows(rows(stagingQuery), fixtureStaging);
    EXPECT_EQ(columnTypes(u"Input"_s),
              (QStringList{u"stocknum VARCHAR(6)"_s, u"yr INTEGER"_s, u"model VARCHAR(20)"_s,
                           u"vin VARCHAR(17)"_s, u"MSRP CURRENCY"_s, u"received DATETIME"_s,
                           u"cartruck VARCHAR(1)"_s, u"color VARCHAR(20)"_s, u"buyer VARCHAR(20)"_s,
                           u"CompID INTEGER"_s}));

    // The second argument is the company the vehicles are filed under, and the result is the
    // number of vehicles added.
    EXPECT_EQ(ImportData(definition, 1), 4);
    expectRows(rows(vehicleQuery), fixtureVehicles);
    // A clean import shows no dialog at all.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(EngineImport, SecondRunAddsNothing)
{
    // The database is shared across both passes, so the append pass starts with the four vehicles
    // already present and its first ImportData also adds none.
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "append");
        // Trace: the overwrite pass reads twice but ends with 5 staging rows. The append pass then
        // adds 5 on each of its two reads, giving 15.
        Definition definition = fixtureDefinition();
        definition.overwrite = overwrite;
        ReadReport(definition, reports + u"/engine.txt"_s);
        ImportData(definition, 1);
        EXPECT_EQ(ReadReport(definition, reports + u"/engine.txt"_s), 5);
        EXPECT_EQ(ImportData(definition, 1), 0);
        expectRows(rows(vehicleQuery), fixtureVehicles);
    }
    // Overwrite empties the staging table first; append keeps the earlier runs.
    EXPECT_EQ(count(u"Input"_s), 5 + 5 + 5);
}

TEST_F(EngineImport, PresentVehiclesKeepTheirColumnsAndOtherCompaniesDoNotCount)
{
    // Company 1's 12346 is already present with different columns; the import must leave it as it
    // is.
    db.execute(u"INSERT INTO data (compid, status, [key], stocknum, cartruck, model, msrp) "
               u"VALUES (1, 1, '1-12346', '12346', 0, 'OLD MODEL', 99)"_s);
    // Company 2's 12345 has the same stock number but must not stop company 1's 12345 from being
    // added.
    db.execute(u"INSERT INTO data (compid, status, [key], stocknum, model) "
               u"VALUES (2, 0, '2-12345', '12345', 'OTHER DEALER')"_s);
    const Definition definition = fixtureDefinition();
    ReadReport(definition, reports + u"/engine.txt"_s);
    // Only 12345, 12347 and 12348 are new for company 1, so 3 are added and the table ends with
    // the 2 seeded rows plus 3.
    EXPECT_EQ(ImportData(definition, 1), 3);
    expectRows(rows(u"SELECT status, cartruck, model, msrp FROM data WHERE compid = 1 AND "
                    u"stocknum = '12346'"_s),
               {{1, 0, u"OLD MODEL"_s, 99.0}});
    EXPECT_EQ(rows(u"SELECT 1 FROM data WHERE compid = 1 AND stocknum = '12345'"_s).size(), 1u);
    EXPECT_EQ(count(u"data"_s), 5);
}

TEST_F(EngineImport, StagedStockNumbersAndCarTruckCodes)
{
    // The staging table is made by hand here, so ImportData reads it as it stands; CompID 9 is
    // staged but the company argument 3 is what gets stored.
    db.execute(u"CREATE TABLE Input (stocknum VARCHAR(10), cartruck VARCHAR(1), model "
               u"VARCHAR(20), vin VARCHAR(17), MSRP CURRENCY, CompID INTEGER)"_s);
    const struct {
        QVariant stocknum;
        QVariant cartruck;
    } staged[] = {
        {u"000123"_s, u"C"_s}, {u"123"_s, u"T"_s},   // the same vehicle: second skipped
        {u"0000"_s, u"C"_s},   {QVariant(), u"T"_s}, // no stock number: skipped
        {u"A7"_s, QVariant()}, {u"A8"_s, u"X"_s},    {u"0A9"_s, u"c"_s},
    };
    // Leading zeros are stripped: 000123 and 123 are one vehicle, 0000 leaves nothing, and 0A9
    // becomes A9. C and a null code give cartruck 0, while T, X and lowercase c give 1.
    for (const auto& s : staged)
        db.execute(u"INSERT INTO Input (stocknum, cartruck, model, vin, MSRP, CompID) "
                   u"VALUES (?, ?, 'M', NULL, 10.5, 9)"_s,
                   {s.stocknum, s.cartruck});
    // An empty field list is enough because ImportData reads only the staging table, and 4 of the
    // 7 staged rows become vehicles.
    EXPECT_EQ(ImportData(smallDefinition({}), 3), 4);
    expectRows(
        rows(u"SELECT compid, stocknum, [key], cartruck, vin, msrp FROM data ORDER BY pkey"_s),
        {{3, u"123"_s, u"3-123"_s, 0, QVariant(), 10.5},
         {3, u"A7"_s, u"3-A7"_s, 0, QVariant(), 10.5},
         {3, u"A8"_s, u"3-A8"_s, 1, QVariant(), 10.5},
         {3, u"A9"_s, u"3-A9"_s, 1, QVariant(), 10.5}});
}

TEST_F(EngineImport, InterruptedImportKeepsWholeVehiclesAndTheNextRunAddsTheRest)
{
    const Definition definition = fixtureDefinition();
    ReadReport(definition, reports + u"/engine.txt"_s);
    // The trigger makes the third vehicle's insert fail, as a full disk would, after 12345 and
    // 12346 went in.
    db.execute(u"CREATE TRIGGER fail BEFORE INSERT ON data WHEN NEW.stocknum = '12347' "
               u"BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    // The answer is queued before the call because the error dialog is shown during ImportData.
    prompts.answer(ui::Answer::Ok);
    EXPECT_EQ(ImportData(definition, 1), 2);
    EXPECT_EQ(prompts.texts(), QStringList{u"Error In ImportData"_s});
    ASSERT_FALSE(home.errorLogLines().isEmpty());
    EXPECT_TRUE(home.errorLogLines().last().contains(u"Error In ImportData"_s));
    EXPECT_TRUE(home.errorLogLines().last().contains(u"disk full"_s));
    EXPECT_EQ(count(u"data"_s), 2);

    db.execute(u"DROP TRIGGER fail"_s);
    // With the trigger gone, the rerun skips the two present vehicles and adds 12347 and 12348,
    // giving the same table as an uninterrupted import.
    EXPECT_EQ(ImportData(definition, 1), 2);
    expectRows(rows(vehicleQuery), fixtureVehicles);
}

TEST_F(EngineImport, ImportDataReportsAMissingTable)
{
    // First pass: no staging table. Second pass: staging is recreated with one row, so the import
    // gets as far as the missing data table. Both return 0 with the error dialog.
    for (const QString& drop : {u"DROP TABLE IF EXISTS Input"_s, u"DROP TABLE data"_s}) {
        SCOPED_TRACE(str(drop));
        if (drop.contains(u"data"_s)) {
            db.execute(u"CREATE TABLE Input (stocknum VARCHAR(10))"_s);
            db.execute(u"INSERT INTO Input VALUES ('5')"_s);
        }
        db.execute(drop);
        prompts.answer(ui::Answer::Ok);
        EXPECT_EQ(ImportData(fixtureDefinition(), 1), 0);
        EXPECT_EQ(prompts.texts().last(), u"Error In ImportData"_s);
    }
}

// The staging table may hold what the vehicle table cannot: text wider than
// its columns, control characters, amounts no sticker prints.
TEST_F(EngineImport, StagedValuesAreFittedToTheVehicleTable)
{
    db.execute(u"CREATE TABLE Input (stocknum VARCHAR(80), cartruck VARCHAR(1), model "
               u"VARCHAR(80), vin VARCHAR(80), MSRP CURRENCY, CompID INTEGER)"_s);
    // 51 characters, one over the 50 the import accepts for a stock number.
    const QString longStock = QString(51, u'S');
    const struct {
        QString stocknum;
        QVariant model;
        QVariant vin;
        QVariant msrp;
    } staged[] = {
        {u"A1"_s, QString(60, u'M'), u"V\u0001IN\u0000X"_s, 100.0},
        {longStock, u"M"_s, u"V"_s, 100.0},
        {u"A3"_s, u"M"_s, u"V"_s, 1e300},
        {u"A4"_s, u"M"_s, u"V"_s, -5e12},
    };
    // Rows A1 to A4 exercise a too-long model, a too-long stock number, and two amounts outside
    // the sticker range.
    for (const auto& s : staged)
        db.execute(u"INSERT INTO Input (stocknum, model, vin, MSRP) VALUES (?, ?, ?, ?)"_s,
                   {s.stocknum, s.model, s.vin, s.msrp});
    // The 51-character stock number is refused and logged, so 3 of 4 rows are added. The model is
    // cut to 50, the NUL and the 0x01 in the VIN become spaces, and 1e300 and -5e12 are stored as
    // null with two notes.
    EXPECT_EQ(ImportData(smallDefinition({}), 1), 3);
    expectRows(rows(u"SELECT stocknum, model, vin, msrp FROM data ORDER BY pkey"_s),
               {{u"A1"_s, QString(50, u'M'), u"V IN X"_s, 100.0},
                {u"A3"_s, u"M"_s, u"V"_s, QVariant()},
                {u"A4"_s, u"M"_s, u"V"_s, QVariant()}});
    const QStringList log = home.errorLogLines();
    EXPECT_EQ(log.filter(u"ImportData: the model of A1 was cut to 50 characters"_s).size(), 1);
    EXPECT_EQ(log.filter(u"is longer than 50 characters; not imported"_s).size(), 1);
    EXPECT_EQ(log.filter(u"beyond what a sticker prints"_s).size(), 2);
}

// Another workstation adds a vehicle while a long import runs: a batch that
// begins after it looks again, also when many rows before were skipped as
// present, so the vehicle is not added a second time.
TEST_F(EngineImport, AVehicleAddedElsewhereBetweenBatchesIsNotAddedTwice)
{
    db.execute(u"CREATE TABLE Input (stocknum VARCHAR(10), cartruck VARCHAR(1), model "
               u"VARCHAR(20), vin VARCHAR(17), MSRP CURRENCY, CompID INTEGER)"_s);
    // Stock numbers S0001 to S0700; the first 300 are already in data, so more than one 200-row
    // batch is skipped before anything new is found.
    for (int i = 1; i <= 700; ++i) {
        const QString stock = u"S%1"_s.arg(i, 4, 10, QChar(u'0'));
        db.execute(u"INSERT INTO Input (stocknum, model) VALUES (?, 'CAMRY')"_s, {stock});
        // More than a batch of rows names vehicles the company has.
        if (i <= 300)
            db.execute(u"INSERT INTO data (compid, status, [key], stocknum) VALUES (1, 0, ?, ?)"_s,
                       {u"1-"_s + stock, stock});
    }
    // Batches hold 200 rows; after the second one, the file is free.
    struct OtherWorkstation final : importing::ImportFeedback {
        core::Database* db = nullptr;
        bool done = false;
        void stagingRowRead(int rows, int) override
        {
            // The hook fires once, when the read count reaches 400, which begins the third batch.
            if (rows != 400)
                return;
            // Lowercase s0650 still matches staged S0650, because the duplicate check ignores
            // case, as the final COLLATE NOCASE query also demands.
            db->execute(u"INSERT INTO data (compid, status, [key], stocknum) "
                        u"VALUES (1, 0, '1-s0650', 's0650')"_s);
            done = true;
        }
    } other;
    other.db = &db;
    // Of 400 new vehicles, S0650 was added elsewhere, so 399 are added and data holds 300 + 1 +
    // 399 = 700.
    EXPECT_EQ(ImportData(smallDefinition({}), 1, &other), 399);
    ASSERT_TRUE(other.done);
    EXPECT_EQ(count(u"data"_s), 700);
    EXPECT_TRUE(rows(u"SELECT stocknum FROM data GROUP BY compid, stocknum COLLATE NOCASE "
                     u"HAVING COUNT(*) > 1"_s)
                    .empty());
}

TEST_F(EngineImport, ManyVehiclesCrossBatchBoundaries)
{
    // The header lines do not start with "NEW", so they are no records.
    QStringList lines{u"DATE PRINTED=03/05/2409:15:32"_s, u"NOTE=*PLACAR"_s};
    for (int i = 1; i <= 450; ++i)
        lines << u"NEW %1 MODEL%2"_s.arg(i, 6, 10, QChar(u'0')).arg(i % 7);
    const Definition definition =
        smallDefinition({u"1,5,6,stocknum,String"_s, u"1,12,6,model,String"_s});
    EXPECT_EQ(ReadReport(definition, writeReport(lines)), 450);
    // 450 rows cross the 200-row batch boundary twice, and every one is added.
    EXPECT_EQ(ImportData(definition, 1), 450);
    EXPECT_EQ(count(u"data"_s), 450);
    expectRows(rows(u"SELECT stocknum, model FROM data WHERE stocknum = '450'"_s),
               {{u"450"_s, u"MODEL2"_s}});
}

} // namespace
