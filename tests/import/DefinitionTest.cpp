/*
 * Tests the import definition file and the helpers around it. importing::readDefinition and
 * GetSettings parse key=value text lines into a Definition, and definitionText and SaveSettings
 * write one back. The field helpers parse, sort and check the comma-separated field entries. The
 * placard.cin fixture must read as dealerDefinition() and be written back byte for byte.
 * Parameterised cases cover how each line is applied and which lines stop reading with an error.
 * Read failures come back either as a false return with one error-log line or as a thrown
 * core::PlacardError.
 */
#include "import/Definition.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "support/TempHome.h"

#include <QFile>

#include "PrintDefinition.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

using importing::Definition;
using importing::FieldKind;
using importing::Qualifier;
using testing_support::str;
using testing_support::TempHome;

namespace {

using testing_support::PrintTo;

const QString fixture = QStringLiteral(IMPORT_FIXTURES "/definitions/placard.cin");

// Empty when the file can't be opened.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate so the new bytes replace any earlier content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Lines joined with CR LF, the last one ended too.
QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* line : lines)
        out.append(line).append("\r\n");
    return out;
}

// The definition the fixture holds. Qualifier items are enabled flag, line, position, expression
// type, value and decimal; field entries are line,position,length,name,type.
Definition dealerDefinition()
{
    Definition d;
    d.dataFile = uR"(C:\UCS\Download\INVENTORY.txt)"_s;
    d.database = uR"(C:\Placard\Import.db)"_s;
    d.companyId = u"1"_s;
    d.table = u"Input"_s;
    d.overwrite = true;
    d.qualifiers[0] = {1, u"1"_s, u"1"_s, u"Exact"_s, u"STOCK:"_s, u"0"_s};
    d.fields = {u"1,8,8,stocknum,String"_s,  u"1,20,17,vin,String"_s,
                u"1,40,1,cartruck,String"_s, u"2,10,20,model,IntCapStr"_s,
                u"2,35,12,MSRP,Currency"_s,  u"2,50,8,received,Date"_s};
    return d;
}

TEST(DefinitionFile, FixtureReadsAsTheDealerDefinition)
{
    EXPECT_EQ(importing::readDefinition(fixture), dealerDefinition());
}

TEST(DefinitionFile, WritesTheFixtureByteForByte)
{
    EXPECT_EQ(importing::definitionText(dealerDefinition()), fileBytes(fixture));
}

TEST(DefinitionFile, LfEndingsReadAsCrLf)
{
    TempHome home;
    QByteArray bytes = fileBytes(fixture);
    // Turns every CR LF into a bare LF.
    bytes.replace("\r\n", "\n");
    writeBytes(home.file(u"lf.cin"_s), bytes);
    EXPECT_EQ(importing::readDefinition(home.file(u"lf.cin"_s)), dealerDefinition());
}

TEST(DefinitionFile, SavedDefinitionReadsBackTheSame)
{
    TempHome home;
    Definition d = dealerDefinition();
    // Unsorted on purpose: the file keeps list order.
    d.fields = {u"2,1,4,zeta,Number"_s, u"1,1,4,alpha,String"_s, u"x"_s};
    d.overwrite = false;
    // Non-ASCII characters that must survive writing and reading.
    d.dataFile = u"C:\\Reports\\Lagerbestand Gärtner €.txt"_s;
    // An enabled value of 2, a value with a blank and a decimal with a comma must all read back
    // unchanged.
    d.qualifiers[1] = {2, u"3"_s, u"4"_s, u"Between"_s, u"A B"_s, u"1,5"_s};
    d.qualifiers[3] = {0, u""_s, u""_s, u""_s, u""_s, u""_s};
    const QString path = home.file(u"roundtrip.cin"_s);
    importing::SaveSettings(path, d);
    EXPECT_EQ(importing::readDefinition(path), d);

    // Single-byte text: the euro sign is byte 0x80, the a-umlaut 0xE4.
    const QByteArray bytes = fileBytes(path);
    EXPECT_TRUE(bytes.contains("G\xE4rtner \x80.txt\r\n"));
    EXPECT_TRUE(bytes.endsWith("Fields=x\r\n"));
    // Fieldcount follows the list size, the one-character entry included.
    EXPECT_TRUE(bytes.contains("Fieldcount=3\r\n"));
}

