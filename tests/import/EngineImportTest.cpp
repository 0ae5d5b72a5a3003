// The two import stages on real SQLite files: the staging table, cutting a
// downloaded report into it, and copying new vehicles into data.
#include "import/Engine.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "import/ReportImportFeedback.h"
#include "import/ReportText.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QFile>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace importing;
using testing_support::ScriptedPrompter;
using testing_support::str;
using testing_support::TempHome;

namespace {

using testing_support::PrintTo;

const QString reports = QStringLiteral(IMPORT_FIXTURES "/reports");

using Rows = std::vector<QVariantList>;

// A dealer database (the program's schema) that the definition names.
class EngineImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openSqlite(dbPath, core::SqliteFile::CreateIfMissing);
        core::installSchema(db);
    }

    Definition fixtureDefinition() const
    {
        Definition definition = readDefinition(reports + u"/engine.cin"_s);
        definition.database = dbPath;
        return definition;
    }

    // A definition of the given fields over a report cut by "NEW" in column 1.
    Definition smallDefinition(const QStringList& fields) const
    {
        Definition definition;
        definition.database = dbPath;
        definition.companyId = u"1"_s;
        definition.table = u"Input"_s;
        definition.overwrite = true;
        definition.qualifiers[0].position = u"1"_s;
        definition.qualifiers[0].value = u"NEW"_s;
        definition.fields = fields;
        return definition;
    }

    QString writeReport(const QStringList& lines, const QString& name = u"report.txt"_s) const
    {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toLatin1() + "\r\n";
        return writeBytes(bytes, name);
    }

    QString writeBytes(const QByteArray& bytes, const QString& name = u"report.txt"_s) const
    {
        const QString path = home.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    Rows rows(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = db.query(sql, params);
        Rows out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out.push_back(row);
        }
        q.finish();
        return out;
    }

    int count(const QString& table)
    {
        return rows(u"SELECT COUNT(*) FROM "_s + table).front().front().toInt();
    }

    QStringList columnTypes(const QString& table)
    {
        QStringList out;
        for (const QVariantList& row :
             rows(u"SELECT name, type FROM pragma_table_info(?)"_s, {table}))
            out << row[0].toString() + u' ' + row[1].toString();
        return out;
    }

    TempHome home;
    QString dbPath = home.file(u"dealer.db"_s);
    core::Database db;
    ScriptedPrompter prompts;
};

// The staging rows the fixture report gives, in report order.
const Rows fixtureStaging = {
    {u"012345"_s, 24, u"CAMRY LE SEDAN"_s, u"4T1B11HK5RU123456"_s, 28455.0, u"2024-03-01"_s, u"C"_s,
     u"Silver Metallic"_s, u"Smith, John A"_s, 7},
    // An empty line inside the record does not use up its second line group.
    {u"012346"_s, 24, u"TACOMA SR5 DBL CAB"_s, u"3TMCZ5AN1RM123457"_s, 41210.5, u"2024-02-28"_s,
     u"T"_s, u"Midnight Black"_s, u"Doe, Jane"_s, 7},
    {u"000000"_s, 24, u"COROLLA LE"_s, u"5YFB4MDE0RP123459"_s, 23145.0, u"2024-03-04"_s, u"C"_s,
     u"White"_s, u"Smith, John A"_s, 7},
    // "CALL" is no amount and 13/45/24 no date; the short second line has no buyer.
    {u"12347"_s, 25, u"RAV4 XLE AWD"_s, u"2T3P1RFV8SW123458"_s, QVariant(), QVariant(), u"T"_s,
     u"Blue"_s, QVariant(), 7},
    // A year of XX is no number; the first line ends before the car/truck column.
    {u"012348"_s, QVariant(), u"PRIUS LE"_s, u"JTDACAAU0R3123450"_s, 32000.0, u"2024-02-29"_s,
     QVariant(), QVariant(), u"Jones, Mary K"_s, 7},
};

// The vehicles it gives for company 1: all zeros names no vehicle.
const Rows fixtureVehicles = {
    {1, -1, u"1-12345"_s, u"12345"_s, 0, u"CAMRY LE SEDAN"_s, u"4T1B11HK5RU123456"_s, 28455.0,
     QVariant()},
    {1, -1, u"1-12346"_s, u"12346"_s, 1, u"TACOMA SR5 DBL CAB"_s, u"3TMCZ5AN1RM123457"_s, 41210.5,
     QVariant()},
    {1, -1, u"1-12347"_s, u"12347"_s, 1, u"RAV4 XLE AWD"_s, u"2T3P1RFV8SW123458"_s, QVariant(),
     QVariant()},
    {1, -1, u"1-12348"_s, u"12348"_s, 0, u"PRIUS LE"_s, u"JTDACAAU0R3123450"_s, 32000.0,
     QVariant()},
};

