/*
 * Table-driven tests for three vehicles helpers: catalogueLine, bandInsertIndex and movedEntry.
 * Each case struct has a name field, which the brought-in PrintTo prints, so failures name the
 * case.
 */
#include "vehicles/ItemLists.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;

namespace {

using testing_support::PrintTo;

struct LineCase {
    const char* name;
    vehicles::CatalogueItem item;
    QString expected;
};

class CatalogueLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CatalogueLineTest, LaysOutTheItemInFixedColumns)
{
    EXPECT_EQ(str(vehicles::catalogueLine(GetParam().item)), str(GetParam().expected));
}

// Per the expected lines: the part number is cut to 10 characters, so ABCDEFGHIJKL becomes
// ABCDEFGHIJ. The description is cut to 20 characters and the amount is right-aligned with no
// leading zero, so 0.5 shows as $.50. Pos 10 reads Top, 20 M-T, 40 M-L, 50 Bot, and the unlisted
// 35 reads Mid. Status 2 appends Y.
INSTANTIATE_TEST_SUITE_P(
    Lines, CatalogueLineTest,
    ::testing::Values(LineCase{"plain",
                               {1, u"PFP-100"_s, u"Paint Protection"_s, 495, 10, 1},
                               u"PFP-100    Paint Protection        $495.00   Top"_s},
                      LineCase{"default item marked",
                               {1, u"WLK-20"_s, u"Wheel Locks"_s, 1234.5, 20, 2},
                               u"WLK-20     Wheel Locks           $1,234.50   M-T Y"_s},
                      LineCase{"long part number and description cut",
                               {1, u"ABCDEFGHIJKL"_s, u"A description far too long"_s, 0.5, 40, 1},
                               u"ABCDEFGHIJ A description far to       $.50   M-L"_s},
                      LineCase{"wide amount not cut",
                               {1, u"X"_s, u"Y"_s, 1234567.89, 50, 1},
                               u"X          Y                    $1,234,567.89   Bot"_s},
                      LineCase{"unknown band reads Mid",
                               {1, u"X"_s, u"Y"_s, 5, 35, 1},
                               u"X          Y                         $5.00   Mid"_s}));

// bands holds the sorted positions of the list entries; expected is the index at which an entry at
// pos goes.
struct InsertCase {
    const char* name;
    QList<int> bands;
    int pos;
    int expected;
};

class BandInsertTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(BandInsertTest, GoesAfterItsOwnAndLowerBands)
{
    EXPECT_EQ(vehicles::bandInsertIndex(GetParam().bands, GetParam().pos), GetParam().expected);
}

// With {10, 30, 30, 50} and pos 30, the entry goes at index 3, after both 30s and before 50.
INSTANTIATE_TEST_SUITE_P(Bands, BandInsertTest,
                         ::testing::Values(InsertCase{"empty list", {}, 30, 0},
                                           InsertCase{"before higher bands", {30, 50}, 10, 0},
                                           InsertCase{
                                               "after last of own band", {10, 30, 30, 50}, 30, 3},
                                           InsertCase{"between bands", {10, 50}, 30, 1},
                                           InsertCase{"after everything", {10, 20}, 50, 2}));

struct MoveCase {
    const char* name;
    int from;
    int to;
    QStringList expected;
};

class MovedEntryTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MovedEntryTest, MovesOneEntry)
{
    const QStringList texts{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    EXPECT_EQ(vehicles::movedEntry(texts, GetParam().from, GetParam().to), GetParam().expected);
}

// Adjacent moves swap two entries. A jump from 0 to 3 takes A out and puts it last. A target past
// the end, or a source of -1, leaves the list unchanged.
INSTANTIATE_TEST_SUITE_P(
    Moves, MovedEntryTest,
    ::testing::Values(
        MoveCase{"down one step swaps", 1, 2, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}},
        MoveCase{"up one step swaps", 2, 1, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}},
        MoveCase{"a jump moves the entry there", 0, 3, {u"B"_s, u"C"_s, u"D"_s, u"A"_s}},
        MoveCase{"beyond the end changes nothing", 1, 4, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        MoveCase{"no entry chosen changes nothing", -1, 2, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}}));

} // namespace
