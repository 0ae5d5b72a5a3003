// The engine's field-level rules: dates, initial capitals, conversion by
// kind, cutting fixed columns, line groups and the names a definition may use.
#include "import/Engine.h"

#include "core/ErrorLog.h"
#include "support/TestText.h"

#include <QLocale>

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace importing;
using testing_support::str;

namespace {

using testing_support::PrintTo;

// The cases show the rules: all-digit text of six or eight digits becomes MM/DD/YY, and 03012024
// becomes 03/01/24 with the century dropped. Four or five digits give an empty result. Text that
// already has separators is returned unchanged.
TEST(FixDate, NormalisesDigitsAndLeavesSeparatedDates)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u""_s, u""_s},
        {u"0301"_s, u""_s},
        {u"03012"_s, u""_s},
        {u"030124"_s, u"03/01/24"_s},
        {u"03012024"_s, u"03/01/24"_s},
        {u"03/01/2024"_s, u"03/01/2024"_s},
        {u"03-01-24"_s, u"03-01-24"_s},
    };
    for (const auto& c : cases) {
        // The input is copied because FixDate rewrites its argument; the second check shows the
        // argument ends equal to the returned text.
        QString text = c.in;
        const QString result = FixDate(text);
        EXPECT_EQ(str(result), str(c.out)) << str(c.in);
        EXPECT_EQ(str(text), str(c.out)) << "changed in place: " << str(c.in);
    }
}

// The cases show the rules. Everything is lowered and each word's first letter raised. A comma
// gets one blank after it, runs of blanks collapse to one, and the ends are trimmed. A trailing
// comma disappears, while a blank typed before a comma is kept, as in O'brien , Pat.
TEST(CapWords, CapitalisesNamesTypedInCapitals)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"SMITH,JOHN A"_s, u"Smith, John A"_s},
        {u"  SILVER METALLIC  "_s, u"Silver Metallic"_s},
        {u"a,b,c"_s, u"A, B, C"_s},
        {u"ANN  MARIE"_s, u"Ann Marie"_s},
        {u"SMITH,"_s, u"Smith"_s},
        {u"O'BRIEN , PAT"_s, u"O'brien , Pat"_s},
        {u"x"_s, u"X"_s},
        // Nothing after the last blank: the empty part is dropped, not capitalised.
        {u"A,  ,"_s, u"A,"_s},
        {u""_s, u""_s},
        {u"    "_s, u""_s},
        // The comma goes and leaves no blank behind.
        {u"DOE ,"_s, u"Doe"_s},
        // Letters beyond ASCII: lowered, and a word's first letter upper-cased in full.
        {u"\u00C9MILE \u00DFTRASSE"_s, u"\u00C9mile SStrasse"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(CapWords(c.in)), str(c.out)) << str(c.in);
}

// A field cut from a hostile report can be as long as its line; it must be
// handled in one pass (this one took minutes when each blank rebuilt the text).
TEST(CapWords, ALongFieldOfManyWordsComesOutWhole)
{
    // 40000 copies of "AB,CD " make 240000 characters. The expected text capitalises each word,
    // and trimmed() removes only the final blank.
    const QString words = u"AB,CD "_s.repeated(40000);
    const QString expected = (u"Ab, Cd "_s.repeated(40000)).trimmed();
    EXPECT_EQ(CapWords(words), expected);
}

// One row of the conversion table; a null expected value means convertField must return a null
// QVariant.
struct ConvertCase {
    const char* name;
    FieldKind kind;
    QString text;
    QVariant expected; // null: rejected
};

class ConvertField : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertField, StoresByKindOrLeavesEmpty)
{
    const ConvertCase& c = GetParam();
    const QVariant value = convertField(c.text, c.kind);
    if (c.expected.isNull()) {
        EXPECT_TRUE(value.isNull()) << str(value.toString());
        return;
    }
    ASSERT_FALSE(value.isNull());
    // The type is checked on its own so that a result must also have the storage the kind implies.
    // That is a QDate for dates, an int for Number and a double for Currency.
    EXPECT_EQ(value.typeId(), c.expected.typeId());
    EXPECT_EQ(value, c.expected) << str(value.toString());
}

const QDate march1(2024, 3, 1);

