#include "import/ReportImportExport.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "import/ReportImportCommand.h"
#include "import/ReportImportFeedback.h"
#include "import/ReportText.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;

QString fixture(const QString& name)
{
    return QStringLiteral(IMPORT_FIXTURES) + u"/exports/"_s + name;
}

// A Data row as the import writes it.
struct Row {
    QString key;
    QString stocknum;
    QString yr;
    QString model;
    QString vin;
    double msrp = 0;
    bool stamped = false; // lupdate filled

    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << str(r.key) << " " << str(r.stocknum) << " " << str(r.yr) << " " << str(r.model) << " "
        << str(r.vin) << " " << r.msrp << (r.stamped ? " stamped" : "");
}

// The company's rows, after checking what every imported row shares.
std::vector<Row> importedRows(core::AppContext& context, qint16 compId)
{
    std::vector<Row> rows;
    QSqlQuery& q = context.db.query(
        u"SELECT [key], stocknum, yr, model, vin, msrp, lupdate, status, cartruck, compid "
        "FROM Data WHERE compid = ? ORDER BY pkey"_s,
        {compId});
    while (q.next()) {
        EXPECT_EQ(q.value(7).toInt(), -1) << "status of " << str(q.value(0).toString());
        EXPECT_EQ(q.value(8).toInt(), 0) << "cartruck of " << str(q.value(0).toString());
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toDouble(),
                        !q.value(6).toString().isEmpty()});
    }
    q.finish();
    return rows;
}

