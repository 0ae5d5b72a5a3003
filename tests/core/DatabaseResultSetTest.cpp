// Result sets: edits written back by key, and saves refused when another
// connection changed the same columns meanwhile.

#include "DatabaseFixture.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using namespace database_testing;

TEST_F(DatabaseTest, ResultSetEditsWriteBackByKey)
{
    const int first = addVehicle(u"S1"_s);
    addVehicle(u"S2"_s);
    core::ResultSet rs(context.db);
    // Passing a table name gives an editable set. With no table name the set is read-only, as
    // ReadOnlySetRefusesEdits shows.
    rs.open(u"SELECT * FROM Data WHERE compid = ? ORDER BY stocknum"_s, {1}, u"Data"_s);
    ASSERT_EQ(rs.recordCount(), 2);
    // After opening on two rows the set stands on the first row, so it is at neither end.
    EXPECT_TRUE(rs.bof() == false && rs.eof() == false);
    EXPECT_EQ(rs.value(u"pkey"_s).toInt(), first);
    rs.setValue(u"status"_s, 1);
    rs.update();
    rs.moveNext();
    // Column names match without regard to case. The edit is dropped by cancelUpdate, so only the
    // first row ends with status 1.
    rs.setValue(u"Status"_s, 1);
    rs.cancelUpdate();
    EXPECT_TRUE(rs.isNull(u"vin"_s));
    EXPECT_EQ(rs.value(u"status"_s).toInt(), 0);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE status = 1"_s), 1);
    // Past the last row any column read throws, as does a read of an unknown column.
    EXPECT_THROW(rs.value(u"stocknum"_s), core::PlacardError);
    EXPECT_THROW(rs.value(u"nosuchcolumn"_s), core::PlacardError);
}

TEST_F(DatabaseTest, CloseResultSetDiscardsAPendingNewRow)
{
    core::ResultSet rs(context.db);
    rs.openTable(u"Models"_s);
    rs.addNew();
    rs.setValue(u"model"_s, u"Pending"_s);
    core::CloseResultSet(rs);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Models"_s), 0);

    core::ResultSet never(context.db);
    // Closing a set that was never opened does not throw.
    EXPECT_NO_THROW(core::CloseResultSet(never));
}

TEST_F(DatabaseTest, MovingOffAnEditedRowWritesIt)
{
    addVehicle(u"S1"_s);
    addVehicle(u"S2"_s);
    core::ResultSet rs(context.db);
    rs.open(u"SELECT * FROM Data ORDER BY stocknum"_s, {}, u"Data"_s);
    rs.setValue(u"model"_s, u"Edited"_s);
    // Moving to the next row writes the pending edit. Closing the set, below, drops the pending
    // edit.
    rs.moveNext();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE model = 'Edited'"_s), 1);
    rs.setValue(u"model"_s, u"Dropped"_s);
    core::CloseResultSet(rs);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE model = 'Dropped'"_s), 0);
}

// Two workstations read the same vehicle and both save it: the earlier save
// stays, the later one is refused and writes nothing.
TEST_F(DatabaseTest, TheLaterOfTwoSavesOfOneRowIsRefused)
{
    const int key = addVehicle(u"S1"_s);
    // A second connection on the same file, opened from the same home, stands in for the other
    // workstation.
    core::Database otherDb;
    home.openDatabase(otherDb);
    core::ResultSet mine(context.db);
    core::ResultSet theirs(otherDb);
    // Both sets read the row before either one saves.
    for (core::ResultSet* set : {&mine, &theirs})
        set->open(u"SELECT * FROM Data WHERE pkey = ?"_s, {key}, u"Data"_s);

    theirs.setValue(u"model"_s, u"Theirs"_s);
    theirs.setValue(u"msrp"_s, 21037.01);
    theirs.update();

    mine.setValue(u"model"_s, u"Mine"_s);
    mine.setValue(u"msrp"_s, 19999.0);
    try {
        mine.update();
        FAIL() << "the second save was written";
    } catch (const core::WriteConflict& e) {
        // The conflict reports its fixed number, the table and the key of the refused row.
        EXPECT_EQ(e.number(), core::writeConflictNumber);
        EXPECT_EQ(e.table().toStdString(), "Data");
        EXPECT_EQ(e.key().toInt(), key);
        EXPECT_TRUE(e.description().contains(u"Data"_s)) << e.description().toStdString();
    }
    EXPECT_TRUE(mine.editPending()) << "the refused edit is kept for the caller";
    EXPECT_EQ(mine.value(u"model"_s).toString().toStdString(), "Mine");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey = ? AND model = 'Theirs' AND "
                    "msrp = 21037.01"_s,
                    {key}),
              1);

    // Dropping the edit leaves the set as it was read: a second try is refused too.
    mine.cancelUpdate();
    // The model read by the set was null, since addVehicle sets no model. That read value, not the
    // other save, stays as the basis for the check.
    EXPECT_TRUE(mine.isNull(u"model"_s));
    mine.setValue(u"model"_s, u"Mine again"_s);
    EXPECT_THROW(mine.update(), core::WriteConflict);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE model = 'Theirs'"_s), 1);
}

