#include "FoldedStockNumbers.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::TempHome;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.DataType = qint16(core::setting(u"DataType"_s).toInt());
        ASSERT_EQ(core::OpenDatabase(context), 0);
    }

    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    int addVehicle(const QString& stock, int status = 0, int company = 1)
    {
        core::ResultSet rs(context.db);
        rs.open(u"SELECT * FROM Data WHERE pkey = 0"_s, {}, u"Data"_s);
        rs.addNew();
        rs.setValue(u"compid"_s, company);
        rs.setValue(u"StockNum"_s, stock);
        rs.setValue(u"status"_s, status);
        rs.update();
        return rs.value(u"PKEY"_s).toInt();
    }

    // The row's columns as one text, to tell whether anything was written.
    QString rowText(int key)
    {
        QSqlQuery& q = context.db.query(u"SELECT * FROM Data WHERE pkey = ?"_s, {key});
        QStringList fields;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.isNull(i) ? u"NULL"_s : q.value(i).toString());
        }
        q.finish();
        return fields.join(u'|');
    }

    TempHome home;
    core::AppContext context;
};

TEST_F(DatabaseTest, NewFileGetsEveryTableAndTheLabelStocks)
{
    for (const QString& table : {u"Data"_s, u"Details"_s, u"Items"_s, u"ItemDetails"_s, u"Models"_s,
                                 u"Companies"_s, u"LabelInfo"_s, u"PrintInfo"_s, u"DefPrintInfo"_s})
        EXPECT_TRUE(context.db.hasTable(table)) << table.toStdString();
    EXPECT_GE(count(u"SELECT COUNT(*) FROM LabelInfo"_s), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DefPrintInfo WHERE LabelID = 1"_s), 23);
    EXPECT_EQ(QFile::exists(home.file(u"placard.db"_s)), !testing_support::onServer());
    EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
}

TEST_F(DatabaseTest, SecondOpenKeepsTheOpenConnection)
{
    core::RegSaveValue(u"Database"_s, u"/nonexistent/dir/other.db"_s);
    core::RegSaveValue(u"Server"_s, u"db.invalid"_s);
    EXPECT_EQ(core::OpenDatabase(context), 0);
    EXPECT_TRUE(context.db.hasTable(u"Data"_s));
}

TEST_F(DatabaseTest, ExistingFileIsOpenedAsItIs)
{
    addVehicle(u"A100"_s);
    context.db.execute(u"DELETE FROM LabelInfo WHERE LabelID = 3"_s);
    const int stocks = count(u"SELECT COUNT(*) FROM LabelInfo"_s);
    context.db.close();
    core::AppContext reopened;
    reopened.DataType = context.DataType;
    ASSERT_EQ(core::OpenDatabase(reopened), 0);
    QSqlQuery& q = reopened.db.query(u"SELECT COUNT(*) FROM LabelInfo"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), stocks);
    q.finish();
    EXPECT_EQ(reopened.db.execute(u"UPDATE Data SET stocknum = stocknum WHERE stocknum = ?"_s,
                                  {u"A100"_s}),
              1);
}

