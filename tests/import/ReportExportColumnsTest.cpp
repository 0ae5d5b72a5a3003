// Reading the columns of one line of a dealer-system export.

#include "import/ReportImportExport.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using testing_support::PrintTo;

// ---- columns of a line -----------------------------------------------------

struct ColumnCase {
    const char* name;
    QString line;
    int variant;
    importing::ExportColumns expected;
};

class ExportColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

// exportColumns splits a line at tabs into six trimmed columns; some are upper-cased, depending on
// position and variant.
TEST_P(ExportColumnsTest, SplitsTrimsAndUpperCases)
{
    const ColumnCase& c = GetParam();
    EXPECT_EQ(importing::exportColumns(c.line, c.variant), c.expected);
}

// In these cases the first, third and fifth columns are upper-cased and the others kept as typed.
// Columns missing from a short line are empty. The sixth column takes the rest of the line,
// further tabs included. Variant 4 strips the MSRP down to digits, points and commas.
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
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character of the description becomes '_'.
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
    // The 25-character line yields all-empty columns and only the 26-character one is read.
    EXPECT_EQ(importing::exportColumns(line25, 2), importing::ExportColumns{});
    EXPECT_EQ(
        importing::exportColumns(line26, 2),
        (importing::ExportColumns{u"A1"_s, u"2024"_s, u"AB"_s, u"x"_s, u"VIN12345"_s, u"99.5"_s}));
}

TEST(ExportLog, GivesSixGrowingLinesPerLine)
{
    const importing::ExportColumns columns{u"A"_s, u"B"_s, {}, u"D"_s, u"E"_s, u"F"_s};
    // Each line is the previous one plus a comma and the next column. An empty column leaves only
    // its comma, so empty columns give one to six commas.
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

// Each variant names which columns hold stock, year and model, with the VIN fifth and the MSRP
// sixth. The MSRP loses its $ and commas and is rounded to four places, so 100.12345 becomes
// 100.1235. A year that is not a number, a missing stock number, a missing or unreadable MSRP, or
// variant 1 gives nullopt.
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

} // namespace