const QString stagingQuery = u"SELECT stocknum, yr, model, vin, MSRP, received, cartruck, color, "
                             u"buyer, CompID FROM Input ORDER BY rowid"_s;
const QString vehicleQuery = u"SELECT compid, status, [key], stocknum, cartruck, model, vin, "
                             u"msrp, yr FROM data ORDER BY pkey"_s;

void expectRows(const Rows& actual, const Rows& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(actual[r].size(), expected[r].size()) << "row " << r;
        for (qsizetype c = 0; c < expected[r].size(); ++c) {
            const QVariant& want = expected[r][c];
            const QVariant& got = actual[r][c];
            if (want.isNull())
                EXPECT_TRUE(got.isNull())
                    << "row " << r << " column " << c << ": " << str(got.toString());
            else if (want.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << "row " << r << " column " << c;
            else
                EXPECT_EQ(str(got.toString()), str(want.toString()))
                    << "row " << r << " column " << c;
        }
    }
}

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

    EXPECT_EQ(ImportData(definition, 1), 4);
    expectRows(rows(vehicleQuery), fixtureVehicles);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(EngineImport, SecondRunAddsNothing)
{
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "append");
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
    db.execute(u"INSERT INTO data (compid, status, [key], stocknum, cartruck, model, msrp) "
               u"VALUES (1, 1, '1-12346', '12346', 0, 'OLD MODEL', 99)"_s);
    db.execute(u"INSERT INTO data (compid, status, [key], stocknum, model) "
               u"VALUES (2, 0, '2-12345', '12345', 'OTHER DEALER')"_s);
    const Definition definition = fixtureDefinition();
    ReadReport(definition, reports + u"/engine.txt"_s);
    EXPECT_EQ(ImportData(definition, 1), 3);
    expectRows(rows(u"SELECT status, cartruck, model, msrp FROM data WHERE compid = 1 AND "
                    u"stocknum = '12346'"_s),
               {{1, 0, u"OLD MODEL"_s, 99.0}});
    EXPECT_EQ(rows(u"SELECT 1 FROM data WHERE compid = 1 AND stocknum = '12345'"_s).size(), 1u);
    EXPECT_EQ(count(u"data"_s), 5);
}

TEST_F(EngineImport, StagedStockNumbersAndCarTruckCodes)
{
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
    for (const auto& s : staged)
        db.execute(u"INSERT INTO Input (stocknum, cartruck, model, vin, MSRP, CompID) "
                   u"VALUES (?, ?, 'M', NULL, 10.5, 9)"_s,
                   {s.stocknum, s.cartruck});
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
    db.execute(u"CREATE TRIGGER fail BEFORE INSERT ON data WHEN NEW.stocknum = '12347' "
               u"BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    prompts.answer(ui::Answer::Ok);
    EXPECT_EQ(ImportData(definition, 1), 2);
    EXPECT_EQ(prompts.texts(), QStringList{u"Error In ImportData"_s});
    ASSERT_FALSE(home.errorLogLines().isEmpty());
    EXPECT_TRUE(home.errorLogLines().last().contains(u"Error In ImportData"_s));
    EXPECT_TRUE(home.errorLogLines().last().contains(u"disk full"_s));
    EXPECT_EQ(count(u"data"_s), 2);

    db.execute(u"DROP TRIGGER fail"_s);
    EXPECT_EQ(ImportData(definition, 1), 2);
    expectRows(rows(vehicleQuery), fixtureVehicles);
}

TEST_F(EngineImport, ImportDataReportsAMissingTable)
{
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
    for (const auto& s : staged)
        db.execute(u"INSERT INTO Input (stocknum, model, vin, MSRP) VALUES (?, ?, ?, ?)"_s,
                   {s.stocknum, s.model, s.vin, s.msrp});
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
            if (rows != 400)
                return;
            db->execute(u"INSERT INTO data (compid, status, [key], stocknum) "
                        u"VALUES (1, 0, '1-s0650', 's0650')"_s);
            done = true;
        }
    } other;
    other.db = &db;
    EXPECT_EQ(ImportData(smallDefinition({}), 1, &other), 399);
    ASSERT_TRUE(other.done);
    EXPECT_EQ(count(u"data"_s), 700);
    EXPECT_TRUE(rows(u"SELECT stocknum FROM data GROUP BY compid, stocknum COLLATE NOCASE "
                     u"HAVING COUNT(*) > 1"_s)
                    .empty());
}