// Dates take six or eight digits, trailing blanks, slashes, dashes or year first; 99 reads as 1999
// and 24 as 2024. Impossible days, such as 02/29/23, are refused. Currency drops $ and thousands
// commas and rounds to four places, so 12.34567 becomes 12.3457. Number rounds halves to even
// (12.5 → 12, 13.5 → 14, -2.5 → -2) and refuses 99999999999. Text and IntCaps trim, and blank or
// null text gives null.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertField,
    ::testing::Values(
        ConvertCase{"date_six_digits", FieldKind::Date, u"030124"_s, march1},
        ConvertCase{"date_six_digits_padded", FieldKind::Date, u"030124  "_s, march1},
        ConvertCase{"date_eight_digits", FieldKind::Date, u"03012024"_s, march1},
        ConvertCase{"date_slashes", FieldKind::Date, u"03/01/24"_s, march1},
        ConvertCase{"date_slashes_long_year", FieldKind::Date, u"3/1/2024"_s, march1},
        ConvertCase{"date_dashes", FieldKind::Date, u"03-01-24"_s, march1},
        ConvertCase{"date_year_first", FieldKind::Date, u"2024-03-01"_s, march1},
        ConvertCase{"date_last_century", FieldKind::Date, u"12/31/99"_s, QDate(1999, 12, 31)},
        ConvertCase{"date_leap_day", FieldKind::Date, u"02-29-24"_s, QDate(2024, 2, 29)},
        ConvertCase{"date_four_digits", FieldKind::Date, u"0301"_s, QVariant()},
        ConvertCase{"date_no_such_day", FieldKind::Date, u"13/45/24"_s, QVariant()},
        ConvertCase{"date_not_leap", FieldKind::Date, u"02/29/23"_s, QVariant()},
        ConvertCase{"date_words", FieldKind::Date, u"SOLD  "_s, QVariant()},
        ConvertCase{"currency_thousands", FieldKind::Currency, u" 28,455.00"_s, 28455.0},
        ConvertCase{"currency_dollar", FieldKind::Currency, u"$1,234.56"_s, 1234.56},
        ConvertCase{"currency_negative", FieldKind::Currency, u"-12.5"_s, -12.5},
        ConvertCase{"currency_four_places", FieldKind::Currency, u"12.34567"_s, 12.3457},
        ConvertCase{"currency_words", FieldKind::Currency, u"CALL"_s, QVariant()},
        ConvertCase{"currency_blank", FieldKind::Currency, u"      "_s, QVariant()},
        ConvertCase{"currency_inner_blank", FieldKind::Currency, u"1 234"_s, QVariant()},
        ConvertCase{"long_half_down_to_even", FieldKind::Number, u"12.5"_s, 12},
        ConvertCase{"long_half_up_to_even", FieldKind::Number, u"13.5"_s, 14},
        ConvertCase{"long_negative_half", FieldKind::Number, u"-2.5"_s, -2},
        ConvertCase{"long_plain", FieldKind::Number, u"24"_s, 24},
        ConvertCase{"long_not_a_number", FieldKind::Number, u"XX"_s, QVariant()},
        ConvertCase{"long_too_big", FieldKind::Number, u"99999999999"_s, QVariant()},
        ConvertCase{"caps", FieldKind::IntCaps, u"DOE,JANE  "_s, u"Doe, Jane"_s},
        ConvertCase{"caps_blank", FieldKind::IntCaps, u"     "_s, QVariant()},
        ConvertCase{"text_trimmed", FieldKind::Text, u"  CAMRY LE  "_s, u"CAMRY LE"_s},
        ConvertCase{"text_blank", FieldKind::Text, u"    "_s, QVariant()},
        ConvertCase{"text_beyond_line", FieldKind::Text, QString(), QVariant()}),
    [](const auto& info) { return std::string(info.param.name); });

// Plain amounts skip the locale; every text must still read as the locale
// reads it, malformed grouping included.
TEST(ReportNumber, ReadsAmountsAsTheLocaleDoes)
{
    // The list mixes plain amounts with malformed grouping and odd forms: a leading comma, doubled
    // commas, several points, exponents, 400 nines and non-ASCII digits.
    const QString texts[] = {
        u"0"_s,
        u"21000"_s,
        u"21,000.00"_s,
        u"1,234,567.891"_s,
        u"0012"_s,
        u"12.34567"_s,
        u"1,23.00"_s,
        u"12,3456"_s,
        u"1,234,56"_s,
        u",123"_s,
        u"1.2.3"_s,
        u"1,234."_s,
        u".5"_s,
        u"5."_s,
        u"1234,567"_s,
        u"1,234,5678"_s,
        u"1e5"_s,
        u"1,000e3"_s,
        u"12,345"_s,
        u"1,,234"_s,
        u"9"_s.repeated(400),
        u"1,234.5,6"_s,
        u"\u0661\u0662"_s,
    };
    for (const QString& text : texts) {
        bool ok = false;
        const double expected = QLocale::c().toDouble(text, &ok);
        const std::optional<double> read = reportNumber(text);
        // reportNumber must give a value exactly when the C locale reads the text and the result
        // is finite. This keeps an overflowing text such as the 400 nines from passing as a
        // number.
        ASSERT_EQ(read.has_value(), ok && std::isfinite(expected)) << str(text);
        if (read) {
            EXPECT_EQ(*read, expected) << str(text);
        }
    }
}

