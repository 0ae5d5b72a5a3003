// placard-cli copy-database: a dealer's database file moved onto the database
// the workstation settings name (a server on the server runs), whole and with
// its keys, or not at all.
#include "CommitCutter.h"
#include "core/Database.h"
#include "core/ResultSet.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using testing_support::onServer;
using testing_support::PrintTo;
using testing_support::str;
using testing_support::TempHome;

namespace {

// The program's eleven tables. The copy reports a line for each, and the checks below go through
// them by name.
const QStringList programTables = {
    u"Data"_s,         u"Details"_s,   u"Items"_s,        u"ItemDetails"_s,
    u"Models"_s,       u"Companies"_s, u"LabelInfo"_s,    u"PrintInfo"_s,
    u"DefPrintInfo"_s, u"PrintRuns"_s, u"PrintHistory"_s,
};

// Exit code (-1 when the program did not exit normally) and both output streams of one run.
struct CliRun {
    int status;
    QString out;
    QString err;
};

// A table's rows by key, each column (in lower case) to its value.
using Rows = std::map<qint64, QVariantMap>;

// Rows are keyed by the table's key column as core::keyColumnOf names it. Column names are
// lower-cased, so a source and a target that spell a column differently still compare.
// std::map::emplace keeps the first row when a key comes twice.
Rows rowsOf(core::Database& db, const QString& table)
{
    const QString key = core::keyColumnOf(table);
    QSqlQuery& q = db.query(u"SELECT * FROM %1 ORDER BY %2"_s.arg(table, key));
    Rows rows;
    while (q.next()) {
        const QSqlRecord record = q.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), q.value(i));
        rows.emplace(row.value(key.toLower()).toLongLong(), row);
    }
    q.finish();
    return rows;
}

qint64 countOf(core::Database& db, const QString& table)
{
    QSqlQuery& q = db.query(u"SELECT COUNT(*) FROM "_s + table);
    // -1 when the count query returns no row.
    const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return n;
}

// Row counts of the program's tables a database holds.
std::map<QString, qint64> countsOf(core::Database& db)
{
    // Tables the database lacks are left out, so comparing two maps also compares which tables
    // exist.
    std::map<QString, qint64> counts;
    for (const QString& table : programTables) {
        if (db.hasTable(table))
            counts[table] = countOf(db, table);
    }
    return counts;
}

// Only these types count as numbers; a number held as text, such as yr = '2024', is compared as
// text.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Equal as the program reads them: numbers to the four decimals an amount
// keeps, anything else as its text, and NULL only as NULL.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // NULL matches only NULL, so an empty string or a zero never stands in for a missing value. A
    // column missing from the target reads as an invalid QVariant and counts as NULL here.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumber(a) || isNumber(b))
        return qRound64(a.toDouble() * 10000) == qRound64(b.toDouble() * 10000);
    return a.toString() == b.toString();
}

// Every row of the source table is on the target with the same key and the
// same value in every column the source has.
void expectSameRows(core::Database& source, core::Database& target, const QString& table)
{
    const Rows from = rowsOf(source, table);
    const Rows to = rowsOf(target, table);
    // Row counts must match first; a mismatch there ends the check for this table.
    ASSERT_EQ(from.size(), to.size()) << str(table);
    int mismatches = 0;
    for (const auto& [key, row] : from) {
        const auto copied = to.find(key);
        if (copied == to.end()) {
            ADD_FAILURE() << str(table) << " key " << key << " missing on the target";
            // The check stops after the sixth mismatch, so one broken table cannot flood the
            // output.
            if (++mismatches > 5)
                return;
            continue;
        }
        // Only the source's columns are checked; extra columns on the target are ignored.
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QVariant theirs = copied->second.value(it.key());
            if (sameValue(it.value(), theirs))
                continue;
            ADD_FAILURE() << str(table) << " key " << key << " column " << str(it.key()) << ": "
                          << str(it.value().toString()) << " became " << str(theirs.toString());
            if (++mismatches > 5)
                return;
        }
    }
}

