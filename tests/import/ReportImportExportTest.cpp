// Importing an export file: the rows each variant adds, vehicles already
// there, and a run that fails or meets another workstation.

#include "import/ReportImportExport.h"

#include "ReportImportExportFixture.h"
#include "core/Database.h"
#include "import/ReportImportFeedback.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using testing_support::StickerFixture;
using testing_support::str;

namespace {

using namespace export_testing;

using testing_support::PrintTo;

// Counts what an import reports while it runs.
struct CountingFeedback final : importing::ImportFeedback {
    // starts and finishes count calls. lines and lastAdded keep only the latest values, so after a
    // run they match the final totals.
    int starts = 0;
    int lines = 0;
    int finishes = 0;
    int lastAdded = 0;
    void started(qint64) override { ++starts; }
    void lineRead(qint64, int l, int added) override
    {
        lines = l;
        lastAdded = added;
    }
    void finished() override { ++finishes; }
};

// ---- importing a file ---------------------------------------------------------

struct FileCase {
    const char* name;
    int variant;
    QString file;
    std::vector<Row> expected;
};

class ExportFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(ExportFileTest, AddsThePredictedRowsOnceOnly)
{
    const FileCase& c = GetParam();
    StickerFixture f;
    CountingFeedback feedback;
    // Imports into company 1 with the case's variant and fixture file.
    const importing::ImportResult first =
        importing::importExportFile(f.context.db, 1, c.variant, fixture(c.file), feedback);
    EXPECT_FALSE(first.failed) << str(first.reason);
    EXPECT_EQ(first.added, int(c.expected.size()));
    EXPECT_EQ(importedRows(f.context, 1), c.expected);
    EXPECT_EQ(feedback.starts, 1);
    EXPECT_EQ(feedback.finishes, 1);
    // The last progress call must report the same totals as the result.
    EXPECT_EQ(feedback.lines, first.linesRead);
    EXPECT_EQ(feedback.lastAdded, first.added);

