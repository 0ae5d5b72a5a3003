#include "FoldedStockNumbers.h"

#include "core/AppContext.h"
#include "core/Layout.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/TempHome.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

void recordVersion(core::Database& db, int version)
{
    if (db.dialect().engine == core::Engine::Sqlite) {
        db.execute(u"PRAGMA user_version = %1"_s.arg(version));
    } else {
        db.execute(u"DELETE FROM SchemaVersion"_s);
        db.execute(u"INSERT INTO SchemaVersion (version) VALUES (?)"_s, {version});
    }
}

// A database as the fifth version of the program left it: layouts of the
// text elements alone, companies without the code switches.
void makeVersion5(core::Database& db)
{
    for (const QString& table : {u"PrintInfo"_s, u"DefPrintInfo"_s})
        db.execute(u"DELETE FROM %1 WHERE seq >= %2"_s.arg(table).arg(core::textElementCount));
    for (const QString& column : {u"t23"_s, u"t24"_s, u"qrtext"_s})
        db.execute(u"ALTER TABLE Companies DROP COLUMN %1"_s.arg(column));
    recordVersion(db, 5);
}

// A database as the fourth version of the program left it: no print history.
void makeVersion4(core::Database& db)
{
    makeVersion5(db);
    db.execute(u"DROP TABLE PrintHistory"_s);
    recordVersion(db, 4);
}

// A database as the third version of the program left it: rows without a
// version.
void makeVersion3(core::Database& db)
{
    makeVersion4(db);
    for (const QString& table : {u"Data"_s, u"Items"_s, u"Companies"_s})
        db.execute(u"ALTER TABLE %1 DROP COLUMN rowversion"_s.arg(table));
    recordVersion(db, 3);
}

// A database as the second version of the program left it: no record of
// print runs either.
void makeVersion2(core::Database& db)
{
    makeVersion3(db);
    db.execute(u"DROP TABLE PrintRuns"_s);
    recordVersion(db, 2);
}

// A database as the first version of the program left it: stocks without
// their count across, stock numbers the database does not keep unique, rows
// without a version.
void makeVersion1(core::Database& db)
{
    makeVersion2(db);
    db.execute(u"DROP INDEX DataStockOnce"_s);
    db.execute(u"ALTER TABLE LabelInfo DROP COLUMN across"_s);
    recordVersion(db, 1);
}

// Opens the database the home's settings name, as the program does.
bool openAsSet(core::AppContext& context)
{
    context.DataType = qint16(core::setting(u"DataType"_s).toInt());
    return core::OpenDatabase(context) == 0;
}

class SchemaUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openAsSet(context));
        makeVersion1(context.db);
    }

    void reopen()
    {
        context.db.close();
        ASSERT_EQ(core::OpenDatabase(context), 0);
    }

    void addVehicle(const QString& stock)
    {
        context.db.execute(u"INSERT INTO Data (compid, stocknum, status) VALUES (1, ?, 0)"_s,
                           {stock});
    }

    int value(const QString& sql)
    {
        QSqlQuery& q = context.db.query(sql);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    TempHome home;
    core::AppContext context;
};

TEST_F(SchemaUpgrade, InstalledStocksLearnHowManyGoAcross)
{
    reopen();
    EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
    EXPECT_EQ(value(u"SELECT across FROM LabelInfo WHERE LabelID = 1"_s), 2);
    EXPECT_EQ(value(u"SELECT across FROM LabelInfo WHERE LabelID = 2"_s), 3);
    EXPECT_EQ(value(u"SELECT across FROM LabelInfo WHERE LabelID = 3"_s), 2);
    // A second start finds nothing left to do.
    reopen();
    EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
}