qint64 largestKey(core::Database& db, const QString& table)
{
    QSqlQuery& q = db.query(u"SELECT MAX(%1) FROM %2"_s.arg(core::keyColumnOf(table), table));
    // -1 when no row comes back; an empty table gives a NULL maximum, which reads as 0.
    const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return n;
}

// Each test has its own workstation home, whose settings name the target, and its own folder for
// the source file.
class CopyDatabase : public ::testing::Test {
public:
    // The dealer's file, filled by the bench tool in a folder of its own: a
    // TempHome would name the server on the server runs. Without settings the
    // tool makes the default file, placard.db; settings naming that file
    // before it exists would be refused as a mistyped name.
    void makeSource(int vehicles)
    {
        // An ASSERT in a void helper only returns from the helper; the refusal test checks
        // HasFatalFailure afterwards to stop.
        ASSERT_TRUE(sourceDir.isValid());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PLACARD_HOME"_s, sourceDir.path());
        p.setProcessEnvironment(env);
        // The bench tool gets the folder and the number of vehicles to make.
        p.start(QString::fromUtf8(MAKE_BENCH_DATA), {sourceDir.path(), QString::number(vehicles)});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    QString source() const { return sourceDir.filePath(u"placard.db"_s); }

    // Changes the file as an older program or a stray tool could have.
    void onSource(const QString& sql)
    {
        // Each call opens the file for one statement, and it closes when db goes out of scope.
        core::Database db;
        db.openSqlite(source());
        db.execute(sql);
    }

    CliRun run(const QStringList& args)
    {
        QProcess p;
        // The child gets this process's environment, with PLACARD_HOME pointing at the workstation
        // home.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PLACARD_HOME"_s, home.path());
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(PLACARD_CLI), args);
        // Waits up to five minutes; a run that crashes or is killed reports -1 instead of an exit
        // code.
        p.waitForFinished(300000);
        const CliRun r{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                       QString::fromUtf8(p.readAllStandardOutput()),
                       QString::fromUtf8(p.readAllStandardError())};
        // On a server run, neither stream may show the test server's password.
        if (onServer()) {
            const QString password = testing_support::testServer().password;
            EXPECT_FALSE(r.out.contains(password) || r.err.contains(password))
                << "the server password was shown";
        }
        return r;
    }

    CliRun copyFrom(const QString& file) { return run({u"copy-database"_s, u"--from"_s, file}); }

    // Opens the target as the home's settings name it.
    bool targetHasNoTables() const
    {
        core::Database db;
        home.openDatabase(db);
        return db.hasNoTables();
    }

    TempHome home; // the workstation, whose settings name the target
    QTemporaryDir sourceDir;
};

