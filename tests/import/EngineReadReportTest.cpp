// Cutting a downloaded report into the staging table: records, the report's
// text and encodings, amounts no sticker prints, and errors while reading.
#include "import/Engine.h"

#include "EngineImportFixture.h"
#include "core/Database.h"
#include "import/ReportText.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace importing;
using testing_support::ScriptedPrompter;
using testing_support::str;

namespace {

using namespace engine_testing;

using testing_support::PrintTo;

// ---- Cutting records -------------------------------------------------------

struct CutCase {
    // Used only as the generated test name.
    const char* name;
    // Field entries in the form line,column,length,name,type.
    QStringList fields;
    QStringList report;
    Rows staged; // columns a, b, c
};

class RecordCutting : public EngineImport, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RecordCutting, StagesOneRowPerStartLine)
{
    const CutCase& c = GetParam();
    // The report is written as Latin-1 with CR LF endings.
    ReadReport(smallDefinition(c.fields), writeReport(c.report));
    expectRows(rows(u"SELECT a, b, c FROM Input ORDER BY rowid"_s), c.staged);
}

// a comes from the start line after "NEW ", and b and c from the first three characters of the
// next two non-empty lines.
const QStringList threeLines = {u"1,5,3,a,String"_s, u"2,1,3,b,String"_s, u"3,1,3,c,String"_s};

// Field line numbers only order the groups: 1, 4 and 9 read the record's first three lines. A
// field past a short line's end stays null, one reaching past it gives the rest ("CC"), and the
// malformed entry "x" is skipped.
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
    // 32 fields on 32 lines against a 34-line record; as the expected rows show, f32 stays null,
    // so nothing past the 31st line group is read.
    for (int line = 1; line <= 32; ++line)
        fields << u"%1,1,5,f%1,String"_s.arg(line);
    for (int line = 2; line <= 34; ++line)
        report << u"L%1"_s.arg(line);
    // A second, two-line record proves the reader recovers after the long one.
    report << u"NEW"_s << u"L2"_s;
    const Definition definition = smallDefinition(fields);
    EXPECT_EQ(ReadReport(definition, writeReport(report)), 2);
    expectRows(
        rows(u"SELECT f1, f2, f31, f32 FROM Input ORDER BY rowid"_s),
        {{u"NEW"_s, u"L2"_s, u"L31"_s, QVariant()}, {u"NEW"_s, u"L2"_s, QVariant(), QVariant()}});
    const QStringList logged = home.errorLogLines().filter(u"runs past"_s);
    ASSERT_EQ(logged.size(), 1);
    // The note is logged once per run and names the report line where the long record began.
    EXPECT_TRUE(logged.front().contains(u"line 1 "_s)) << str(logged.front());
}

// ---- The report's text -------------------------------------------------------

// A vehicle line: model in columns 5 to 18, VIN 20 to 36, MSRP 38 to 47.
QString vehicleLine(const QString& model, const QString& vin, const QString& msrp)
{
    // leftJustified pads but never cuts, so a model must fit 14 characters or the VIN and MSRP
    // shift.
    return u"NEW "_s + model.leftJustified(14) + u' ' + vin + u' ' + msrp.rightJustified(10);
}

const QStringList vehicleFields = {u"1,5,14,model,String"_s, u"1,20,17,vin,String"_s,
                                   u"1,38,10,MSRP,Currency"_s};

QByteArray utf16le(const QString& text)
{
    // A little-endian byte order mark, then each character's low byte before its high byte; this
    // only handles characters that fit one 16-bit unit.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

QByteArray cp1252(const QString& text)
{
    QByteArray bytes;
    // Characters with no Windows-1252 byte become '?'.
    for (const QChar c : text)
        bytes.append(importing::toCp1252(c).value_or('?'));
    return bytes;
}

const QString citroen =
    vehicleLine(u"CITRO\u00CBN C4 \u00C9"_s, u"VF7NCRHJ8FY123456"_s, u"21,500.00"_s);
// The en dash, right quote and euro sign are outside Latin-1 but have Windows-1252 bytes, so that
// case must decode them back.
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
    // Exponents, a 20-digit amount and one a dollar sign can't rescue are refused;
    // 999,999,999,999.99 is the largest here that is kept.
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
    // The note names the report line, the field and the text as it stood in the report.
    EXPECT_TRUE(noted[0].contains(u"ReadReport: line 1: MSRP \"1e20\""_s)) << str(noted[0]);
}

TEST_F(EngineImport, NotesOfOneKindAreBounded)
{
    QStringList report;
    for (int i = 0; i < 150; ++i)
        report << u"NEW 1e20"_s;
    // 150 refusals give 100 single notes plus one summary for the remaining 50, and nothing else
    // is logged.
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
    // Good rows are staged first, so each failing case can be checked against an unchanged table.
    ReadReport(good, reports + u"/engine.txt"_s);

    const struct {
        const char* name;
        std::function<void(Definition&)> spoil;
        QString report;
        // How many dialogs the case shows before it throws; each needs a queued answer.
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
        // Each spoiled definition or missing report must throw before the staging table is
        // touched, overwrite included.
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
    // AAA and BBB stay stored after the throw, and DDD after the failing row is never reached.
    expectRows(rows(u"SELECT a FROM Input ORDER BY rowid"_s), {{u"AAA"_s}, {u"BBB"_s}});
}

} // namespace