TEST(DatabaseInstall, EmptyDatabaseIsInstalledAndOneWithTablesIsNot)
{
    if (testing_support::onServer())
        GTEST_SKIP() << "database files only; ServerDatabase covers a server";
    TempHome home;
    // An empty file (or one an interrupted install rolled back) gets the schema.
    QFile empty(home.file(u"placard.db"_s));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    {
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        EXPECT_TRUE(context.db.hasTable(u"LabelInfo"_s));
    }
    // A database of something else is left as it is.
    QFile other(home.file(u"other.db"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    core::RegSaveValue(u"Database"_s, other.fileName());
    {
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        context.db.execute(u"CREATE TABLE Unrelated (x INTEGER)"_s);
    }
    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    EXPECT_TRUE(context.db.hasTable(u"LabelInfo"_s)) << "installed when it was new";
    context.db.close();
}

TEST_F(DatabaseTest, CountByUpdateCountsUnchangedMatches)
{
    addVehicle(u"A100"_s, 1);
    addVehicle(u"A100"_s, 0, 2);
    addVehicle(u"B200"_s, -1);
    const QString sql =
        u"UPDATE Data SET StockNum = ? WHERE Status >= 0 AND CompID = ? AND StockNum = ?"_s;
    EXPECT_EQ(context.db.execute(sql, {u"A100"_s, 1, u"A100"_s}), 1);
    EXPECT_EQ(context.db.execute(sql, {u"A100"_s, 2, u"A100"_s}), 1);
    EXPECT_EQ(context.db.execute(sql, {u"B200"_s, 1, u"B200"_s}), 0);
    EXPECT_EQ(context.db.execute(sql, {u"B1"_s, 1, u"B1"_s}), 0);
}

TEST_F(DatabaseTest, TextComparesWithoutRegardToCase)
{
    addVehicle(u"abc123"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = ?"_s, {u"ABC123"_s}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM data WHERE STOCKNUM = 'AbC123'"_s), 1);
}

struct CaseOfLetters {
    const char* why;
    QString stored;
    QString typed;
    bool same;
};

const CaseOfLetters caseOfLetters[] = {
    {"A to Z", u"ABC123"_s, u"abc123"_s, true},
    {"acute accent", u"\u00c91"_s, u"\u00e91"_s, true},
    {"diaeresis", u"CITRO\u00cbN C4"_s, u"citro\u00ebn c4"_s, true},
    {"capital sharp s", u"STRA\u1e9eE"_s, u"stra\u00dfe"_s, true},
    {"Greek", u"\u0391\u039b\u03a6\u0391"_s, u"\u03b1\u03bb\u03c6\u03b1"_s, true},
    {"Cyrillic", u"\u0416\u0423\u041a-7"_s, u"\u0436\u0443\u043a-7"_s, true},
    {"an accent is not a case", u"\u00c91"_s, u"E1"_s, false},
    {"sharp s is not ss", u"STRASSE"_s, u"stra\u00dfe"_s, false},
};

// Stock numbers, VINs, models and part numbers are found however their letters
// were typed, whatever the alphabet.
TEST_F(DatabaseTest, EveryLetterComparesWithoutRegardToCase)
{
    const struct {
        const char* table;
        const char* column;
    } columns[] = {{"Data", "stocknum"}, {"Data", "vin"},     {"Data", "model"}, {"Data", "key"},
                   {"Items", "pn"},      {"Models", "model"}, {"Details", "pn"}};
    int company = 0;
    for (const CaseOfLetters& c : caseOfLetters) {
        SCOPED_TRACE(c.why);
        ++company;
        for (const auto& column : columns) {
            SCOPED_TRACE(column.column);
            const QString table = QString::fromLatin1(column.table);
            const QString name = u'[' + QString::fromLatin1(column.column) + u']';
            context.db.execute(u"INSERT INTO %1 (compid, %2) VALUES (?, ?)"_s.arg(table, name),
                               {company, c.stored});
            EXPECT_EQ(
                count(u"SELECT COUNT(*) FROM %1 WHERE compid = ? AND %2 = ?"_s.arg(table, name),
                      {company, c.typed}),
                c.same ? 1 : 0);
        }
    }
}

// A file opened again searches its indexes with the folding they were built
// with, and the ordinary sqlite3 tool still reads it.
TEST(SqliteFile, IndexesFoldEveryLetterAndTheSqliteToolReadsTheFile)
{
    TempHome home;
    const QStringList stocks = testing_support::stockNumbersFoldedOutOfByteOrder();
    {
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        for (const QString& stock : stocks)
            context.db.execute(u"INSERT INTO Data (compid, stocknum, status) VALUES (1, ?, 0)"_s,
                               {stock});
    }
    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    QSqlQuery& plan = context.db.query(
        u"EXPLAIN QUERY PLAN "_s + testing_support::stockNumberLookUp, {stocks[0]});
    ASSERT_TRUE(plan.next());
    const QString step = plan.value(3).toString();
    plan.finish();
    EXPECT_TRUE(step.contains(u"USING"_s) && step.contains(u"INDEX"_s)) << step.toStdString();
    testing_support::expectEachFoundWhateverTheCase(context.db, stocks);
    context.db.close();

    QProcess tool;
    tool.start(u"sqlite3"_s,
               {home.file(u"placard.db"_s), u"SELECT stocknum FROM Data ORDER BY pkey"_s});
    ASSERT_TRUE(tool.waitForFinished(30000)) << "the sqlite3 tool (Debian package sqlite3)";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), stocks.join(u'\n') + u'\n');
}