TEST_F(CopyDatabase, CopiesEveryRowWithItsKeysAndTheTargetWorksOn)
{
    // 40 vehicles, one of them deleted below, so the later print run expects 39 placards.
    const int vehicles = 40;
    makeSource(vehicles);
    // Amounts with cents and hundredths of cents, text with quotes and accents.
    onSource(
        u"UPDATE Items SET amount = 1234.5678, [desc] = 'O''Brien''s Tönneau' WHERE pkey = 2"_s);
    onSource(u"UPDATE Data SET msrp = 27450.1234, total = 29442.123456789, yr = '2024' "
             "WHERE pkey = 3"_s);
    onSource(u"DELETE FROM Data WHERE pkey = 5"_s); // a gap in the keys stays a gap
    // PrintRuns and PrintHistory each get a row, so their copy is checked with data in them.
    onSource(u"INSERT INTO PrintRuns (runid, filename, printed, luser, lupdate) VALUES "
             "('5f0c', 'placards-20260101-090000-000-001.pdf', 4, 'clerk', '1/1/2026 9:00:00')"_s);
    onSource(u"INSERT INTO PrintHistory (vehicle, luser, lupdate, printer, fingerprint, content) "
             "VALUES (3, 'clerk', '1/1/2026 9:00:00', 'PDF', 'ab12', 'stock\tB000002\n')"_s);

    const CliRun r = copyFrom(source());
    ASSERT_EQ(r.status, 0) << str(r.err);
    EXPECT_EQ(r.err, QString()) << "no progress and no notes when nobody watches";

    core::Database from;
    from.openSqlite(source());
    core::Database to;
    home.openDatabase(to);
    for (const QString& table : programTables) {
        SCOPED_TRACE(str(table));
        // Each table needs the same count on both sides and a summary line in standard output,
        // such as Items 12 rows, or 1 row.
        const qint64 rows = countOf(from, table);
        EXPECT_EQ(countOf(to, table), rows);
        const auto line = QRegularExpression(u"^%1 +(\\d+) rows?$"_s.arg(table),
                                             QRegularExpression::MultilineOption)
                              .match(r.out);
        ASSERT_TRUE(line.hasMatch()) << str(r.out);
        EXPECT_EQ(line.captured(1).toLongLong(), rows);
        expectSameRows(from, to, table);
    }
    EXPECT_TRUE(r.out.contains(u"Copied "_s)) << str(r.out);
    // After the copy the target carries the program's current schema version.
    EXPECT_EQ(core::schemaVersionOf(to), core::schemaVersion);

    // The copied dealer prints on the target as it did on the file.
    core::RegSaveValue(u"CompID"_s, u"1"_s);
    core::RegSaveValue(u"Printer"_s, u"PDF"_s);
    // A plain print takes every vehicle waiting for its sticker: all 39 copied vehicles.
    const CliRun print = run({u"print"_s});
    EXPECT_EQ(print.status, 0) << str(print.err);
    EXPECT_TRUE(print.out.startsWith(u"%1 Placards Printed\n"_s.arg(vehicles - 1)))
        << str(print.out);
}

// Test name, table, and the column values for the row added after the copy.
struct NewRowCase {
    const char* name;
    QString table;
    std::vector<std::pair<QString, QVariant>> values;
};

class CopyDatabaseNewRow : public CopyDatabase, public ::testing::WithParamInterface<NewRowCase> {};

// Rows added after the copy get keys after the copied ones.
TEST_P(CopyDatabaseNewRow, GetsAKeyAfterTheCopiedOnes)
{
    const NewRowCase& c = GetParam();
    makeSource(12);
    const CliRun r = copyFrom(source());
    ASSERT_EQ(r.status, 0) << str(r.err);

    core::Database db;
    home.openDatabase(db);
    // The largest key the copy wrote; the new row's key must go beyond it.
    const qint64 copiedKeys = largestKey(db, c.table);
    ASSERT_GT(copiedKeys, 0);
    const QString key = core::keyColumnOf(c.table);
    core::ResultSet row(db);
    // Opened on key 0 and named for the table, this result set serves only to add one row through
    // addNew and update.
    row.open(u"SELECT * FROM %1 WHERE %2 = 0"_s.arg(c.table, key), {}, c.table);
    row.addNew();
    for (const auto& [column, value] : c.values)
        row.setValue(column, value);
    row.update();
    // The key read back after update must exceed the largest copied key.
    EXPECT_GT(row.value(key).toLongLong(), copiedKeys);
}