TEST(CutField, TakesFixedColumnsAndNothingPastTheLine)
{
    // Positions are 1-based. Position 12 with length 5 runs past the end and yields just the last
    // two characters, "24". Position 14 is one past the line, so the result is a null string
    // rather than an empty one.
    const QString line = u"NEW 012345 24"_s; // 13 characters
    const struct {
        int position;
        int length;
        QString expected; // null: the line ends before the field
    } cases[] = {
        {1, 3, u"NEW"_s}, {5, 6, u"012345"_s}, {12, 5, u"24"_s},
        {13, 1, u"4"_s},  {14, 1, QString()},  {40, 3, QString()},
    };
    for (const auto& c : cases) {
        const QString cut = cutField(line, c.position, c.length);
        // A null and an empty QString compare equal, so being null is checked on its own.
        EXPECT_EQ(cut.isNull(), c.expected.isNull()) << c.position;
        EXPECT_EQ(str(cut), str(c.expected)) << c.position;
    }
}

TEST(LineGroups, GroupsConsecutiveLinesWhateverTheirNumbers)
{
    // Line numbers 1, 1, 3, 7, 7 give three groups. Grouping joins adjacent fields with equal line
    // numbers, so the gaps before 3 and 7 make no empty groups.
    std::vector<FieldDef> fields;
    for (const auto& [line, name] :
         {std::pair{1, u"a"_s}, {1, u"b"_s}, {3, u"c"_s}, {7, u"d"_s}, {7, u"e"_s}})
        fields.push_back({line, 1, 1, name, u"String"_s, FieldKind::Text});
    const auto groups = lineGroups(fields);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(str(groups[1][0].name), "c");
    EXPECT_EQ(str(groups[2][1].name), "e");
    EXPECT_TRUE(lineGroups({}).empty());
}

TEST(Names, OnlyPlainNamesAreQuotedAndUsed)
{
    // Accepted names may hold inner blanks, '#', a leading digit, and up to 64 characters. The
    // refused list covers null, a double quote, a semicolon, ']', '--', sqlite_master, a leading
    // or trailing blank, a tab and 65 characters.
    for (const QString& good :
         {u"Input"_s, u"stock_num"_s, u"Stock #"_s, u"2024cars"_s, QString(64, u'a')})
        EXPECT_TRUE(isSafeName(good)) << str(good);

    for (const QString& bad :
         {QString(), u"In\"put"_s, u"Input; DROP TABLE data"_s, u"a]b"_s, u"x--y"_s,
          u"sqlite_master"_s, u" lead"_s, u"trail "_s, u"tab\there"_s, QString(65, u'a'),
          u"model\" TEXT); DROP TABLE data; --"_s}) {
        EXPECT_FALSE(isSafeName(bad)) << str(bad);
        // quotedName throws for each refused name; for an accepted one it wraps the name in double
        // quotes, as the last check shows.
        EXPECT_THROW(quotedName(bad, u"table"_s), core::PlacardError) << str(bad);
    }
    EXPECT_EQ(str(quotedName(u"Stock #"_s, u"column"_s)), "\"Stock #\"");
}

TEST(StagingColumns, TypeByDataTypeAndDeclaredTypeReadsBack)
{
    const struct {
        QString dataType;
        StagingColumn::Type type;
        int size;
    } cases[] = {
        {u"Date"_s, StagingColumn::Type::Date, 0},
        {u"Number"_s, StagingColumn::Type::Long, 0},
        {u"Currency"_s, StagingColumn::Type::Currency, 0},
        {u"IntCapStr"_s, StagingColumn::Type::Text, 12},
        {u"String"_s, StagingColumn::Type::Text, 12},
    };
    for (const auto& c : cases) {
        // Date, Number and Currency columns get size 0, while IntCapStr and String become Text
        // sized by the field's length of 12.
        const FieldDef field{1, 1, 12, u"f"_s, c.dataType, fieldKind(c.dataType)};
        const StagingColumn column = stagingColumn(field);
        EXPECT_EQ(column.type, c.type) << str(c.dataType);
        EXPECT_EQ(column.size, c.size) << str(c.dataType);
        // What CheckData writes must read back as fitting, or every run would ask again.
        const StagingColumn declared = declaredColumn(u"f"_s, columnTypeSql(column));
        EXPECT_TRUE(columnFits(declared, column)) << str(columnTypeSql(column));
    }
    // columnFits refuses a narrower declaration (VARCHAR(10) for 20) and a different type (REAL
    // for text, INTEGER for currency).
    const StagingColumn text20{u"f"_s, StagingColumn::Type::Text, 20};
    EXPECT_FALSE(columnFits(declaredColumn(u"f"_s, u"VARCHAR(10)"_s), text20));
    EXPECT_FALSE(columnFits(declaredColumn(u"f"_s, u"REAL"_s), text20));
    EXPECT_FALSE(columnFits(declaredColumn(u"f"_s, u"INTEGER"_s),
                            {u"f"_s, StagingColumn::Type::Currency, 0}));
}

} // namespace
