// Statements on the database: counts, letter case in every alphabet, quotes,
// driver errors, and values stored as Qt would bind them.

#include "DatabaseFixture.h"
#include "FoldedStockNumbers.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QProcess>

#include <gtest/gtest.h>

#include <iterator>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

using namespace database_testing;

// Each update sets StockNum to the value it already holds, so the counts show that execute returns
// rows matched, not rows changed. A100 in company 1 and A100 in company 2 give one each. B200 is
// excluded by Status >= 0 because its status is -1. B1 matches no row.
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
    // The match holds for a bound parameter and for a literal, with the table and column names
    // also written in another case.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = ?"_s, {u"ABC123"_s}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM data WHERE STOCKNUM = 'AbC123'"_s), 1);
}

// same tells whether a search for typed must find the row holding stored.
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
        // Each case gets its own company, so a count sees only that case's row, not rows left by
        // earlier cases in the same tables.
        ++company;
        for (const auto& column : columns) {
            SCOPED_TRACE(column.column);
            const QString table = QString::fromLatin1(column.table);
            // The column name is bracket-quoted so that a name such as key reads as a column.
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
    // Column 3 of EXPLAIN QUERY PLAN is the step's detail text. "USING ... INDEX" there means the
    // lookup searched an index rather than scanning the table.
    const QString step = plan.value(3).toString();
    plan.finish();
    EXPECT_TRUE(step.contains(u"USING"_s) && step.contains(u"INDEX"_s)) << step.toStdString();
    testing_support::expectEachFoundWhateverTheCase(context.db, stocks);
    context.db.close();

    // The sqlite3 command-line tool must be on the PATH. It opens placard.db in the temporary
    // home, and its output must match the stock numbers in the order they were inserted, one per
    // line.
    QProcess tool;
    tool.start(u"sqlite3"_s,
               {home.file(u"placard.db"_s), u"SELECT stocknum FROM Data ORDER BY pkey"_s});
    // The tool is given 30000 ms to finish.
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
    // Both rows survive the delete.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
}

TEST_F(DatabaseTest, MalformedStatementRaisesWithTheDriversText)
{
    try {
        context.db.execute(u"UPDATE NoSuchTable SET x = 1"_s);
        FAIL() << "no error raised";
    } catch (const core::DbError& e) {
        EXPECT_TRUE(e.description().contains(u"NoSuchTable"_s, Qt::CaseInsensitive))
            << e.description().toStdString();
        // Indexed by the engine's enum value, so this order must follow testEngine's order:
        // SQLite, then PostgreSQL, then ODBC.
        const char* driver[] = {"QSQLITE", "QPSQL", "QODBC"};
        EXPECT_EQ(e.source().toStdString(), driver[int(testing_support::testEngine())]);
    }
}

// Writes bind through SQLite directly and reads through Qt; a value must be
// stored the same either way, type included.
TEST_F(DatabaseTest, WritesStoreEveryValueAsQtWouldBindIt)
{
    // Only database files are tested here, because the direct binding path goes through SQLite.
    if (testing_support::onServer())
        GTEST_SKIP() << "database files only: the direct road is SQLite's";
    // The values cover null against empty text, non-ASCII text, integers of several widths, a date
    // before year 1000, an invalid date and byte arrays with a zero byte.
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
        // byQt is written through query() and direct through execute() on the row just inserted,
        // so each row holds one value bound both ways.
        context.db.query(u"INSERT INTO Bound (byQt) VALUES (?)"_s, {value}).finish();
        context.db.execute(u"UPDATE Bound SET direct = ? WHERE rowid = last_insert_rowid()"_s,
                           {value});
    }
    // typeof and quote turn each cell into its storage type plus its exact value as text, so one
    // string comparison checks both.
    QSqlQuery& q = context.db.query(
        u"SELECT typeof(byQt) || ' ' || quote(byQt), typeof(direct) || ' ' || quote(direct) "
        "FROM Bound ORDER BY rowid"_s);
    int rows = 0;
    // Rows come back in rowid order, which is insertion order, so rows indexes back into values
    // for the failure message.
    while (q.next()) {
        EXPECT_EQ(q.value(1).toString().toStdString(), q.value(0).toString().toStdString())
            << values[rows].typeName();
        ++rows;
    }
    q.finish();
    // The count shows that no insert was lost.
    EXPECT_EQ(rows, int(std::size(values)));
}

} // namespace