// Eight of the program's tables, each new row given only the columns its case lists.
const NewRowCase newRowCases[] = {
    {"Vehicle", u"Data"_s, {{u"compid"_s, 1}, {u"stocknum"_s, u"N000001"_s}, {u"status"_s, 0}}},
    {"VehicleItem", u"Details"_s, {{u"compid"_s, 1}, {u"id"_s, 1}, {u"pn"_s, u"PN-0"_s}}},
    {"CatalogueItem", u"Items"_s, {{u"compid"_s, 1}, {u"pn"_s, u"PN-NEW"_s}}},
    {"IncludesLine", u"ItemDetails"_s, {{u"seq"_s, 3}, {u"pnkey"_s, 1}}},
    {"Company", u"Companies"_s, {{u"s0"_s, u"Second Dealer"_s}}},
    {"LabelStock", u"LabelInfo"_s, {{u"name"_s, u"New stock"_s}}},
    {"Layout", u"PrintInfo"_s, {{u"CompID"_s, 1}, {u"LabelID"_s, 1}, {u"seq"_s, 99}}},
    {"DefaultLayout", u"DefPrintInfo"_s, {{u"LabelID"_s, 1}, {u"seq"_s, 99}}},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Tables, CopyDatabaseNewRow, ::testing::ValuesIn(newRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyDatabase, LeftoverTablesStayBehindAndMissingOnesComeEmpty)
{
    // Six vehicles, then a stray table, a dropped Models table, a Data column renamed in other
    // letter case, and a column the program lacks.
    makeSource(6);
    onSource(u"CREATE TABLE OldPrices (pn TEXT, price REAL)"_s);
    onSource(u"INSERT INTO OldPrices VALUES ('PN-0', 12.5)"_s);
    onSource(u"DROP TABLE Models"_s);
    // Column names match without regard to case; a column the program lacks stays behind.
    onSource(u"ALTER TABLE Data RENAME COLUMN stocknum TO StockNum"_s);
    onSource(u"ALTER TABLE Data ADD COLUMN oldnote TEXT"_s);
    onSource(u"UPDATE Data SET oldnote = 'from the old days'"_s);

    const CliRun r = copyFrom(source());
    ASSERT_EQ(r.status, 0) << str(r.err);
    EXPECT_TRUE(r.out.contains(
        QRegularExpression(u"^Not copied: .*OldPrices"_s, QRegularExpression::MultilineOption)))
        << str(r.out);
    EXPECT_TRUE(r.out.contains(
        QRegularExpression(u"^Not copied: .*oldnote"_s, QRegularExpression::MultilineOption)))
        << str(r.out);
    // Models is missing from the source, so the copy creates it with no rows and says so.
    EXPECT_TRUE(r.out.contains(QRegularExpression(u"^Models +0 rows .*created empty"_s,
                                                  QRegularExpression::MultilineOption)))
        << str(r.out);

    core::Database from;
    from.openSqlite(source());
    core::Database to;
    home.openDatabase(to);
    EXPECT_FALSE(to.hasTable(u"OldPrices"_s));
    ASSERT_TRUE(to.hasTable(u"Models"_s));
    EXPECT_EQ(countOf(to, u"Models"_s), 0);
    const Rows vehicles = rowsOf(to, u"Data"_s);
    ASSERT_EQ(vehicles.size(), 6u);
    // The renamed column still arrives under the program's name: the vehicle with key 4 keeps its
    // stock number.
    EXPECT_EQ(vehicles.at(4).value(u"stocknum"_s).toString(), u"B000003"_s);
    // Details was not touched, so every row must match.
    expectSameRows(from, to, u"Details"_s);
}

// A value the server's column type refuses fails the copy wherever it comes;
// SQLite keeps any value in any column, so there it simply copies.
struct RefusedValueCase {
    const char* name;
    QString table;
    QString column;
    int key;
};

class CopyDatabaseRefusedValue : public CopyDatabase,
                                 public ::testing::WithParamInterface<RefusedValueCase> {};

TEST_P(CopyDatabaseRefusedValue, RollsBackTheWholeCopy)
{
    const RefusedValueCase& c = GetParam();
    makeSource(10);
    // Puts the text abc into one row's column; e.g. for the first case, compid of the Data row
    // with key 7.
    onSource(u"UPDATE %1 SET %2 = 'abc' WHERE %3 = %4"_s
                 .arg(c.table, c.column, core::keyColumnOf(c.table))
                 .arg(c.key));
    const CliRun r = copyFrom(source());
    // On SQLite the copy succeeds and the text is kept as it is.
    if (!onServer()) {
        ASSERT_EQ(r.status, 0) << str(r.err);
        core::Database db;
        home.openDatabase(db);
        const Rows rows = rowsOf(db, c.table);
        EXPECT_EQ(rows.at(c.key).value(c.column.toLower()).toString(), u"abc"_s);
        return;
    }
    EXPECT_EQ(r.status, 1);
    // The message names the table, the key column and the key, e.g. Data, row with the key
    // column's name, then 7 and a colon.
    const QString row =
        u"%1, row with %2 %3:"_s.arg(c.table, core::keyColumnOf(c.table)).arg(c.key);
    EXPECT_TRUE(r.err.contains(row)) << str(r.err);
    EXPECT_TRUE(r.err.contains(u"nothing was copied"_s)) << str(r.err);
    EXPECT_EQ(r.out, QString());
    // Nothing stays on the target, even when the refused row comes after other tables were copied.
    EXPECT_TRUE(targetHasNoTables());
}

const RefusedValueCase refusedValueCases[] = {
    {"FirstTable", u"Data"_s, u"compid"_s, 7},
    {"AfterOtherTablesWereCopied", u"PrintInfo"_s, u"CompID"_s, 5},
};

INSTANTIATE_TEST_SUITE_P(Values, CopyDatabaseRefusedValue, ::testing::ValuesIn(refusedValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    // Prepares the source and the target; returns the file to copy from.
    std::function<QString(CopyDatabase&)> prepare;
    QString reason;       // on standard error
    bool targetHasTables; // it must stay as it was; otherwise it must stay without tables
    // Set for cases that only apply when the target is a file.
    bool fileTargetOnly = false;
};

class CopyDatabaseRefusal : public CopyDatabase,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CopyDatabaseRefusal, CopiesNothing)
{
    const RefusalCase& c = GetParam();
    if (c.fileTargetOnly && onServer())
        GTEST_SKIP() << "the target is a server here";
    const QString file = c.prepare(*this);
    // prepare may have stopped on a fatal failure inside makeSource; the test ends there.
    if (HasFatalFailure())
        return;
    // Noted so the run can be checked neither to create nor to remove the source.
    const bool fileWasThere = QFileInfo::exists(file);
    std::map<QString, qint64> before;
    // A target with tables has its row counts kept, to show that the refused copy changed nothing.
    if (c.targetHasTables) {
        core::Database db;
        home.openDatabase(db);
        before = countsOf(db);
        ASSERT_FALSE(before.empty());
    }

    const CliRun r = copyFrom(file);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(c.reason)) << str(r.err);
    EXPECT_TRUE(r.err.contains(u"nothing was copied"_s)) << str(r.err);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(QFileInfo::exists(file), fileWasThere) << "the file to copy from is left as it was";
    if (c.targetHasTables) {
        core::Database db;
        home.openDatabase(db);
        EXPECT_EQ(countsOf(db), before);
    } else {
        EXPECT_TRUE(targetHasNoTables());
    }
}