// Only the columns an edit changes are checked, each against the value the set
// read, whatever another connection did to the row meanwhile.
TEST_F(DatabaseTest, AnEditIsRefusedOnlyWhenItsOwnColumnsChangedElsewhere)
{
    // Each case names what the other connection does to the row after the set has read it, the one
    // column the edit then changes, and whether the save must be refused.
    struct Case {
        const char* name;
        QString elsewhere; // run by the other connection on the row, ? its key
        QVariantList elsewhereValues;
        QString column; // the column the edit changes
        QVariant value;
        bool refused;
    };
    const QString setRow = u"UPDATE Data SET %1 WHERE pkey = ?"_s;
    // The expectations show how the check compares values. Text ignores case ('Civic' against
    // 'CIVIC' passes). A deleted row or a column set to null is refused. A double is compared
    // exactly: nextafter moves 0.1 + 0.2 up by one unit in the last place, and that alone is
    // refused.
    const Case cases[] = {
        {"nothing changed elsewhere", {}, {}, u"model"_s, u"Mine"_s, false},
        {"same column changed", setRow.arg(u"model = 'Theirs'"_s), {}, u"model"_s, u"Mine"_s, true},
        {"another column changed",
         setRow.arg(u"vin = 'THEIRS'"_s),
         {},
         u"model"_s,
         u"Mine"_s,
         false},
        {"only the letter case changed",
         setRow.arg(u"model = 'CIVIC'"_s),
         {},
         u"model"_s,
         u"Mine"_s,
         false},
        {"row deleted", u"DELETE FROM Data WHERE pkey = ?"_s, {}, u"model"_s, u"Mine"_s, true},
        {"column set to null", setRow.arg(u"model = NULL"_s), {}, u"model"_s, u"Mine"_s, true},
        {"null when read, still null",
         setRow.arg(u"model = 'Theirs'"_s),
         {},
         u"vin"_s,
         u"MINE"_s,
         false},
        {"null when read, filled", setRow.arg(u"vin = 'THEIRS'"_s), {}, u"vin"_s, u"MINE"_s, true},
        {"amount changed by a cent", setRow.arg(u"msrp = ?"_s), {21037.02}, u"msrp"_s, 1.0, true},
        {"amount rewritten unchanged",
         setRow.arg(u"msrp = ?"_s),
         {21037.01},
         u"msrp"_s,
         1.0,
         false},
        {"float changed in its last digit",
         setRow.arg(u"total = ?"_s),
         {std::nextafter(0.1 + 0.2, 1.0)},
         u"total"_s,
         1.0,
         true},
        {"float read and checked as stored", {}, {}, u"total"_s, 1.0, false},
    };
    core::Database otherDb;
    home.openDatabase(otherDb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int key = addVehicle(QString::fromLatin1(c.name));
        // Every case row starts from model 'Civic', msrp 21037.01 and total 0.1 + 0.2, so the
        // changes made elsewhere are measured from known values.
        context.db.execute(u"UPDATE Data SET model = 'Civic', msrp = ?, total = ? WHERE pkey = ?"_s,
                           {21037.01, 0.1 + 0.2, key});
        core::ResultSet mine(context.db);
        mine.open(u"SELECT * FROM Data WHERE pkey = ?"_s, {key}, u"Data"_s);
        if (!c.elsewhere.isEmpty())
            otherDb.execute(c.elsewhere, QVariantList(c.elsewhereValues) << key);
        // This snapshot, taken before the edit, lets a refused save be checked to have written
        // nothing.
        const QString before = rowText(key);

        mine.setValue(c.column, c.value);
        if (c.refused) {
            EXPECT_THROW(mine.update(), core::WriteConflict);
            EXPECT_EQ(rowText(key), before) << "nothing written";
        } else {
            EXPECT_NO_THROW(mine.update());
            // A save that passes is confirmed by finding the row with the new value in the edited
            // column.
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey = ? AND %1 = ?"_s.arg(c.column),
                            {key, c.value}),
                      1);
        }
    }
}