TEST(DefinitionFile, EmptyDefinitionWritesNoFieldsLines)
{
    Definition d;
    // With nothing set, Overwrite and Fieldcount are written as 0, each of the four qualifiers as
    // 0 with five empty items, and there are no Fields lines.
    EXPECT_EQ(importing::definitionText(d),
              crlf({"DataFile=", "Database=", "CompanyID=", "Table=", "Overwrite=0", "Fieldcount=0",
                    "Q1=0,,,,,", "Q2=0,,,,,", "Q3=0,,,,,", "Q4=0,,,,,"}));
}

struct ReadCase {
    const char* name;
    QByteArray text;
    std::function<void(const Definition&)> check;
};

class DefinitionRead : public testing::TestWithParam<ReadCase> {};

TEST_P(DefinitionRead, AppliesLinesAsTheHolderDoes)
{
    TempHome home;
    const QString path = home.file(u"case.cin"_s);
    writeBytes(path, GetParam().text);
    Definition d;
    ASSERT_TRUE(importing::GetSettings(path, d));
    GetParam().check(d);
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

const ReadCase readCases[] = {
    {"Overwrite0IsAppend", crlf({"Overwrite=0"}),
     [](const Definition& d) { EXPECT_EQ(d.overwrite, false); }},
    {"Overwrite1IsOverwrite", crlf({"Overwrite=1"}),
     [](const Definition& d) { EXPECT_EQ(d.overwrite, true); }},
    {"Overwrite2IsOverwrite", crlf({"Overwrite=2"}),
     [](const Definition& d) { EXPECT_EQ(d.overwrite, true); }},
    {"NoOverwriteLineChoosesNeither", crlf({"Table=Input"}),
     [](const Definition& d) { EXPECT_FALSE(d.overwrite.has_value()); }},
    {"KeyFoundAnywhereInTheLine", crlf({"  old: Database=D:\\x.db"}),
     [](const Definition& d) { EXPECT_EQ(str(d.database), "D:\\x.db"); }},
    {"FirstKeyInKeyOrderWins", crlf({"Table=Q1=DataFile=z"}),
     [](const Definition& d) {
         // DataFile is looked for before Table and Q1, and its value is everything after its own
         // key.
         EXPECT_EQ(str(d.dataFile), "z");
         // Table is then not applied from the same line.
         EXPECT_TRUE(d.table.isEmpty());
     }},
    {"KeysAreCaseSensitive", crlf({"database=D:\\x.db", "TABLE=Input"}),
     [](const Definition& d) { EXPECT_EQ(d, Definition{}); }},
    {"TableOnlyNamedLikeAProgramTable", crlf({"Table=DataArchive"}),
     [](const Definition& d) { EXPECT_EQ(str(d.table), "DataArchive"); }},
    {"ValueKeepsBlanksAndEquals", crlf({"Table= My=Table "}),
     [](const Definition& d) { EXPECT_EQ(str(d.table), " My=Table "); }},
    {"EmptyFieldsLineIsSkipped", crlf({"Fields=", "Fields=1,1,2,a,String"}),
     [](const Definition& d) { EXPECT_EQ(d.fields, QStringList{u"1,1,2,a,String"_s}); }},
    {"SingleCharacterFieldIsKept", crlf({"Fields=x", "Fields=y"}),
     [](const Definition& d) {
         // Single-character entries count, while an empty Fields line does not.
         EXPECT_EQ(d.fields, (QStringList{u"x"_s, u"y"_s}));
     }},
    {"KeysAfterFieldsAreIgnored",
     crlf({"Table=Input", "Fields=1,1,2,a,String", "Table=Other", "Overwrite=1", "junk line",
           "Fields=1,5,2,b,Date"}),
     [](const Definition& d) {
         // After the first Fields line, later Table and Overwrite lines and the junk line are
         // skipped; only Fields lines still count.
         EXPECT_EQ(str(d.table), "Input");
         EXPECT_FALSE(d.overwrite.has_value());
         EXPECT_EQ(d.fields, (QStringList{u"1,1,2,a,String"_s, u"1,5,2,b,Date"_s}));
     }},
    {"ShortQualifierLineIsSkipped", crlf({"Q1="}),
     [](const Definition& d) { EXPECT_EQ(d.qualifiers[0], Qualifier{}); }},
    {"DecimalTakesTheRestOfTheLine", crlf({"Q3=1,2,14,Alpha,VIN,3,4,5"}),
     [](const Definition& d) {
         // Items after the fifth all go into the decimal, commas included.
         EXPECT_EQ(d.qualifiers[2],
                   (Qualifier{1, u"2"_s, u"14"_s, u"Alpha"_s, u"VIN"_s, u"3,4,5"_s}));
     }},
    {"FieldcountIsNotUsed", crlf({"Fieldcount=9", "Fields=1,1,2,a,String"}),
     [](const Definition& d) { EXPECT_EQ(d.fields.size(), 1); }},
    {"LastLineWithoutTerminator", QByteArray("Table=Input\r\nCompanyID=7"),
     [](const Definition& d) {
         // A last line with no CR LF is still applied.
         EXPECT_EQ(str(d.table), "Input");
         EXPECT_EQ(str(d.companyId), "7");
     }},
};

INSTANTIATE_TEST_SUITE_P(Lines, DefinitionRead, testing::ValuesIn(readCases));

TEST(DefinitionFile, MissingFileLeavesTheHolderAsItWas)
{
    TempHome home;
    Definition d = dealerDefinition();
    // For a missing file GetSettings returns true and leaves the holder unchanged.
    EXPECT_TRUE(importing::GetSettings(home.file(u"none.cin"_s), d));
    EXPECT_EQ(d, dealerDefinition());
    try {
        // readDefinition throws instead, with number 53 and the file name in its description.
        importing::readDefinition(home.file(u"none.cin"_s));
        FAIL() << "no error for a missing file";
    } catch (const core::PlacardError& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_TRUE(e.description().contains(u"none.cin"_s)) << str(e.description());
    }
}

TEST(DefinitionFile, ReadingKeepsOnlyTheCompanyNumber)
{
    TempHome home;
    const QString path = home.file(u"partial.cin"_s);
    writeBytes(path, crlf({"Table=Stage"}));
    Definition d = dealerDefinition();
    // Reading resets the holder. With no CompanyID line, companyId keeps its earlier 1, while
    // every other member takes the file's value or its default.
    ASSERT_TRUE(importing::GetSettings(path, d));
    Definition expected;
    expected.companyId = u"1"_s;
    expected.table = u"Stage"_s;
    EXPECT_EQ(d, expected);
}

struct MalformedCase {
    const char* name;
    const char* badLine;
    const char* reason; // part of the error's text
};

class MalformedDefinition : public testing::TestWithParam<MalformedCase> {};

// The bad line sits between a good line and lines that must not be read.
TEST_P(MalformedDefinition, StopsAtTheBadLineAndLogs)
{
    TempHome home;
    const QString path = home.file(u"bad.cin"_s);
    writeBytes(path, crlf({"Database=D:\\x.db", GetParam().badLine, "Table=Late",
                           "Fields=1,1,2,a,String"}));
    Definition d;
    EXPECT_FALSE(importing::GetSettings(path, d));
    // The good first line stays applied; reading stops at the bad one, so Table and Fields after
    // it are not read.
    EXPECT_EQ(str(d.database), "D:\\x.db");
    EXPECT_TRUE(d.table.isEmpty());
    EXPECT_TRUE(d.fields.isEmpty());
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error in GetSettings"_s)) << str(log[0]);

    try {
        // readDefinition turns the same file into a thrown error naming the line and the reason.
        importing::readDefinition(path);
        FAIL() << "no error for " << GetParam().badLine;
    } catch (const core::PlacardError& e) {
        EXPECT_TRUE(e.description().contains(u"line 2: "_s)) << str(e.description());
        EXPECT_TRUE(e.description().contains(QString::fromLatin1(GetParam().reason)))
            << str(e.description());
    }
}

// Check values 0, 1 and 2 read back in the round trip, while 3 is refused. Program table names are
// matched in any case and with surrounding blanks.
const MalformedCase malformedCases[] = {
    {"OverwriteNotANumber", "Overwrite=yes", "Overwrite value \"yes\""},
    {"OverwriteEmpty", "Overwrite=", "Overwrite value \"\""},
    {"FieldcountNotANumber", "Fieldcount=six", "Fieldcount value \"six\""},
    {"QualifierTruncated", "Q1=1,1,1,Exact", "Q1 needs six items"},
    {"QualifierCheckNotANumber", "Q2=on,1,1,Exact,X,0", "Q2 check value \"on\""},
    {"QualifierCheckOutOfRange", "Q4=3,1,1,Exact,X,0", "Q4 check value 3"},
    // The import would empty and reshape the staging table.
    {"TableIsTheVehicleTable", "Table=Data", "the table Data holds the program's own data"},
    {"ProgramTableInAnyCase", "Table=companies", "the table companies holds"},
    {"ProgramTableWithBlanks", "Table= SchemaVersion ", "the table SchemaVersion holds"},
};

INSTANTIATE_TEST_SUITE_P(Lines, MalformedDefinition, testing::ValuesIn(malformedCases));

TEST(DefinitionSave, KeepsThePreviousFileAsItsBackup)
{
    TempHome home;
    const QString path = home.file(u"Placard.cin"_s);
    const QString backup = home.file(u"Placard.BAK"_s);
    // This older backup must be replaced by the file being saved over.
    writeBytes(backup, "an older backup\r\n");
    writeBytes(path, fileBytes(fixture));
    Definition changed = dealerDefinition();
    changed.table = u"Stage"_s;
    importing::SaveSettings(path, changed);
    // The backup holds the previous file's bytes.
    EXPECT_EQ(fileBytes(backup), fileBytes(fixture));
    EXPECT_EQ(importing::readDefinition(path), changed);
    // Saving stores the path under Cin.
    EXPECT_EQ(str(core::RegGetValue(u"Cin"_s, {})), str(path));
}

TEST(DefinitionSave, NewFileHasNoBackup)
{
    TempHome home;
    const QString path = home.file(u"new.cin"_s);
    importing::SaveSettings(path, dealerDefinition());
    // Without a previous file, no backup is made.
    EXPECT_FALSE(QFile::exists(home.file(u"new.BAK"_s)));
    EXPECT_EQ(fileBytes(path), fileBytes(fixture));
}

TEST(DefinitionSave, UnwritableValueLeavesTheFileAndSettingAlone)
{
    TempHome home;
    const QString path = home.file(u"keep.cin"_s);
    writeBytes(path, fileBytes(fixture));
    // A character the single-byte text can't hold, a line break that would split the line, and a
    // program table named in upper case are each refused.
    for (const QString& table : {u"Ein\u0141odz"_s, u"two\r\nlines"_s, u"DEFPRINTINFO"_s}) {
        Definition d = dealerDefinition();
        d.table = table;
        EXPECT_THROW(importing::SaveSettings(path, d), core::PlacardError) << str(table);
        // A refused save leaves the existing file as it was, and Cin is never stored.
        EXPECT_EQ(fileBytes(path), fileBytes(fixture));
    }
    EXPECT_FALSE(core::storedSetting(u"Cin"_s).has_value());
}

TEST(DefinitionSave, UnwritableFolderThrowsWithTheReason)
{
    TempHome home;
    const QString path = home.file(u"missing/folder/x.cin"_s);
    try {
        importing::SaveSettings(path, dealerDefinition());
        FAIL() << "no error";
    } catch (const core::PlacardError& e) {
        EXPECT_TRUE(e.description().contains(path)) << str(e.description());
    }
}

TEST(DefinitionSave, BackupNames)
{
    // The file name's last extension is replaced by BAK, and .BAK is appended when there is none;
    // a dot in a folder name or at the start of the file name doesn't count.
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"/d/Placard.cin", "/d/Placard.BAK"}, {"/d/dealer.v2.cin", "/d/dealer.v2.BAK"},
        {"/d/defs", "/d/defs.BAK"},           {"/d.x/defs", "/d.x/defs.BAK"},
        {"/d/.cin", "/d/.cin.BAK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(importing::backupPath(QString::fromLatin1(c.path))), c.backup) << c.path;
}

// Kind comes from a case-sensitive search of the type text: NumDate is a date, date is text, and
// empty text is text.
TEST(FieldEntry, KindFollowsWhatTheTypeTextContains)
{
    const struct {
        const char* type;
        FieldKind kind;
    } cases[] = {
        {"Currency", FieldKind::Currency}, {"Date", FieldKind::Date},
        {"IntCapStr", FieldKind::IntCaps}, {"Number", FieldKind::Number},
        {"String", FieldKind::Text},       {"NumDate", FieldKind::Date},
        {"date", FieldKind::Text},         {"", FieldKind::Text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importing::fieldKind(QString::fromLatin1(c.type)), c.kind) << c.type;
}

TEST(FieldEntry, ParsesTheFiveItems)
{
    // A leading blank before the line number is accepted.
    const auto def = importing::parseFieldEntry(u" 2,35,12,MSRP,Currency"_s);
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(*def,
              (importing::FieldDef{2, 35, 12, u"MSRP"_s, u"Currency"_s, FieldKind::Currency}));
    // Too few items gives no value. Entries with a non-number line or length, four items, or an
    // oversized position throw.
    EXPECT_FALSE(importing::parseFieldEntry(u"1,2"_s).has_value());
    for (const QString& bad :
         {u"a,1,2,x,String"_s, u"1,1,long,x,String"_s, u"1,1,2,x"_s, u"1,99999,2,x,String"_s})
        EXPECT_THROW(importing::parseFieldEntry(bad), core::PlacardError) << str(bad);

    Definition d;
    d.fields = {u"2,1,4,b,Date"_s, u"ab"_s, u"1,3,4,a,String"_s};
    // fieldDefinitions skips the entry that isn't a field and keeps list order instead of sorting.
    const auto defs = importing::fieldDefinitions(d);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(str(defs[0].name), "b");
    EXPECT_EQ(str(defs[1].name), "a");
}

TEST(FieldEntry, SortKey)
{
    // The key is line × 1000 + position, so 2,5 gives 2005 and 32,767 gives 32767.
    EXPECT_EQ(importing::fieldSortKey(u"2,5,1,a,String"_s), 2005);
    EXPECT_EQ(importing::fieldSortKey(u"32,767,1,a,String"_s), 32767);
    // Text with no comma gives 0, but a line of 33 or a line that isn't a number gives no key.
    EXPECT_EQ(importing::fieldSortKey(u"abc"_s), 0);
    EXPECT_FALSE(importing::fieldSortKey(u"33,1,1,a,String"_s).has_value());
    EXPECT_FALSE(importing::fieldSortKey(u"x,1,1,a,String"_s).has_value());
}

TEST(FieldList, AddedFieldsStayInLineAndPositionOrder)
{
    QStringList list;
    int at = -1;
    // Index -1 adds rather than changes, and `at` receives the row the entry lands on; each new
    // entry here sorts to row 0.
    ASSERT_TRUE(importing::AddFieldInfo(list, u"c"_s, u"2,5,3,c,String"_s, -1, &at));
    EXPECT_EQ(at, 0);
    ASSERT_TRUE(importing::AddFieldInfo(list, u"b"_s, u"1,10,3,b,String"_s, -1, &at));
    EXPECT_EQ(at, 0);
    ASSERT_TRUE(importing::AddFieldInfo(list, u"a"_s, u"1,3,3,a,String"_s, -1, &at));
    EXPECT_EQ(at, 0);
    EXPECT_EQ(list, (QStringList{u"1,3,3,a,String"_s, u"1,10,3,b,String"_s, u"2,5,3,c,String"_s}));
}

TEST(FieldList, SortPutsKeylessEntriesFirst)
{
    // The keys are: xy 0, the q entry none, 1,2 gives 1002 and 1,9 gives 1009.
    QStringList list{u"1,9,1,a,String"_s, u"xy"_s, u"q,1,1,b,String"_s, u"1,2,1,c,String"_s};
    importing::SortFields(list);
    // Both keyless entries come first, in their earlier order, then the rest by key.
    EXPECT_EQ(list, (QStringList{u"xy"_s, u"q,1,1,b,String"_s, u"1,2,1,c,String"_s,
                                 u"1,9,1,a,String"_s}));
}

TEST(FieldList, DuplicateNamesAreRefusedCaseSensitively)
{
    const QStringList start{u"1,1,8,stocknum,String"_s, u"1,20,17,vin,String"_s};
    QStringList list = start;
    // Names are compared with case, so vin clashes but VIN does not.
    EXPECT_FALSE(importing::AddFieldInfo(list, u"vin"_s, u"2,1,17,vin,String"_s, -1));
    EXPECT_EQ(list, start);
    EXPECT_TRUE(importing::AddFieldInfo(list, u"VIN"_s, u"2,1,17,VIN,String"_s, -1));
    EXPECT_EQ(list.size(), 3);
}

TEST(FieldList, ChangeMovesTheEntryOrPutsItBack)
{
    const QStringList start{u"1,1,8,stocknum,String"_s, u"1,20,17,vin,String"_s,
                            u"2,1,10,model,String"_s};
    QStringList list = start;
    // Index 1 is the entry being changed; taking row 0's name is refused, and the list stays as it
    // was.
    EXPECT_FALSE(importing::AddFieldInfo(list, u"stocknum"_s, u"1,20,17,stocknum,String"_s, 1));
    EXPECT_EQ(list, start);

    int at = -1;
    ASSERT_TRUE(importing::AddFieldInfo(list, u"vin"_s, u"3,1,17,vin,String"_s, 1, &at));
    EXPECT_EQ(at, 2);
    EXPECT_EQ(list, (QStringList{u"1,1,8,stocknum,String"_s, u"2,1,10,model,String"_s,
                                 u"3,1,17,vin,String"_s}));
    // Keeping its own name is no duplicate.
    ASSERT_TRUE(importing::AddFieldInfo(list, u"vin"_s, u"3,1,16,vin,String"_s, 2, &at));
    EXPECT_EQ(list[2], u"3,1,16,vin,String"_s);
}

} // namespace