TEST_F(DatabaseTest, QuotesInValuesAreStoredAndFoundAsTyped)
{
    addVehicle(u"O'NEIL-1"_s);
    addVehicle(u"OTHER"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = ?"_s, {u"O'NEIL-1"_s}), 1);
    // A value crafted to break out of quotes touches nothing.
    EXPECT_EQ(context.db.execute(u"DELETE FROM Data WHERE stocknum = ?"_s, {u"x' OR '1'='1"_s}), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
}

TEST_F(DatabaseTest, ResultSetEditsWriteBackByKey)
{
    const int first = addVehicle(u"S1"_s);
    addVehicle(u"S2"_s);
    core::ResultSet rs(context.db);
    rs.open(u"SELECT * FROM Data WHERE compid = ? ORDER BY stocknum"_s, {1}, u"Data"_s);
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_TRUE(rs.bof() == false && rs.eof() == false);
    EXPECT_EQ(rs.value(u"pkey"_s).toInt(), first);
    rs.setValue(u"status"_s, 1);
    rs.update();
    rs.moveNext();
    rs.setValue(u"Status"_s, 1);
    rs.cancelUpdate();
    EXPECT_TRUE(rs.isNull(u"vin"_s));
    EXPECT_EQ(rs.value(u"status"_s).toInt(), 0);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE status = 1"_s), 1);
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
    EXPECT_NO_THROW(core::CloseResultSet(never));
}

TEST_F(DatabaseTest, MovingOffAnEditedRowWritesIt)
{
    addVehicle(u"S1"_s);
    addVehicle(u"S2"_s);
    core::ResultSet rs(context.db);
    rs.open(u"SELECT * FROM Data ORDER BY stocknum"_s, {}, u"Data"_s);
    rs.setValue(u"model"_s, u"Edited"_s);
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
    core::Database otherDb;
    home.openDatabase(otherDb);
    core::ResultSet mine(context.db);
    core::ResultSet theirs(otherDb);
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
    EXPECT_TRUE(mine.isNull(u"model"_s));
    mine.setValue(u"model"_s, u"Mine again"_s);
    EXPECT_THROW(mine.update(), core::WriteConflict);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE model = 'Theirs'"_s), 1);
}

// Only the columns an edit changes are checked, each against the value the set
// read, whatever another connection did to the row meanwhile.
TEST_F(DatabaseTest, AnEditIsRefusedOnlyWhenItsOwnColumnsChangedElsewhere)
{
    struct Case {
        const char* name;
        QString elsewhere; // run by the other connection on the row, ? its key
        QVariantList elsewhereValues;
        QString column; // the column the edit changes
        QVariant value;
        bool refused;
    };
    const QString setRow = u"UPDATE Data SET %1 WHERE pkey = ?"_s;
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
        context.db.execute(u"UPDATE Data SET model = 'Civic', msrp = ?, total = ? WHERE pkey = ?"_s,
                           {21037.01, 0.1 + 0.2, key});
        core::ResultSet mine(context.db);
        mine.open(u"SELECT * FROM Data WHERE pkey = ?"_s, {key}, u"Data"_s);
        if (!c.elsewhere.isEmpty())
            otherDb.execute(c.elsewhere, QVariantList(c.elsewhereValues) << key);
        const QString before = rowText(key);

        mine.setValue(c.column, c.value);
        if (c.refused) {
            EXPECT_THROW(mine.update(), core::WriteConflict);
            EXPECT_EQ(rowText(key), before) << "nothing written";
        } else {
            EXPECT_NO_THROW(mine.update());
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
    rs.setValue(u"msrp"_s, 1.23456);
    rs.setValue(u"items"_s, u"3"_s);
    rs.setValue(u"vin"_s, QString());
    rs.update();
    const int key = rs.value(u"pkey"_s).toInt();
    EXPECT_EQ(rs.value(u"items"_s).toInt(), 3);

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
    EXPECT_FALSE(rs.standsOn(u"Data"_s, first)) << "not open";
    rs.open(u"SELECT * FROM Data ORDER BY stocknum"_s, {}, u"Data"_s);
    EXPECT_TRUE(rs.standsOn(u"data"_s, first));
    EXPECT_TRUE(rs.standsOn(u"Data"_s, qlonglong(first)));
    EXPECT_FALSE(rs.standsOn(u"Data"_s, second));
    EXPECT_FALSE(rs.standsOn(u"Items"_s, first));
    EXPECT_FALSE(rs.standsOn(u"Data"_s, QVariant()));
    rs.setValue(u"model"_s, u"Pending"_s);
    EXPECT_FALSE(rs.standsOn(u"Data"_s, first)) << "an edit is pending";
    rs.cancelUpdate();
    rs.moveLast();
    EXPECT_TRUE(rs.standsOn(u"Data"_s, second));
    rs.moveNext();
    EXPECT_FALSE(rs.standsOn(u"Data"_s, second)) << "past the last row";

    core::ResultSet readOnly(context.db);
    readOnly.open(u"SELECT * FROM Data ORDER BY stocknum"_s);
    EXPECT_FALSE(readOnly.standsOn(u"Data"_s, first));
}

TEST_F(DatabaseTest, ReadOnlySetRefusesEdits)
{
    addVehicle(u"S1"_s);
    core::ResultSet rs(context.db);
    rs.open(u"SELECT * FROM Data"_s);
    EXPECT_THROW(rs.setValue(u"status"_s, 1), core::PlacardError);
}

TEST_F(DatabaseTest, MalformedStatementRaisesWithTheDriversText)
{
    try {
        context.db.execute(u"UPDATE NoSuchTable SET x = 1"_s);
        FAIL() << "no error raised";
    } catch (const core::DbError& e) {
        EXPECT_TRUE(e.description().contains(u"NoSuchTable"_s, Qt::CaseInsensitive))
            << e.description().toStdString();
        const char* driver[] = {"QSQLITE", "QPSQL", "QODBC"};
        EXPECT_EQ(e.source().toStdString(), driver[int(testing_support::testEngine())]);
    }
}

// Writes bind through SQLite directly and reads through Qt; a value must be
// stored the same either way, type included.
TEST_F(DatabaseTest, WritesStoreEveryValueAsQtWouldBindIt)
{
    if (testing_support::onServer())
        GTEST_SKIP() << "database files only: the direct road is SQLite's";
    const QVariant values[] = {
        QVariant(),
        QVariant(QString()),
        QVariant(u""_s),
        QVariant(u"Caf\u00e9 \u20ac"_s),
        QVariant(42),
        QVariant(true),
        QVariant(qint16(-1)),
        QVariant(4294967295u),
        QVariant(qlonglong(1) << 40),
        QVariant(21037.01),
        QVariant(QDate(2024, 3, 1)),
        QVariant(QDate(812, 1, 9)),
        QVariant(QDate()),
        QVariant(QDateTime(QDate(2024, 3, 1), QTime(4, 5, 6, 7))),
        QVariant(QTime(4, 5, 6)),
        QVariant(QByteArray("\x00\x01z", 3)),
        QVariant(QByteArray()),
    };
    context.db.execute(u"CREATE TABLE Bound (byQt, direct)"_s);
    for (const QVariant& value : values) {
        context.db.query(u"INSERT INTO Bound (byQt) VALUES (?)"_s, {value}).finish();
        context.db.execute(u"UPDATE Bound SET direct = ? WHERE rowid = last_insert_rowid()"_s,
                           {value});
    }
    QSqlQuery& q = context.db.query(
        u"SELECT typeof(byQt) || ' ' || quote(byQt), typeof(direct) || ' ' || quote(direct) "
        "FROM Bound ORDER BY rowid"_s);
    int rows = 0;
    while (q.next()) {
        EXPECT_EQ(q.value(1).toString().toStdString(), q.value(0).toString().toStdString())
            << values[rows].typeName();
        ++rows;
    }
    q.finish();
    EXPECT_EQ(rows, int(std::size(values)));
}

// Settings that cannot be opened: the message and the log line name the
// server and the database, nothing is created or changed, and no password
// shows. "{home}" stands for the program directory.
struct OpenFailureCase {
    const char* name;
    int dataType;           // 1 a server through ODBC, 2 a file
    QString database;       // the Database setting
    QByteArray fileContent; // written at that path first, unless null
    QString server;         // the Server setting, unless empty ("localhost")
    QString password;       // the DbPassword setting, unless empty
    QString description;    // what the message gives as the reason, unless empty
};

void PrintTo(const OpenFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenFailure : public ::testing::TestWithParam<OpenFailureCase> {
protected:
    QString resolved(QString text) const { return text.replace(u"{home}"_s, home.path()); }

    TempHome home;
    ScriptedPrompter prompts;
    core::AppContext context;
};

TEST_P(OpenFailure, IsShownAndLoggedAndTouchesNothing)
{
    const OpenFailureCase& c = GetParam();
    const QString database = resolved(c.database);
    const QString server = c.server.isEmpty() ? u"localhost"_s : c.server;
    if (!c.fileContent.isNull()) {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.fileContent);
    }
    context.DataType = qint16(c.dataType);
    core::RegSaveValue(u"Database"_s, database);
    if (!c.server.isEmpty())
        core::RegSaveValue(u"Server"_s, c.server);
    if (!c.password.isEmpty()) {
        core::RegSaveValue(u"DbUser"_s, u"dealer"_s);
        core::RegSaveValue(u"DbPassword"_s, c.password);
    }

    prompts.answer(ui::Answer::Ok);
    EXPECT_EQ(core::OpenDatabase(context), 1);
    EXPECT_FALSE(context.db.isOpen());
    ASSERT_EQ(prompts.shown().size(), 1u);
    const QString text = prompts.shown()[0].text;
    EXPECT_TRUE(
        text.startsWith(u"Error Opening Database \rDescription: "_s + resolved(c.description)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\rError Number: "_s));
    EXPECT_TRUE(text.endsWith(u"\rServer: "_s + server + u"  Database: "_s + database))
        << text.toStdString();
    EXPECT_EQ(prompts.shown()[0].title, ui::programTitle);
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error Opening Database, Server: "_s + server +
                                  u"  Database: "_s + database + u"  Error: "_s))
        << log[0].toStdString();

    if (c.fileContent.isNull()) {
        EXPECT_FALSE(QFileInfo::exists(database)) << "a mistyped name is not created";
    } else {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.fileContent);
    }
    if (database != home.file(u"placard.db"_s)) {
        EXPECT_FALSE(QFileInfo::exists(home.file(u"placard.db"_s)));
    }
    if (!c.password.isEmpty()) {
        EXPECT_FALSE(text.contains(c.password));
        EXPECT_FALSE(home.read(u"placard.log"_s).contains(c.password));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailure,
    ::testing::Values(
        OpenFailureCase{"folder_that_does_not_exist",
                        2,
                        u"/nonexistent/dir/placard.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: /nonexistent/dir/placard.db\r"_s},
        OpenFailureCase{"named_file_that_does_not_exist",
                        2,
                        u"{home}/missing.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: {home}/missing.db\r"_s},
        OpenFailureCase{"missing_name_with_blanks_and_uri_characters",
                        2,
                        u"{home}/shop ?#%20 main.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: {home}/shop ?#%20 main.db\r"_s},
        OpenFailureCase{"default_file_named_in_the_settings",
                        2,
                        u"{home}/placard.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: {home}/placard.db\r"_s},
        OpenFailureCase{"file_that_is_not_a_database",
                        2,
                        u"{home}/placard.db"_s,
                        QByteArray(4096, 'x'),
                        {},
                        {},
                        {}},
        OpenFailureCase{
            "server_through_odbc", 1, u"Placard"_s, {}, u"db.invalid"_s, u"s3cret;pw"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseCreation, FirstStartWithoutADatabaseSettingCreatesTheDefaultFile)
{
    TempHome home;
    QFile ini(core::settingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Other]\nDatabase=/nonexistent/other.db\n[Setup]\nCompID=0\n");
    ini.close();
    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    EXPECT_TRUE(context.db.hasTable(u"Companies"_s));
    EXPECT_TRUE(QFileInfo::exists(home.file(u"placard.db"_s)));
}

TEST(DatabaseCreation, NamedFileWithBlanksAndUriCharactersOpens)
{
    TempHome home;
    {
        core::AppContext first;
        ASSERT_EQ(core::OpenDatabase(first), 0);
        first.db.execute(u"INSERT INTO Models (model) VALUES ('Kept')"_s);
    }
    const QString path = home.file(u"shop ?#%20 main.db"_s);
    ASSERT_TRUE(QFile::rename(home.file(u"placard.db"_s), path));
    core::RegSaveValue(u"Database"_s, path);
    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    QSqlQuery& q = context.db.query(u"SELECT COUNT(*) FROM Models WHERE model = 'Kept'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    q.finish();
    EXPECT_FALSE(QFileInfo::exists(home.file(u"placard.db"_s)));
}

// 0 would lift PostgreSQL's bound altogether.
TEST(ServerTimeoutSettings, ValueThatIsNotAWholeNumberOfSecondsIsLoggedAndNotUsed)
{
    for (const QString& value : {u"0"_s, u"-5"_s, u"ten"_s, u"1.5"_s, u"86401"_s, QString()}) {
        SCOPED_TRACE(value.toStdString());
        TempHome home;
        core::RegSaveValue(u"StatementTimeout"_s, value);
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        const QStringList log = home.errorLogLines();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(
            u"Msg: Setting ignored, not a number of seconds from 1 to 86400: StatementTimeout"_s))
            << log[0].toStdString();
    }
}

TEST(OdbcConnectionText, BracesValuesThatCouldEndTheAttribute)
{
    TempHome home;
    core::RegSaveValue(u"DbUser"_s, u"dealer"_s);
    core::RegSaveValue(u"DbPassword"_s, u"a;b}c"_s);
    core::RegSaveValue(u"Server"_s, u"sql01"_s);
    EXPECT_EQ(core::odbcConnectionText(), u"DRIVER=FreeTDS;SERVER=sql01;DATABASE="_s + home.path() +
                                              u"/placard.db;UID=dealer;PWD={a;b}}c};"_s);
}

} // namespace