    // Running the same file again must find every vehicle already present and add none.
    const importing::ImportResult second =
        importing::importExportFile(f.context.db, 1, c.variant, fixture(c.file), feedback);
    EXPECT_FALSE(second.failed);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(importedRows(f.context, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExportFileTest,
    ::testing::Values(FileCase{"variant2", 2, u"variant2.txt"_s, {camry, tacoma}},
                      FileCase{"variant3", 3, u"variant3.txt"_s, {highlander, sienna}},
                      FileCase{"variant4", 4, u"variant4.txt"_s, {f150, ranger}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys are prefixed with the company id, so the same stock numbers under company 2 give keys such
// as "2-A1001". Both companies' rows coexist, 4 in all.
TEST(ExportFile, SameStockNumberForTwoCompaniesGivesTwoRows)
{
    StickerFixture f;
    importing::ImportFeedback quiet;
    EXPECT_EQ(
        importing::importExportFile(f.context.db, 1, 2, fixture(u"variant2.txt"_s), quiet).added,
        2);
    EXPECT_EQ(
        importing::importExportFile(f.context.db, 2, 2, fixture(u"variant2.txt"_s), quiet).added,
        2);
    const std::vector<Row> second = importedRows(f.context, 2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].key, u"2-A1001"_s);
    EXPECT_EQ(dataRowCount(f.context), 4);
}

TEST(ExportFile, AVehicleTheCompanyHasIsLeftAsItIs)
{
    StickerFixture f;
    f.addVehicle(u"A1002"_s, u"OWN MODEL"_s, 1, 99.0);
    // The key is set to the one the import would build, so the import sees this vehicle as already
    // present. The UPDATE has no WHERE, but only this row exists.
    f.context.db.execute(u"UPDATE Data SET [key] = '1-A1002'"_s);
    importing::ImportFeedback quiet;
    const auto result =
        importing::importExportFile(f.context.db, 1, 2, fixture(u"variant2.txt"_s), quiet);
    // The variant 2 file has two vehicles, and only A1001 is added.
    EXPECT_EQ(result.added, 1);
    QSqlQuery& q =
        f.context.db.query(u"SELECT model, status, msrp FROM Data WHERE stocknum = 'A1002'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"OWN MODEL"_s);
    // Status 0, the own model and price 99 survive, so the existing row was not rewritten as
    // imported.
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toDouble(), 99.0);
    EXPECT_FALSE(q.next());
    q.finish();
}

TEST(ExportFile, Variants3And4LogEveryLineAndVariant2NoLine)
{
    for (const int variant : {2, 3, 4}) {
        StickerFixture f;
        importing::ImportFeedback quiet;
        const QString file = u"variant%1.txt"_s.arg(variant);
        const auto result =
            importing::importExportFile(f.context.db, 1, variant, fixture(file), quiet);
        // Log.txt lines are split on CRLF, and empty ones are dropped.
        const QStringList log = f.home.read(u"Log.txt"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
        if (variant == 2) {
            EXPECT_TRUE(log.isEmpty()) << str(log.join(u'\n'));
            continue;
        }
        // Variants 3 and 4 write six log lines for each line read.
        ASSERT_EQ(log.size(), 6 * result.linesRead) << "variant " << variant;
        // The header line comes first; column 0 is upper-cased.
        const QString header = variant == 3 ? u",DEALER,Model,YEAR,Stock,VIN,Price"_s
                                            : u",TYPE,Year,MODEL,Stock,VIN,"_s;
        EXPECT_TRUE(log[5].startsWith(header + u"  "_s)) << str(log[5]);
        // log[0] must start with the header cut after its second field, for example ",DEALER" for
        // variant 3. log[5] must start with the whole header. Both are followed by two spaces.
        EXPECT_TRUE(log[0].startsWith(header.section(u',', 0, 1) + u"  "_s)) << str(log[0]);
    }
}

TEST(ExportFile, MissingFileIsLoggedAndFails)
{
    StickerFixture f;
    importing::ImportFeedback quiet;
    const QString path = f.home.file(u"nothing-here.txt"_s);
    const auto result = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.reason.contains(path)) << str(result.reason);
    const QStringList log = f.home.errorLogLines();
    // The missing file gives exactly one error log line and no rows.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error in Import DataFile: "_s + path)) << str(log[0]);
    EXPECT_EQ(dataRowCount(f.context), 0);
}

// Writes n vehicle lines S0001... to path.
void writeVehicles(const QString& path, int n)
{
    // A tab-separated header and then CRLF lines. For i = 7 the line is
    // "S0007\t2024\tCAMRY\tSEDAN\t1HGCM82633A000007\t$25,000.00".
    QByteArray text = "Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n";
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("S%1\t2024\tCAMRY\tSEDAN\t1HGCM82633A%2\t$25,000.00\r\n")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .toLatin1();
    writeFile(path, text);
}

TEST(ExportFile, AFailureKeepsWhatWasStoredAndARerunAddsTheRest)
{
    StickerFixture f;
    const QString path = f.home.file(u"long.txt"_s);
    // 1300 lines, so the refused S1205 falls in the third batch when batches hold 500 lines.
    writeVehicles(path, 1300);
    // The database refuses one vehicle in the third batch, as a full disk would.
    f.context.db.execute(u"CREATE TRIGGER refuse BEFORE INSERT ON Data WHEN NEW.stocknum = 'S1205' "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_s);
    importing::ImportFeedback quiet;
    const auto failed = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.reason.contains(u"disk is full"_s)) << str(failed.reason);
    // Both the count and the table hold 1204 rows. Everything before the refused vehicle stays
    // stored, including the third batch's rows before it.
    EXPECT_EQ(failed.added, 1204);
    EXPECT_EQ(dataRowCount(f.context), 1204);

    f.context.db.execute(u"DROP TRIGGER refuse"_s);
    const auto rerun = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_FALSE(rerun.failed) << str(rerun.reason);
    // The rerun adds 1300 - 1204 = 96 rows: the refused vehicle and all after it.
    EXPECT_EQ(rerun.added, 96);
    QSqlQuery& q = f.context.db.query(
        u"SELECT COUNT(DISTINCT [key]), COUNT(*), MIN(status), MAX(status) FROM Data"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1300);
    EXPECT_EQ(q.value(1).toInt(), 1300);
    EXPECT_EQ(q.value(2).toInt(), -1);
    EXPECT_EQ(q.value(3).toInt(), -1);
    q.finish();
}

TEST(ExportFile, AVehicleAddedElsewhereDuringTheRunIsNotAddedTwice)
{
    StickerFixture f;
    const QString path = f.home.file(u"long.txt"_s);
    writeVehicles(path, 700);
    // Another workstation adds S0600 (typed in lower case) between the first
    // batch and the second, when the database is free for it.
    struct OtherWorkstation final : importing::ImportFeedback {
        core::Database* db = nullptr;
        bool done = false;
        void lineRead(qint64, int lines, int added) override
        {
            // The first time lineRead reports 500 added, another row is inserted. done keeps later
            // calls from inserting again.
            if (added == 500 && !done) {
                // The key is in lower case, so the import must match stock numbers regardless of
                // case.
                db->execute(u"INSERT INTO Data (compid, [key], stocknum, status) "
                            "VALUES (1, '1-s0600', 'S0600', 0)"_s);
                done = true;
            }
            Q_UNUSED(lines);
        }
    } other;
    other.db = &f.context.db;
    const auto result = importing::importExportFile(f.context.db, 1, 2, path, other);
    ASSERT_TRUE(other.done);
    EXPECT_FALSE(result.failed) << str(result.reason);
    // Of 700 lines, S0600 is skipped as already present, leaving 699 added and 700 rows in all.
    EXPECT_EQ(result.added, 699);
    EXPECT_EQ(dataRowCount(f.context), 700);
}

// Another workstation stored the vehicle with its letters in the other case.
TEST(ExportFile, AVehicleStoredWithAccentedLettersInAnotherCaseIsNotAddedAgain)
{
    StickerFixture f;
    // The stored row uses the lower-case accented letter, and the file carries the upper-case one.
    // Matching must fold case beyond ASCII.
    f.context.db.execute(
        u"INSERT INTO Data (compid, [key], stocknum, status) VALUES (1, ?, ?, 0)"_s,
        {u"1-\u00e91001"_s, u"\u00e91001"_s});
    const QString path = f.home.file(u"accented.txt"_s);
    writeFile(path,
              QStringLiteral("Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n"
                             "\u00c91001\t2024\tCAMRY\tSEDAN\t1HGCM82633A004352\t$25,000.00\r\n")
                  .toLatin1());
    importing::ImportFeedback quiet;
    const auto result = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_FALSE(result.failed) << str(result.reason);
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(dataRowCount(f.context), 1);
}

} // namespace
