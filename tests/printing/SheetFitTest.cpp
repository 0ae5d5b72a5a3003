/*
 * Tests whether a label stock's sticker layout stays on the printed sheet. One parameterized suite
 * checks the sheet size and own column distance reported for each stock. A second runs each
 * installed stock at its own distance and expects no problem. The third copies a fixture's layout
 * and element switches, applies an optional per-case change, and compares offSheetProblem's
 * message exactly, where an empty string means the sticker fits.
 */
#include "printing/SheetFit.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::str;

namespace {

// Starting with every element switched on means a case turns off only the elements it names; fill
// sets every slot.
printing::ElementSwitches allOn()
{
    printing::ElementSwitches on;
    on.fill(true);
    return on;
}

// The expected distances equal the sheet width divided by the across count: 8.5 / 2 = 4.25 and 11
// / 3 ≈ 3.667. EXPECT_EQ compares doubles exactly, so the value must come back already rounded to
// 3.667. An unrecognised paper code must give nullopt for both.
struct StockCase {
    const char* name;
    core::LabelStock stock;
    std::optional<QSizeF> sheet;
    std::optional<double> own;
};

class StockSheetTest : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockSheetTest, SheetAsItLiesInThePrinterAndItsOwnColumnDistance)
{
    const StockCase& c = GetParam();
    EXPECT_EQ(printing::sheetSize(c.stock), c.sheet);
    EXPECT_EQ(printing::ownColumnDistance(c.stock), c.own);
}