TEST_F(EngineImport, ManyVehiclesCrossBatchBoundaries)
{
    QStringList lines{u"DATE PRINTED=03/05/2409:15:32"_s, u"NOTE=*PLACAR"_s};
    for (int i = 1; i <= 450; ++i)
        lines << u"NEW %1 MODEL%2"_s.arg(i, 6, 10, QChar(u'0')).arg(i % 7);
    const Definition definition =
        smallDefinition({u"1,5,6,stocknum,String"_s, u"1,12,6,model,String"_s});
    EXPECT_EQ(ReadReport(definition, writeReport(lines)), 450);
    EXPECT_EQ(ImportData(definition, 1), 450);
    EXPECT_EQ(count(u"data"_s), 450);
    expectRows(rows(u"SELECT stocknum, model FROM data WHERE stocknum = '450'"_s),
               {{u"450"_s, u"MODEL2"_s}});
}

// ---- Cutting records -------------------------------------------------------

struct CutCase {
    const char* name;
    QStringList fields;
    QStringList report;
    Rows staged; // columns a, b, c
};

class RecordCutting : public EngineImport, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RecordCutting, StagesOneRowPerStartLine)
{
    const CutCase& c = GetParam();
    ReadReport(smallDefinition(c.fields), writeReport(c.report));
    expectRows(rows(u"SELECT a, b, c FROM Input ORDER BY rowid"_s), c.staged);
}

const QStringList threeLines = {u"1,5,3,a,String"_s, u"2,1,3,b,String"_s, u"3,1,3,c,String"_s};