TEST_F(SchemaUpgrade, DatabaseRefusesASecondVehicleWithOneStockNumber)
{
    addVehicle(u"A100"_s);
    reopen();
    EXPECT_THROW(addVehicle(u"A100"_s), core::DbError);
    // Letters compare without regard to case, as every stock number look-up does.
    EXPECT_THROW(addVehicle(u"a100"_s), core::DbError);
    addVehicle(u"A101"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM Data"_s), 2);
}

TEST_F(SchemaUpgrade, StockNumbersSharedBeforeTheUpgradeAreLoggedAndKept)
{
    addVehicle(u"A100"_s);
    addVehicle(u"A100"_s);
    reopen();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM Data"_s), 2);
    ASSERT_FALSE(home.errorLogLines().isEmpty());
    EXPECT_TRUE(home.errorLogLines().last().contains(u"Duplicate stock numbers"_s));
    EXPECT_TRUE(home.errorLogLines().last().contains(u"1-A100"_s));

    // Once the dealer resolves them, the next start makes the database refuse them.
    context.db.execute(
        u"UPDATE Data SET stocknum = 'A100B' WHERE pkey = (SELECT MAX(pkey) FROM Data)"_s);
    reopen();
    EXPECT_THROW(addVehicle(u"A100"_s), core::DbError);
}

// Both earlier versions gain the record of print runs as a new database has
// it: one record per run id.
TEST(PrintRunsUpgrade, EarlierVersionsGainTheRecordOfPrintRuns)
{
    for (const auto& make : {makeVersion1, makeVersion2}) {
        TempHome home;
        core::AppContext context;
        ASSERT_TRUE(openAsSet(context));
        make(context.db);
        ASSERT_FALSE(context.db.hasTable(u"PrintRuns"_s));
        context.db.close();
        ASSERT_EQ(core::OpenDatabase(context), 0);
        EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
        const QString record = u"INSERT INTO PrintRuns (runid, filename, printed, luser, lupdate) "
                               "VALUES ('r1', 'placards-1.pdf', 2, 'clerk', '1/1/2026 9:00:00')"_s;
        EXPECT_EQ(context.db.execute(record), 1);
        EXPECT_THROW(context.db.execute(record), core::DbError) << "one record per run id";
    }
}

// Every earlier version gains the print history as a new database has it,
// and the stale-sticker check's look-up of a vehicle's latest row works on it.
TEST(PrintHistoryUpgrade, EarlierVersionsGainThePrintHistory)
{
    for (const auto& make : {makeVersion1, makeVersion3, makeVersion4}) {
        TempHome home;
        core::AppContext context;
        ASSERT_TRUE(openAsSet(context));
        make(context.db);
        ASSERT_FALSE(context.db.hasTable(u"PrintHistory"_s));
        context.db.close();
        ASSERT_EQ(core::OpenDatabase(context), 0);
        EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
        ASSERT_TRUE(context.db.hasTable(u"PrintHistory"_s));
        for (const char* fingerprint : {"f1", "f2"})
            context.db.execute(u"INSERT INTO PrintHistory (vehicle, luser, lupdate, printer, "
                               "fingerprint, content) VALUES (7, 'clerk', 'now', 'PDF', ?, "
                               "'stock\tA100\n')"_s,
                               {QString::fromLatin1(fingerprint)});
        QSqlQuery& q = context.db.query(u"SELECT fingerprint FROM PrintHistory WHERE pkey = "
                                        "(SELECT MAX(pkey) FROM PrintHistory WHERE vehicle = 7)"_s);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), u"f2"_s);
        q.finish();
    }
}