// A value the database stores otherwise than it was sent (an amount with more
// decimals than the money column keeps, a number sent as text) must not make
// the next edit of the same row through the same set look like a change elsewhere.
TEST_F(DatabaseTest, EditsThroughOneSetAreCheckedAgainstWhatWasStored)
{
    core::ResultSet rs(context.db);
    rs.open(u"SELECT * FROM Data WHERE pkey = 0"_s, {}, u"Data"_s);
    rs.addNew();
    rs.setValue(u"stocknum"_s, u"S1"_s);
    // The new row gets an amount with five decimals, a count given as the text "3" and a null vin.
    rs.setValue(u"msrp"_s, 1.23456);
    rs.setValue(u"items"_s, u"3"_s);
    rs.setValue(u"vin"_s, QString());
    rs.update();
    const int key = rs.value(u"pkey"_s).toInt();
    EXPECT_EQ(rs.value(u"items"_s).toInt(), 3);

    // Each pass changes msrp, raises items by one and writes vin back as read. After three passes
    // items goes from 3 to 6 and msrp ends at 4, which the count below checks.
    for (const QVariant& amount : {QVariant(2.34567), QVariant(u"3.5"_s), QVariant(4.0)}) {
        SCOPED_TRACE(amount.toString().toStdString());
        rs.setValue(u"msrp"_s, amount);
        rs.setValue(u"items"_s, rs.value(u"items"_s).toInt() + 1);
        rs.setValue(u"vin"_s, rs.value(u"vin"_s));
        EXPECT_NO_THROW(rs.update());
    }
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM Data WHERE pkey = ? AND msrp = 4 AND items = 6"_s, {key}), 1);
}

TEST_F(DatabaseTest, ASetStandsOnTheRowItHoldsUnedited)
{
    const int first = addVehicle(u"S1"_s);
    const int second = addVehicle(u"S2"_s);
    core::ResultSet rs(context.db);
    // standsOn is false until the set is opened.
    EXPECT_FALSE(rs.standsOn(u"Data"_s, first)) << "not open";
    rs.open(u"SELECT * FROM Data ORDER BY stocknum"_s, {}, u"Data"_s);
    // The table name matches without regard to case, and the key matches whether it is given as an
    // int or a qlonglong.
    EXPECT_TRUE(rs.standsOn(u"data"_s, first));
    EXPECT_TRUE(rs.standsOn(u"Data"_s, qlonglong(first)));
    EXPECT_FALSE(rs.standsOn(u"Data"_s, second));
    EXPECT_FALSE(rs.standsOn(u"Items"_s, first));
    // A null key never matches.
    EXPECT_FALSE(rs.standsOn(u"Data"_s, QVariant()));
    rs.setValue(u"model"_s, u"Pending"_s);
    EXPECT_FALSE(rs.standsOn(u"Data"_s, first)) << "an edit is pending";
    rs.cancelUpdate();
    rs.moveLast();
    EXPECT_TRUE(rs.standsOn(u"Data"_s, second));
    rs.moveNext();
    // standsOn is also false once the set has moved past its last row.
    EXPECT_FALSE(rs.standsOn(u"Data"_s, second)) << "past the last row";

    core::ResultSet readOnly(context.db);
    // Opened with no table name, the set is read-only, so it stands on no row even when it holds
    // it.
    readOnly.open(u"SELECT * FROM Data ORDER BY stocknum"_s);
    EXPECT_FALSE(readOnly.standsOn(u"Data"_s, first));
}

TEST_F(DatabaseTest, ReadOnlySetRefusesEdits)
{
    addVehicle(u"S1"_s);
    core::ResultSet rs(context.db);
    rs.open(u"SELECT * FROM Data"_s);
    // Any edit on a read-only set throws PlacardError.
    EXPECT_THROW(rs.setValue(u"status"_s, 1), core::PlacardError);
}

} // namespace