INSTANTIATE_TEST_SUITE_P(
    Reports, RecordCutting,
    ::testing::Values(
        CutCase{"lines_before_first_start_ignored",
                threeLines,
                {u"xyz"_s, u"BBB"_s, u"NEW AAA"_s, u"BBB"_s, u"CCC"_s},
                {{u"AAA"_s, u"BBB"_s, u"CCC"_s}}},
        CutCase{"empty_lines_do_not_use_a_group",
                threeLines,
                {u"NEW AAA"_s, u""_s, u""_s, u"BBB"_s, u""_s, u"CCC"_s},
                {{u"AAA"_s, u"BBB"_s, u"CCC"_s}}},
        CutCase{"consecutive_start_lines",
                threeLines,
                {u"NEW AAA"_s, u"NEW DDD"_s, u"EEE"_s},
                {{u"AAA"_s, QVariant(), QVariant()}, {u"DDD"_s, u"EEE"_s, QVariant()}}},
        CutCase{"lines_past_last_group_carry_nothing",
                threeLines,
                {u"NEW AAA"_s, u"BBB"_s, u"CCC"_s, u"DDD"_s, u"EEE"_s},
                {{u"AAA"_s, u"BBB"_s, u"CCC"_s}}},
        CutCase{"line_numbers_only_group",
                {u"1,5,3,a,String"_s, u"4,1,3,b,String"_s, u"9,1,3,c,String"_s},
                {u"NEW AAA"_s, u"BBB"_s, u"CCC"_s},
                {{u"AAA"_s, u"BBB"_s, u"CCC"_s}}},
        CutCase{"short_line_leaves_field_empty_next_field_still_read",
                {u"1,20,3,a,String"_s, u"1,5,3,b,String"_s, u"1,9,9,c,String"_s},
                {u"NEW BBB CC"_s},
                {{QVariant(), u"BBB"_s, u"CC"_s}}},
        CutCase{"qualifier_is_case_sensitive_and_positional",
                threeLines,
                {u"new AAA"_s, u" NEW AAA"_s, u"NEW QQQ"_s},
                {{u"QQQ"_s, QVariant(), QVariant()}}},
        CutCase{"no_start_line_stores_nothing", threeLines, {u"AAA"_s, u"BBB"_s}, {}},
        CutCase{"short_entries_skipped",
                {u"1,5,3,a,String"_s, u"x"_s, u"2,1,3,b,String"_s, u"3,1,3,c,String"_s},
                {u"NEW AAA"_s, u"BBB"_s},
                {{u"AAA"_s, u"BBB"_s, QVariant()}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineImport, RecordLongerThanTheGroupTableIgnoresTheRestAndLogsOnce)
{
    QStringList fields;
    QStringList report{u"NEW"_s};
    for (int line = 1; line <= 32; ++line)
        fields << u"%1,1,5,f%1,String"_s.arg(line);
    for (int line = 2; line <= 34; ++line)
        report << u"L%1"_s.arg(line);
    report << u"NEW"_s << u"L2"_s;
    const Definition definition = smallDefinition(fields);
    EXPECT_EQ(ReadReport(definition, writeReport(report)), 2);
    expectRows(
        rows(u"SELECT f1, f2, f31, f32 FROM Input ORDER BY rowid"_s),
        {{u"NEW"_s, u"L2"_s, u"L31"_s, QVariant()}, {u"NEW"_s, u"L2"_s, QVariant(), QVariant()}});
    const QStringList logged = home.errorLogLines().filter(u"runs past"_s);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().contains(u"line 1 "_s)) << str(logged.front());
}

// ---- The report's text -------------------------------------------------------

// A vehicle line: model in columns 5 to 18, VIN 20 to 36, MSRP 38 to 47.
QString vehicleLine(const QString& model, const QString& vin, const QString& msrp)
{
    return u"NEW "_s + model.leftJustified(14) + u' ' + vin + u' ' + msrp.rightJustified(10);
}

const QStringList vehicleFields = {u"1,5,14,model,String"_s, u"1,20,17,vin,String"_s,
                                   u"1,38,10,MSRP,Currency"_s};

QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

QByteArray cp1252(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(importing::toCp1252(c).value_or('?'));
    return bytes;
}

const QString citroen =
    vehicleLine(u"CITRO\u00CBN C4 \u00C9"_s, u"VF7NCRHJ8FY123456"_s, u"21,500.00"_s);
const QString dashes =
    vehicleLine(u"C4 \u2013 \u2019S \u20AC"_s, u"VF7NCRHJ8FY123457"_s, u"19,000.50"_s);
const Rows citroenRow = {{u"CITRO\u00CBN C4 \u00C9"_s, u"VF7NCRHJ8FY123456"_s, 21500.0}};
const Rows bothRows = {citroenRow[0],
                       {u"C4 \u2013 \u2019S \u20AC"_s, u"VF7NCRHJ8FY123457"_s, 19000.5}};

struct TextCase {
    const char* name;
    QByteArray report;
    Rows staged; // model, vin, MSRP
};

class ReportText : public EngineImport, public ::testing::WithParamInterface<TextCase> {};

// Every accented letter read as two would push the VIN and the MSRP out of
// their columns; a line end not seen would leave one record.
TEST_P(ReportText, FieldsStayInTheirColumns)
{
    ReadReport(smallDefinition(vehicleFields), writeBytes(GetParam().report));
    expectRows(rows(u"SELECT model, vin, MSRP FROM Input ORDER BY rowid"_s), GetParam().staged);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ReportText,
    ::testing::Values(
        TextCase{"utf8_with_mark", "\xEF\xBB\xBF" + (citroen + u"\r\n"_s + dashes).toUtf8(),
                 bothRows},
        TextCase{"utf8_without_mark", (citroen + u"\n"_s + dashes).toUtf8(), bothRows},
        TextCase{"utf16_with_mark", utf16le(citroen + u"\r\n"_s + dashes), bothRows},
        TextCase{"windows_1252", cp1252(citroen + u"\r\n"_s + dashes), bothRows},
        TextCase{"cr_only_line_ends", cp1252(citroen + u"\r"_s + dashes + u"\r"_s), bothRows},
        TextCase{"control_characters_are_blanks",
                 cp1252(citroen).replace("CITRO", QByteArray("CI\0\x01O", 5)),
                 {{u"CI  O\u00CBN C4 \u00C9"_s, u"VF7NCRHJ8FY123456"_s, 21500.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineImport, AmountsNoStickerPrintsAreLeftEmptyAndNoted)
{
    const QStringList amounts = {u"1e20"_s, u"99999999999999999999"_s, u"$1e308"_s, u"-1e13"_s,
                                 u"999,999,999,999.99"_s};
    QStringList report;
    for (const QString& amount : amounts)
        report << u"NEW "_s + amount;
    ReadReport(smallDefinition({u"1,5,25,MSRP,Currency"_s}), writeReport(report));
    expectRows(rows(u"SELECT MSRP FROM Input ORDER BY rowid"_s),
               {{QVariant()}, {QVariant()}, {QVariant()}, {QVariant()}, {999999999999.99}});
    const QStringList noted = home.errorLogLines().filter(u"beyond what a sticker prints"_s);
    ASSERT_EQ(noted.size(), 4);
    EXPECT_TRUE(noted[0].contains(u"ReadReport: line 1: MSRP \"1e20\""_s)) << str(noted[0]);
}

TEST_F(EngineImport, NotesOfOneKindAreBounded)
{
    QStringList report;
    for (int i = 0; i < 150; ++i)
        report << u"NEW 1e20"_s;
    ReadReport(smallDefinition({u"1,5,25,MSRP,Currency"_s}), writeReport(report));
    const QStringList log = home.errorLogLines();
    EXPECT_EQ(log.filter(u"beyond what a sticker prints"_s).size(), 100);
    EXPECT_EQ(log.filter(u"... and 50 more refused amounts not logged"_s).size(), 1);
    EXPECT_EQ(log.size(), 101);
}

// ---- Errors while reading ----------------------------------------------------

TEST_F(EngineImport, ReadReportErrorsLeaveTheStagingTableAsItWas)
{
    const Definition good = fixtureDefinition();
    ReadReport(good, reports + u"/engine.txt"_s);

    const struct {
        const char* name;
        std::function<void(Definition&)> spoil;
        QString report;
        int checkDataMessages = 0;
    } cases[] = {
        {"missing report", [](Definition&) {}, u"/no/such/report.txt"_s},
        {"company not a number", [](Definition& d) { d.companyId = u"seven"_s; }, {}},
        {"qualifier position not a number",
         [](Definition& d) { d.qualifiers[0].position = u"x"_s; },
         {}},
        {"qualifier position zero", [](Definition& d) { d.qualifiers[0].position = u"0"_s; }, {}},
        {"field position not a number",
         [](Definition& d) { d.fields << u"2,x,3,extra,String"_s; },
         {},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Definition definition = good;
        c.spoil(definition);
        for (int i = 0; i < c.checkDataMessages; ++i)
            prompts.answer(ui::Answer::Ok);
        const QString report = c.report.isEmpty() ? reports + u"/engine.txt"_s : c.report;
        EXPECT_THROW(ReadReport(definition, report), core::PlacardError);
        expectRows(rows(stagingQuery), fixtureStaging);
    }
}

TEST_F(EngineImport, ErrorPartWayKeepsTheRowsStoredBeforeIt)
{
    // A staging table that refuses a row without a model.
    db.execute(u"CREATE TABLE Input (a VARCHAR(3) NOT NULL, CompID INTEGER)"_s);
    const Definition definition = smallDefinition({u"1,5,3,a,String"_s});
    const QString report = writeReport({u"NEW AAA"_s, u"NEW BBB"_s, u"NEW"_s, u"NEW DDD"_s});
    EXPECT_THROW(ReadReport(definition, report), core::PlacardError);
    expectRows(rows(u"SELECT a FROM Input ORDER BY rowid"_s), {{u"AAA"_s}, {u"BBB"_s}});
}

// ---- The staging table ---------------------------------------------------------

TEST_F(EngineImport, CheckDataCreatesTheFileAndAddsMissingColumns)
{
    Definition definition = fixtureDefinition();
    definition.database = home.file(u"new.db"_s);
    ASSERT_TRUE(CheckData(definition));
    {
        core::Database created;
        created.openSqlite(definition.database);
        EXPECT_TRUE(created.hasTable(u"Input"_s));
    }

    db.execute(u"CREATE TABLE Input (stocknum VARCHAR(6), notes VARCHAR(40), CompID INTEGER)"_s);
    db.execute(u"INSERT INTO Input (stocknum, notes, CompID) VALUES ('1', 'kept', 1)"_s);
    ASSERT_TRUE(CheckData(fixtureDefinition()));
    EXPECT_EQ(columnTypes(u"Input"_s),
              (QStringList{u"stocknum VARCHAR(6)"_s, u"notes VARCHAR(40)"_s, u"CompID INTEGER"_s,
                           u"yr INTEGER"_s, u"model VARCHAR(20)"_s, u"vin VARCHAR(17)"_s,
                           u"MSRP CURRENCY"_s, u"received DATETIME"_s, u"cartruck VARCHAR(1)"_s,
                           u"color VARCHAR(20)"_s, u"buyer VARCHAR(20)"_s}));
    expectRows(rows(u"SELECT stocknum, notes FROM Input"_s), {{u"1"_s, u"kept"_s}});
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(EngineImport, TypeChangeAsksAndOnlyYesRebuildsTheColumn)
{
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "yes" : "no");
        db.execute(u"DROP TABLE IF EXISTS Input"_s);
        db.execute(u"CREATE TABLE Input (stocknum VARCHAR(6), model VARCHAR(10), "
                   u"MSRP VARCHAR(10), CompID INTEGER)"_s);
        db.execute(u"INSERT INTO Input VALUES ('1', 'CAMRY', '100', 1)"_s);
        ScriptedPrompter asked;
        asked.answer(answer).answer(answer);
        ASSERT_TRUE(CheckData(fixtureDefinition()));
        ASSERT_EQ(asked.shown().size(), 2u);
        EXPECT_EQ(str(asked.shown()[0].text), "All Data in model will be deleted.  Make Change?");
        EXPECT_EQ(str(asked.shown()[0].title), "Type Change, Caution !!!");
        EXPECT_EQ(str(asked.shown()[1].text), "All Data in MSRP will be deleted.  Make Change?");

        const QStringList types = columnTypes(u"Input"_s);
        if (answer == ui::Answer::No) {
            EXPECT_TRUE(types.contains(u"model VARCHAR(10)"_s));
            EXPECT_TRUE(types.contains(u"MSRP VARCHAR(10)"_s));
            expectRows(rows(u"SELECT model, MSRP FROM Input"_s), {{u"CAMRY"_s, u"100"_s}});
        } else {
            EXPECT_TRUE(types.contains(u"model VARCHAR(20)"_s));
            EXPECT_TRUE(types.contains(u"MSRP CURRENCY"_s));
            expectRows(rows(u"SELECT stocknum, model, MSRP FROM Input"_s),
                       {{u"1"_s, QVariant(), QVariant()}});
        }
    }
}

TEST_F(EngineImport, HostileNamesAreRefusedAndRunNothing)
{
    const struct {
        const char* name;
        QString table;
        QString field;
    } cases[] = {
        {"table", u"Input; DROP TABLE data"_s, u"1,5,6,stocknum,String"_s},
        {"quoted table", u"x\" (a); DROP TABLE data; --"_s, u"1,5,6,stocknum,String"_s},
        {"column", u"Input"_s, u"1,5,6,a\" TEXT); DROP TABLE data; --,String"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Definition definition = smallDefinition({c.field});
        definition.table = c.table;
        ScriptedPrompter asked;
        asked.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        EXPECT_FALSE(CheckData(definition));
        ASSERT_EQ(asked.texts().size(), 1);
        EXPECT_TRUE(asked.texts().front().startsWith(u"Error in CheckData '"_s))
            << str(asked.texts().front());
        EXPECT_TRUE(home.errorLogLines().last().contains(u"Error in CheckData"_s));

        EXPECT_THROW(ReadReport(definition, reports + u"/engine.txt"_s), core::PlacardError);
        EXPECT_TRUE(db.hasTable(u"data"_s));
        EXPECT_FALSE(db.hasTable(u"Input"_s));
    }
}

TEST_F(EngineImport, TheProgramsOwnTablesAreNeverAStagingTable)
{
    db.execute(u"INSERT INTO data (compid, status, [key], stocknum, model) "
               u"VALUES (1, 1, '1-9', '9', 'PRINTED ONE')"_s);
    const QStringList dataColumns = columnTypes(u"data"_s);
    const QStringList companyColumns = columnTypes(u"Companies"_s);
    for (const QString& table : {u"Data"_s, u"companies"_s, u"SCHEMAVERSION"_s}) {
        SCOPED_TRACE(str(table));
        Definition definition = fixtureDefinition();
        definition.table = table;
        ScriptedPrompter asked;
        asked.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        EXPECT_FALSE(CheckData(definition));
        ASSERT_EQ(asked.texts().size(), 1);
        EXPECT_TRUE(asked.texts()[0].contains(u"program's own data"_s)) << str(asked.texts()[0]);
        EXPECT_THROW(ReadReport(definition, reports + u"/engine.txt"_s), core::PlacardError);
    }
    EXPECT_EQ(columnTypes(u"data"_s), dataColumns);
    EXPECT_EQ(columnTypes(u"Companies"_s), companyColumns);
    expectRows(rows(u"SELECT stocknum, model FROM data"_s), {{u"9"_s, u"PRINTED ONE"_s}});
    EXPECT_FALSE(db.hasTable(u"Input"_s));
}

} // namespace