// The generator lambda turns each case's name into the test name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stocks, StockSheetTest,
    ::testing::Values(StockCase{"letter_two_across", {11, 8.5, 1, 0}, QSizeF(8.5, 11), 4.25},
                      StockCase{
                          "letter_turned_three_across", {11, 8.5, 2, 0}, QSizeF(11, 8.5), 3.667},
                      StockCase{"legal_by_paper_code", {5, 0, 1, 0}, QSizeF(8.5, 14), 4.25},
                      StockCase{"unknown_paper_code", {999, 0, 1, 0}, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Every installed stock's own layout fits every column at the stock's own
// column distance, so a new company prints as it comes.
TEST(SheetFitTest, InstalledStocksFitAtTheirOwnColumnDistance)
{
    for (int labelId : {1, 2, 3}) {
        // SCOPED_TRACE tags any failure in this iteration with the stock id.
        SCOPED_TRACE(labelId);
        testing_support::StickerFixture fx(labelId);
        const core::LabelStock& stock = fx.context.labelStock;
        const std::optional<double> own = printing::ownColumnDistance(stock);
        // ASSERT_TRUE returns from the whole test, so a stock without its own distance also skips
        // the ids after it.
        ASSERT_TRUE(own);
        // Only the column distance is given in the placement here.
        EXPECT_EQ(str(printing::offSheetProblem(fx.context.layout, allOn(), stock, {*own})), "");
    }
}

// Placement values are column distance (R Col), X Adj and Y Adj, as the messages echo them. The
// two extra values in only_the_columns_a_run_uses limit which columns are checked. An empty change
// leaves the fixture untouched.
struct FitCase {
    const char* name;
    int labelId;
    printing::SheetPlacement placement;
    std::function<void(core::LayoutTable&, printing::ElementSwitches&)> change;
    const char* problem; // empty: it fits
};

class SheetFitCaseTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(SheetFitCaseTest, SaysWhichElementGoesOffWhichEdge)
{
    const FitCase& c = GetParam();
    testing_support::StickerFixture fx(c.labelId);
    // The layout is copied so that a case's change never alters the fixture's own table.
    core::LayoutTable layout = fx.context.layout;
    printing::ElementSwitches prints = allOn();
    // A default-constructed std::function is empty, so cases with {} skip the call instead of
    // throwing std::bad_function_call.
    if (c.change)
        c.change(layout, prints);
    EXPECT_EQ(str(printing::offSheetProblem(layout, prints, fx.context.labelStock, c.placement)),
              c.problem);
}

// Stock 1: Letter, two across, the sticker's elements between 0.35 and 3.9
// inches; stock 2: Letter turned, three across, between 0.25 and 3.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetFitCaseTest,
    ::testing::Values(
        FitCase{"x_adj_typed_for_a_fraction",
                1,
                {4.25, 20, 0},
                {},
                "The sticker in column 1 would not fit on the sheet: \"Dealer Name (Label)\" "
                "reaches 23.90 inches from the left edge of a sheet 8.50 inches wide. Check X Adj "
                "(20) and the element's XL and XR."},
        FitCase{"two_across_distance_on_three_across_stock",
                2,
                {4.25, 0, 0},
                {},
                "The sticker in column 3 would not fit on the sheet: \"Dealer Name (Label)\" "
                "reaches 12.00 inches from the left edge of a sheet 11.00 inches wide. The column "
                "distance (R Col) of 4.25 inches does not suit 3 stickers across this sheet (this "
                "stock's own is 3.667)."},
        FitCase{"only_the_columns_a_run_uses", 2, {4.25, 0, 0, 1, 2}, {}, ""},
        FitCase{"x_adj_that_no_column_distance_fits",
                2,
                {3.667, 1.5, 0},
                {},
                "The sticker in column 3 would not fit on the sheet: \"Dealer Name (Label)\" "
                "reaches 12.33 inches from the left edge of a sheet 11.00 inches wide. Check X Adj "
                "(1.5) and the element's XL and XR."},
        FitCase{"wide_border",
                1,
                {4.25, 0, 0},
                [](core::LayoutTable& l, printing::ElementSwitches&) { l[5].borderwidth = 3000; },
                "The sticker in column 1 would not fit on the sheet: \"Text Top (Label)\" starts "
                "2.15 inches left of the sheet's left edge. Its border width (B-Size 3000) is too "
                "wide."},
        FitCase{"border_width_that_fits",
                1,
                {4.25, 0, 0},
                [](core::LayoutTable& l, printing::ElementSwitches&) {
                    // At this rate 3000 is 2.5 inches, so the wide_border case starts at 0.35 -
                    // 2.5 = -2.15, which the message reports as 2.15 inches left of the edge.
                    l[5].borderwidth = 400; // a third of an inch either side of 0.35
                },
                ""},
        FitCase{"offset_past_the_left_edge",
                1,
                {4.25, -0.5, 0},
                {},
                "The sticker in column 1 would not fit on the sheet: \"Dealer Name (Label)\" "
                "starts 0.15 inches left of the sheet's left edge. Check X Adj (-0.5) and the "
                "element's XL and XR."},
        FitCase{"text_above_the_top_edge",
                1,
                {4.25, 0, -0.5},
                {},
                "The sticker in column 1 would not fit on the sheet: \"Dealer Name (Label)\" "
                "starts 0.07 inches above the sheet's top edge. Check Y Adj (-0.5) and the "
                "element's YT and YB."},
        FitCase{"below_the_bottom_edge",
                1,
                {4.25, 0, 1.5},
                {},
                "The sticker in column 1 would not fit on the sheet: \"Disclaimer (Label)\" "
                "reaches 11.24 inches down a sheet 11.00 inches high. Check Y Adj (1.5) and the "
                "element's YT and YB."},
        FitCase{"element_switched_off_does_not_count",
                1,
                {4.25, 0, 0},
                [](core::LayoutTable& l, printing::ElementSwitches& on) {
                    // Pushing element 13 to 30 inches would fail the sheet if it counted;
                    // switching it off must drop it from the check entirely.
                    l[13].xr = 30;
                    on[13] = false;
                },
                ""},
        FitCase{"edge_touched_exactly",
                1,
                {4.25, 0, 0},
                [](core::LayoutTable& l, printing::ElementSwitches&) {
                    // Element 2 touches the left edge at 0 in column 1, and in column 2 it reaches
                    // 4.25 + 4.25 = 8.5, exactly the sheet width. Both count as fitting, so the
                    // bounds are inclusive.
                    l[2].xl = 0;
                    l[2].xr = 4.25;
                },
                ""},
        FitCase{"logo_from_the_top_of_its_box",
                1,
                {4.25, 0, 0},
                [](core::LayoutTable& l, printing::ElementSwitches&) { l[1].yt = -0.25; },
                "The sticker in column 1 would not fit on the sheet: \"Logo (Label)\" starts 0.25 "
                "inches above the sheet's top edge. Check Y Adj (0) and the element's YT and "
                "YB."},
        FitCase{"negative_column_distance",
                1,
                {-4.25, 0, 0},
                {},
                "The sticker in column 2 would not fit on the sheet: \"Dealer Name (Label)\" "
                "starts 3.90 inches left of the sheet's left edge. The column distance (R Col) of "
                "-4.25 inches does not suit 2 stickers across this sheet (this stock's own is "
                "4.25)."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