// Every stock's defaults and every stored company layout gain the two codes,
// placed by that layout's own logo and disclaimer; no company prints them
// until it switches them on.
TEST(CodeElementsUpgrade, EveryLayoutGainsTheCodesSwitchedOff)
{
    for (const auto& make : {makeVersion1, makeVersion5}) {
        TempHome home;
        core::AppContext context;
        ASSERT_TRUE(openAsSet(context));
        make(context.db);
        context.db.execute(u"INSERT INTO Companies (s0, t1) VALUES ('Dealer', 1)"_s);
        context.db.execute(
            u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, alignment, font, "
            "fontsize, bold, underline, border, borderwidth, caps) SELECT 1, LabelID, seq, type, "
            "xl + 0.5, xr + 0.5, yb, yt, alignment, font, fontsize, bold, underline, border, "
            "borderwidth, caps FROM DefPrintInfo WHERE LabelID = 2"_s);
        context.db.close();
        ASSERT_EQ(core::OpenDatabase(context), 0);

        const auto number = [&](const QString& sql) {
            QSqlQuery& q = context.db.query(sql);
            const double n = q.next() ? q.value(0).toDouble() : -1;
            q.finish();
            return n;
        };
        EXPECT_EQ(number(u"SELECT COUNT(*) FROM DefPrintInfo"_s), 3 * core::layoutElementCount);
        EXPECT_EQ(number(u"SELECT COUNT(*) FROM PrintInfo"_s), core::layoutElementCount);
        // Stock 2's logo ends at 2.562 inches; the company's moved half an inch right.
        EXPECT_NEAR(number(u"SELECT xl FROM DefPrintInfo WHERE LabelID = 2 AND seq = 24"_s), 2.762,
                    1e-9);
        EXPECT_NEAR(number(u"SELECT xl FROM PrintInfo WHERE seq = 24"_s), 3.262, 1e-9);
        // The barcode spans the disclaimer's width below it.
        EXPECT_NEAR(number(u"SELECT xr - xl FROM PrintInfo WHERE seq = 23"_s), 3.25, 1e-9);
        EXPECT_NEAR(number(u"SELECT yt FROM PrintInfo WHERE seq = 23"_s), 7.432 + 0.45, 1e-9);
        EXPECT_EQ(number(u"SELECT COUNT(*) FROM Companies WHERE t23 IS NULL AND t24 IS NULL AND "
                         "qrtext IS NULL"_s),
                  1);
        // A second start adds nothing.
        context.db.close();
        ASSERT_EQ(core::OpenDatabase(context), 0);
        EXPECT_EQ(number(u"SELECT COUNT(*) FROM PrintInfo"_s), core::layoutElementCount);
    }
}

TEST_F(SchemaUpgrade, RowsStoredBeforeTheUpgradeStartAtVersionZeroAndCountTheirWrites)
{
    addVehicle(u"A100"_s);
    context.db.execute(u"INSERT INTO Items (compid, pn, status) VALUES (1, 'PFP-100', 1)"_s);
    context.db.execute(u"INSERT INTO Companies (s0) VALUES ('Dealer')"_s);
    reopen();
    for (const QString& table : {u"Data"_s, u"Items"_s, u"Companies"_s}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM %1 WHERE rowversion = 0"_s.arg(table)), 1);
        core::ResultSet row(context.db);
        row.open(u"SELECT * FROM %1"_s.arg(table), {}, table);
        row.setValue(u"lupdate"_s, u"now"_s);
        row.update();
        EXPECT_EQ(row.rowVersion(), 1);
        EXPECT_EQ(value(u"SELECT rowversion FROM %1"_s.arg(table)), 1);
        // A row added later starts at 0 too.
        context.db.execute(u"INSERT INTO %1 (lupdate) VALUES ('later')"_s.arg(table));
        EXPECT_EQ(value(u"SELECT rowversion FROM %1 WHERE lupdate = 'later'"_s.arg(table)), 0);
    }
}

// A file whose rows an earlier version wrote: its indexes were sorted by
// A to Z alone, and searching them by the folding of every letter misses rows
// unless the upgrade sorts them again.
TEST(SqliteFileUpgrade, IndexesWrittenBeforeEveryLetterFoldedAreSortedAgain)
{
    TempHome home;
    {
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        makeVersion1(context.db);
    }
    const QStringList stocks = testing_support::stockNumbersFoldedOutOfByteOrder();
    QStringList inserts;
    for (const QString& stock : stocks)
        inserts << u"INSERT INTO Data (compid, stocknum, status) VALUES (1, '%1', 0);"_s.arg(stock);
    QProcess tool;
    tool.start(u"sqlite3"_s, {home.file(u"placard.db"_s), inserts.join(u' ')});
    ASSERT_TRUE(tool.waitForFinished(30000)) << "the sqlite3 tool (Debian package sqlite3)";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    testing_support::expectEachFoundWhateverTheCase(context.db, stocks);
}

} // namespace