int dataRowCount(core::AppContext& context)
{
    QSqlQuery& q = context.db.query(u"SELECT COUNT(*) FROM Data"_s);
    q.next();
    const int count = q.value(0).toInt();
    q.finish();
    return count;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Counts what an import reports while it runs.
struct CountingFeedback final : importing::ImportFeedback {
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

// ---- columns of a line -----------------------------------------------------

struct ColumnCase {
    const char* name;
    QString line;
    int variant;
    importing::ExportColumns expected;
};

class ExportColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ExportColumnsTest, SplitsTrimsAndUpperCases)
{
    const ColumnCase& c = GetParam();
    EXPECT_EQ(importing::exportColumns(c.line, c.variant), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ExportColumnsTest,
    ::testing::Values(
        ColumnCase{"blanks trimmed, even columns upper-cased, odd ones kept",
                   u"  st 1 \t 20x4 \t camry le \t gray \t vin 1 \t $1,000 "_s,
                   3,
                   {u"ST 1"_s, u"20x4"_s, u"CAMRY LE"_s, u"gray"_s, u"VIN 1"_s, u"$1,000"_s}},
        ColumnCase{"a missing tab empties its column and those after it",
                   u"STOCK-0001\t2024\tCAMRY\tSEDAN BODY"_s,
                   2,
                   {u"STOCK-0001"_s, u"2024"_s, u"CAMRY"_s, {}, {}, {}}},
        ColumnCase{"column 5 is the rest after the fifth tab",
                   u"S1\t2024\tCAMRY\tX\tVIN0000001\t100\textra"_s,
                   2,
                   {u"S1"_s, u"2024"_s, u"CAMRY"_s, u"X"_s, u"VIN0000001"_s, u"100\textra"_s}},
        ColumnCase{"variant 4 keeps only the MSRP's digits, points and commas",
                   u"N\t2024\tf-150\tc3001\tvin0000001\tMSRP $52,315.00"_s,
                   4,
                   {u"N"_s, u"2024"_s, u"F-150"_s, u"c3001"_s, u"VIN0000001"_s, u"52,315.00"_s}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ExportColumns, OnlyALineLongerThan25CharactersIsRead)
{
    const QString line25 = u"A1\t2024\tab\tx\tVIN1234\t99.5"_s;
    const QString line26 = u"a1\t2024\tab\tx\tvin12345\t99.5"_s;
    ASSERT_EQ(line25.size(), 25);
    ASSERT_EQ(line26.size(), 26);
    EXPECT_EQ(importing::exportColumns(line25, 2), importing::ExportColumns{});
    EXPECT_EQ(
        importing::exportColumns(line26, 2),
        (importing::ExportColumns{u"A1"_s, u"2024"_s, u"AB"_s, u"x"_s, u"VIN12345"_s, u"99.5"_s}));
}

TEST(ExportLog, GivesSixGrowingLinesPerLine)
{
    const importing::ExportColumns columns{u"A"_s, u"B"_s, {}, u"D"_s, u"E"_s, u"F"_s};
    EXPECT_EQ(importing::exportLogLines(columns),
              (QStringList{u",A"_s, u",A,B"_s, u",A,B,"_s, u",A,B,,D"_s, u",A,B,,D,E"_s,
                           u",A,B,,D,E,F"_s}));
    EXPECT_EQ(importing::exportLogLines({}),
              (QStringList{u","_s, u",,"_s, u",,,"_s, u",,,,"_s, u",,,,,"_s, u",,,,,,"_s}));
}

struct VehicleCase {
    const char* name;
    importing::ExportColumns columns;
    int variant;
    std::optional<importing::ExportVehicle> expected;
};

class ExportVehicleTest : public ::testing::TestWithParam<VehicleCase> {};

TEST_P(ExportVehicleTest, TakesTheVariantsColumns)
{
    EXPECT_EQ(importing::exportVehicle(GetParam().columns, GetParam().variant),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ExportVehicleTest,
    ::testing::Values(
        VehicleCase{"variant 2: stock, year, model, -, VIN, MSRP",
                    {u"S1"_s, u"2024"_s, u"M"_s, u"x"_s, u"V"_s, u"$31,450.5"_s},
                    2,
                    importing::ExportVehicle{u"S1"_s, u"2024"_s, u"M"_s, u"V"_s, 31450.5}},
        VehicleCase{"variant 3: -, model, year, stock, VIN, MSRP",
                    {u"x"_s, u"M"_s, u"2024"_s, u"S1"_s, u"V"_s, u"100"_s},
                    3,
                    importing::ExportVehicle{u"S1"_s, u"2024"_s, u"M"_s, u"V"_s, 100}},
        VehicleCase{"variant 4: -, year, model, stock, VIN, MSRP",
                    {u"x"_s, u"2024"_s, u"M"_s, u"S1"_s, u"V"_s, u"100.12345"_s},
                    4,
                    importing::ExportVehicle{u"S1"_s, u"2024"_s, u"M"_s, u"V"_s, 100.1235}},
        VehicleCase{"variant 2 year not a number",
                    {u"S1"_s, u"TBD"_s, u"M"_s, u"x"_s, u"V"_s, u"100"_s},
                    2,
                    std::nullopt},
        VehicleCase{"variant 3 reads the year from column 2",
                    {u"x"_s, u"2024"_s, u"20X4"_s, u"S1"_s, u"V"_s, u"100"_s},
                    3,
                    std::nullopt},
        VehicleCase{"MSRP not a number",
                    {u"S1"_s, u"2024"_s, u"M"_s, u"x"_s, u"V"_s, u"call"_s},
                    2,
                    std::nullopt},
        VehicleCase{
            "MSRP missing", {u"S1"_s, u"2024"_s, u"M"_s, u"x"_s, u"V"_s, {}}, 2, std::nullopt},
        VehicleCase{"no stock number",
                    {QString(), u"2024"_s, u"M"_s, u"x"_s, u"V"_s, u"100"_s},
                    2,
                    std::nullopt},
        VehicleCase{"variant 1 has no columns",
                    {u"S1"_s, u"2024"_s, u"M"_s, u"x"_s, u"V"_s, u"100"_s},
                    1,
                    std::nullopt}));

// ---- importing a file ---------------------------------------------------------

struct FileCase {
    const char* name;
    int variant;
    QString file;
    std::vector<Row> expected;
};

const Row camry{u"1-A1001"_s,           u"A1001"_s, u"2024"_s, u"CAMRY LE"_s,
                u"1HGCM82633A004352"_s, 31450,      true};
const Row tacoma{u"1-A1002"_s,           u"A1002"_s, u"2023"_s, u"TACOMA"_s,
                 u"1FTFW1ET5DFC10312"_s, 42100.5,    true};
const Row highlander{u"1-b2001"_s,           u"b2001"_s, u"2024"_s, u"Highlander xle"_s,
                     u"5TDGZ3DC1PB123456"_s, 45990,      false};
const Row sienna{u"1-B2002"_s,           u"B2002"_s, u"2023"_s, u"Sienna"_s,
                 u"5TDYZ3DC2PS123456"_s, 38250,      false};
const Row f150{u"1-c3001"_s,           u"c3001"_s, u"2024"_s, u"F-150 XLT"_s,
               u"1FTFW1ET5DFC10312"_s, 52315,      false};
const Row ranger{u"1-C3002"_s,           u"C3002"_s, u"2024"_s, u"RANGER"_s,
                 u"1FTER4FH5PLE12345"_s, 33100,      false};

class ExportFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(ExportFileTest, AddsThePredictedRowsOnceOnly)
{
    const FileCase& c = GetParam();
    StickerFixture f;
    CountingFeedback feedback;
    const importing::ImportResult first =
        importing::importExportFile(f.context.db, 1, c.variant, fixture(c.file), feedback);
    EXPECT_FALSE(first.failed) << str(first.reason);
    EXPECT_EQ(first.added, int(c.expected.size()));
    EXPECT_EQ(importedRows(f.context, 1), c.expected);
    EXPECT_EQ(feedback.starts, 1);
    EXPECT_EQ(feedback.finishes, 1);
    EXPECT_EQ(feedback.lines, first.linesRead);
    EXPECT_EQ(feedback.lastAdded, first.added);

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
    f.context.db.execute(u"UPDATE Data SET [key] = '1-A1002'"_s);
    importing::ImportFeedback quiet;
    const auto result =
        importing::importExportFile(f.context.db, 1, 2, fixture(u"variant2.txt"_s), quiet);
    EXPECT_EQ(result.added, 1);
    QSqlQuery& q =
        f.context.db.query(u"SELECT model, status, msrp FROM Data WHERE stocknum = 'A1002'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"OWN MODEL"_s);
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
        const QStringList log = f.home.read(u"Log.txt"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
        if (variant == 2) {
            EXPECT_TRUE(log.isEmpty()) << str(log.join(u'\n'));
            continue;
        }
        ASSERT_EQ(log.size(), 6 * result.linesRead) << "variant " << variant;
        // The header line comes first; column 0 is upper-cased.
        const QString header = variant == 3 ? u",DEALER,Model,YEAR,Stock,VIN,Price"_s
                                            : u",TYPE,Year,MODEL,Stock,VIN,"_s;
        EXPECT_TRUE(log[5].startsWith(header + u"  "_s)) << str(log[5]);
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
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error in Import DataFile: "_s + path)) << str(log[0]);
    EXPECT_EQ(dataRowCount(f.context), 0);
}

// Writes n vehicle lines S0001... to path.
void writeVehicles(const QString& path, int n)
{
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
    writeVehicles(path, 1300);
    // The database refuses one vehicle in the third batch, as a full disk would.
    f.context.db.execute(u"CREATE TRIGGER refuse BEFORE INSERT ON Data WHEN NEW.stocknum = 'S1205' "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_s);
    importing::ImportFeedback quiet;
    const auto failed = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.reason.contains(u"disk is full"_s)) << str(failed.reason);
    EXPECT_EQ(failed.added, 1204);
    EXPECT_EQ(dataRowCount(f.context), 1204);

    f.context.db.execute(u"DROP TRIGGER refuse"_s);
    const auto rerun = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_FALSE(rerun.failed) << str(rerun.reason);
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
            if (added == 500 && !done) {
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
    EXPECT_EQ(result.added, 699);
    EXPECT_EQ(dataRowCount(f.context), 700);
}

// Another workstation stored the vehicle with its letters in the other case.
TEST(ExportFile, AVehicleStoredWithAccentedLettersInAnotherCaseIsNotAddedAgain)
{
    StickerFixture f;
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

// ---- the export's text -------------------------------------------------------

QByteArray utf16le(const QString& text, bool mark)
{
    QByteArray bytes = mark ? QByteArray("\xFF\xFE") : QByteArray();
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

const QString exportLines =
    u"Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n"
    u"A1\t2024\tcitro\u00EBn c4\tSedan\tVF7NCRHJ8FY123456\t$21,500.00\r\n"
    u"A2\t2024\tC4 \u2013 \u2019s \u20AC\tSedan\tVF7NCRHJ8FY123457\t19000.5\r\n"_s;
const std::vector<Row> exportRows = {
    {u"1-A1"_s, u"A1"_s, u"2024"_s, u"CITRO\u00CBN C4"_s, u"VF7NCRHJ8FY123456"_s, 21500, true},
    {u"1-A2"_s, u"A2"_s, u"2024"_s, u"C4 \u2013 \u2019S \u20AC"_s, u"VF7NCRHJ8FY123457"_s, 19000.5,
     true}};

TEST(ExportFile, ReadsEachEncodingAndLineEnd)
{
    QByteArray cp1252;
    for (const QChar c : exportLines)
        cp1252.append(importing::toCp1252(c).value_or('?'));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + exportLines.toUtf8()},
        {"UTF-8", exportLines.toUtf8()},
        {"UTF-16 with its mark", utf16le(exportLines, true)},
        {"UTF-16 without its mark", utf16le(exportLines, false)},
        {"Windows-1252", cp1252},
        {"CR line ends", QByteArray(cp1252).replace("\r\n", "\r")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StickerFixture f;
        const QString path = f.home.file(u"export.txt"_s);
        writeFile(path, c.bytes);
        importing::ImportFeedback quiet;
        const auto result = importing::importExportFile(f.context.db, 1, 2, path, quiet);
        EXPECT_FALSE(result.failed) << str(result.reason);
        EXPECT_EQ(importedRows(f.context, 1), exportRows);
    }
}

TEST(ExportFile, AFileWithNoExportLineCouldNotBeRead)
{
    StickerFixture f;
    f.context.Version = 2;
    const QString path = f.home.file(u"letter.txt"_s);
    writeFile(path, "Dear dealer, this letter is no export of vehicles.\r\n"
                    "It has long lines but not one tab in them.\r\n");
    ScriptedPrompter prompts;
    prompts.answer(Answer::Ok).answerInput(path).answer(Answer::Ok);
    importing::ImportFeedback quiet;
    const auto result = importing::ImportCommand(f.context, quiet);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(prompts.texts().last(),
              u"Error Importing Data. DataFile: "_s + path + u"\n"_s + path +
                  u" could not be read: no line of it holds tab-separated columns"_s);
    EXPECT_EQ(dataRowCount(f.context), 0);
}

TEST(ExportFile, ValuesAreFittedOrRefusedAndNoted)
{
    StickerFixture f;
    const QString path = f.home.file(u"wide.txt"_s);
    const QString vin = u"\t1HGCM82633A004352\t"_s;
    const QStringList lines = {
        u"A1\t2024\t"_s + QString(60, u'M') + u"\tx"_s + vin + u"100"_s,
        QString(51, u'S') + u"\t2024\tM\tx"_s + vin + u"100"_s,
        u"A3\t2024\tM\tx"_s + vin + u"1e20"_s,
        u"A4\t2024\tM\tx"_s + vin + u"99999999999999999999"_s,
        u"A5\t2024\tM\tx"_s + vin + u"$1e308"_s,
        u"A6\t2024\tM\tx"_s + vin + u"999,999,999,999.99"_s,
    };
    writeFile(path, lines.join(u"\r\n"_s).toLatin1());
    importing::ImportFeedback quiet;
    const auto result = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_FALSE(result.failed) << str(result.reason);
    EXPECT_EQ(importedRows(f.context, 1),
              (std::vector<Row>{{u"1-A1"_s, u"A1"_s, u"2024"_s, QString(50, u'M'),
                                 u"1HGCM82633A004352"_s, 100, true},
                                {u"1-A6"_s, u"A6"_s, u"2024"_s, u"M"_s, u"1HGCM82633A004352"_s,
                                 999999999999.99, true}}));
    const QStringList log = f.home.errorLogLines();
    EXPECT_EQ(log.filter(u"Import: line 1: the model of A1 was cut to 50 characters"_s).size(), 1);
    EXPECT_EQ(log.filter(u"Import: line 2: the stock number"_s).size(), 1);
    EXPECT_EQ(log.filter(u"beyond what a sticker prints; not imported"_s).size(), 3);
}

TEST(ExportFile, TheLineLogIsBounded)
{
    StickerFixture f;
    const QString path = f.home.file(u"long.txt"_s);
    QByteArray text;
    for (int i = 0; i < 250; ++i)
        text += "junk line without a single column at all\r\n";
    writeFile(path, text + "x\tCAMRY LE\t2024\tS1\t4T1B11HK5RU123456\t100\r\n");
    importing::ImportFeedback quiet;
    const auto result = importing::importExportFile(f.context.db, 1, 3, path, quiet);
    EXPECT_FALSE(result.failed) << str(result.reason);
    EXPECT_EQ(result.added, 1);
    const QStringList log = f.home.read(u"Log.txt"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 6 * 100 + 1);
    EXPECT_TRUE(log.last().startsWith(u"... and 151 more lines not logged"_s)) << str(log.last());
}

// ---- the window's command ---------------------------------------------------

TEST(ImportCommandTest, CancelOrEmptyPathEndsWithNothingImported)
{
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional(QString())}) {
        StickerFixture f;
        f.context.Version = 2;
        ScriptedPrompter prompts;
        prompts.answer(Answer::Ok).answerInput(answer).answer(Answer::Ok);
        importing::ImportFeedback quiet;
        const auto result = importing::ImportCommand(f.context, quiet);
        EXPECT_EQ(prompts.texts(),
                  (QStringList{u"Version: 2"_s, u"Enter Path & File Name of R&R Report to Import"_s,
                               u"Import Complete 0"_s}));
        EXPECT_EQ(prompts.shown()[1].title, u"Import"_s);
        EXPECT_FALSE(result.failed);
        EXPECT_FALSE(core::storedSetting(u"ImportFile"_s).has_value());
    }
}

TEST(ImportCommandTest, ImportsTheAnsweredFileAndRemembersIt)
{
    StickerFixture f;
    f.context.Version = 3;
    ScriptedPrompter prompts;
    prompts.answer(Answer::Ok).answerInput(fixture(u"variant3.txt"_s)).answer(Answer::Ok);
    importing::ImportFeedback quiet;
    const auto result = importing::ImportCommand(f.context, quiet);
    EXPECT_EQ(prompts.texts(),
              (QStringList{u"Version: 3"_s, u"Enter Path & File Name of R&R Report to Import"_s,
                           u"Import Complete 2"_s}));
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(importedRows(f.context, 1), (std::vector<Row>{highlander, sienna}));
    EXPECT_EQ(core::RegGetValue(u"ImportFile"_s, {}), fixture(u"variant3.txt"_s));
}

// Accepts every input box as offered, as a user pressing Enter.
class EnterPrompter final : public ui::Prompter {
public:
    EnterPrompter() { ui::setPrompter(this); }
    ~EnterPrompter() override { ui::setPrompter(nullptr); }
    ui::Answer message(const QString& text, const QString&, ui::Buttons, ui::Answer a) override
    {
        shown << text;
        return a;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& d) override
    {
        offered << d;
        return d;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QWidget&) override { return 0; }
    QStringList shown;
    QStringList offered;
};

TEST(ImportCommandTest, OffersTheRememberedPathOrTheVariantsDefault)
{
    StickerFixture f;
    importing::ImportFeedback quiet;
    {
        f.context.Version = 2;
        EnterPrompter enter;
        importing::ImportCommand(f.context, quiet);
        EXPECT_EQ(enter.offered, QStringList{u"C:\\rurizuz.txt"_s});
        EXPECT_TRUE(
            enter.shown.last().startsWith(u"Error Importing Data. DataFile: C:\\rurizuz.txt\n"_s))
            << str(enter.shown.last());
    }
    core::RegSaveValue(u"ImportFile"_s, fixture(u"variant4.txt"_s));
    {
        f.context.Version = 4;
        EnterPrompter enter;
        importing::ImportCommand(f.context, quiet);
        EXPECT_EQ(enter.offered, QStringList{fixture(u"variant4.txt"_s)});
        EXPECT_EQ(enter.shown, (QStringList{u"Version: 4"_s, u"Import Complete 2"_s}));
    }
}

TEST(ImportCommandTest, MissingFileShowsTheErrorWithThePath)
{
    StickerFixture f;
    f.context.Version = 2;
    const QString path = f.home.file(u"gone.txt"_s);
    ScriptedPrompter prompts;
    prompts.answer(Answer::Ok).answerInput(path).answer(Answer::Ok);
    importing::ImportFeedback quiet;
    EXPECT_TRUE(importing::ImportCommand(f.context, quiet).failed);
    // The message says why on a line of its own.
    EXPECT_EQ(prompts.texts().last(), u"Error Importing Data. DataFile: "_s + path +
                                          u"\nCannot read "_s + path +
                                          u": No such file or directory"_s);
    ASSERT_FALSE(f.home.errorLogLines().isEmpty());
    EXPECT_TRUE(f.home.errorLogLines()[0].startsWith(u"Msg: Error in Import DataFile: "_s + path));
}

TEST(ImportCommandTest, UnknownVariantShowsImportError)
{
    for (const qint16 variant : {qint16(0), qint16(5)}) {
        StickerFixture f;
        f.context.Version = variant;
        ScriptedPrompter prompts;
        prompts.answer(Answer::Ok).answer(Answer::Ok);
        importing::ImportFeedback quiet;
        EXPECT_TRUE(importing::ImportCommand(f.context, quiet).failed);
        EXPECT_EQ(prompts.texts(),
                  (QStringList{u"Version: "_s + QString::number(variant), u"Import Error"_s}));
        EXPECT_EQ(dataRowCount(f.context), 0);
    }
}

} // namespace