const RefusalCase refusalCases[] = {
    {"TargetAlreadyHoldsTables",
     [](CopyDatabase& t) {
         t.makeSource(5);
         core::Database db;
         t.home.openDatabase(db);
         // The target gets the schema and one Models row, so it already holds tables and data.
         core::installSchema(db);
         db.execute(u"INSERT INTO Models (compid, model) VALUES (1, 'Kept')"_s);
         return t.source();
     },
     u"already holds tables"_s, true},
    {"MissingSourceFile", [](CopyDatabase& t) { return t.sourceDir.filePath(u"nowhere.db"_s); },
     u"nowhere.db"_s, false},
    {"SourceIsNotADatabase",
     [](CopyDatabase& t) {
         const QString file = t.sourceDir.filePath(u"notes.db"_s);
         QFile f(file);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         // Plain text 200 times over: the file has content but is not a database.
         f.write(QByteArray("Stock list, to type in later.\n").repeated(200));
         return file;
     },
     u"cannot read"_s, false},
    {"SourceHoldsNoProgramTables",
     [](CopyDatabase& t) {
         const QString file = t.sourceDir.filePath(u"other.db"_s);
         core::Database db;
         // A real SQLite file holding only a table the program does not use.
         db.openSqlite(file, core::SqliteFile::CreateIfMissing);
         db.execute(u"CREATE TABLE Contacts (name TEXT)"_s);
         return file;
     },
     u"none of the program's tables"_s, false},
    {"SettingsNameTheSourceItself",
     [](CopyDatabase& t) {
         t.makeSource(5);
         // Through another name, as a shared folder or a link would give it.
         const QString link = t.home.file(u"shared.db"_s);
         // The settings name the link rather than the source path, so the refusal must see that
         // both paths lead to one file.
         EXPECT_TRUE(QFile::link(t.source(), link));
         core::RegSaveValue(u"Database"_s, link);
         return t.source();
     },
     u"itself"_s, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CopyDatabaseRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyDatabase, WrongArgumentsAreAUsageError)
{
    // No --from, --from with no file, an unknown option, and --from given twice.
    const QStringList cases[] = {
        {},
        {u"--from"_s},
        {u"--file"_s, u"x.db"_s},
        {u"--from"_s, u"a.db"_s, u"--from"_s, u"b.db"_s},
    };
    for (const QStringList& args : cases) {
        const CliRun r = run(QStringList{u"copy-database"_s} + args);
        EXPECT_EQ(r.status, 2) << str(args.join(u' '));
        EXPECT_TRUE(r.err.contains(u"usage: placard-cli copy-database --from FILE"_s))
            << str(r.err);
    }
    // None of the usage errors touched the target.
    EXPECT_TRUE(targetHasNoTables());
}

// How the connection is cut, and whether the server ends up storing the commit.
struct LostCommitCase {
    const char* name;
    testing_support::CommitCutter::Cut cut;
    bool stored;
};

class CopyDatabaseLostCommit : public CopyDatabase,
                               public ::testing::WithParamInterface<LostCommitCase> {};

// The connection goes at the copy's commit: the message says what the target
// holds, whatever the program heard.
TEST_P(CopyDatabaseLostCommit, SaysWhatTheTargetHolds)
{
    const LostCommitCase& c = GetParam();
    // Runs only against the Postgres test server.
    if (testing_support::testEngine() != testing_support::TestEngine::Postgres)
        GTEST_SKIP() << "cuts a connection to the test server (cli_tests_postgres)";
    makeSource(30);
    CliRun r;
    {
        // Armed by the first statement containing INSERT INTO Data, the cutter cuts at the next
        // COMMIT. Both objects end with the block: the settings point at the server again and the
        // relays are joined before the target is checked.
        testing_support::CommitCutter cutter("INSERT INTO Data", c.cut);
        testing_support::ServerThroughCutter through(cutter);
        r = copyFrom(source());
        // The case only tests something if the cut really happened.
        EXPECT_TRUE(cutter.hasCut());
    }
    // The server stored the copy but its reply was lost. The program must exit 0 and say the copy
    // is complete, and every table must hold all of the source's rows.
    if (c.stored) {
        EXPECT_EQ(r.status, 0) << str(r.err);
        EXPECT_FALSE(r.err.contains(u"nothing was copied"_s)) << str(r.err);
        EXPECT_TRUE(r.err.contains(u"the copy is complete"_s)) << str(r.err);
        EXPECT_TRUE(r.out.contains(u"Copied "_s)) << str(r.out);
        core::Database from;
        from.openSqlite(source());
        core::Database to;
        home.openDatabase(to);
        for (const QString& table : programTables)
            EXPECT_EQ(countOf(to, table), countOf(from, table)) << str(table);
    } else {
        // The commit never reached the server: exit 1, and the target has no tables.
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(u"nothing was copied"_s)) << str(r.err);
        EXPECT_TRUE(targetHasNoTables());
    }
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cuts, CopyDatabaseLostCommit,
    ::testing::Values(LostCommitCase{"ReplyLostAfterTheServerStoredIt",
                                     testing_support::CommitCutter::Cut::AfterCommit, true},
                      LostCommitCase{"LostBeforeTheCommitReachedTheServer",
                                     testing_support::CommitCutter::Cut::BeforeCommit, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
