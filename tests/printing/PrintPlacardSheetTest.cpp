// Where each sticker lands on the sheet, and stored values that would put
// part of one off the sheet.

#include "printing/PrintPlacard.h"

#include "PrintPlacardFixture.h"
#include "core/AppContext.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;
using testing_support::RecordedOp;
using testing_support::StickerFixture;
using testing_support::str;

namespace {

using namespace print_placard_testing;

// One sticker of a run: its vehicle, the sheet it came out on (0-based) and
// its column on that sheet.
struct StickerAt {
    // The sticker's stock number, used to find its text op on the sheet.
    QString stock;
    size_t sheet;
    int column;
};

struct ColumnsCase {
    const char* name;
    int labelId; // 1 two across, 2 three across
    qint16 startColumn;
    QStringList stocks;
    QString printedElsewhere; // listed, then printed by another workstation
    QVariant rcol;            // null: the stock's own distance
    double distance;          // inches from one column to the next
    std::vector<StickerAt> stickers;
    // How many sheets the recording must hold once the run ends.
    size_t sheets;
    // The column sheetColumn must hold after the run: in TwoAcrossFromColumnTwo, C3 lands in
    // column 2 of sheet 1, so the next column wraps to 1.
    qint16 endColumn;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ColumnsCase& c, std::ostream* os)
{
    *os << c.name;
}

class StickerColumns : public PrintPlacardTest, public ::testing::WithParamInterface<ColumnsCase> {
protected:
    // GetParam is read before the base class is built, because the label stock has to be known
    // when StickerFixture is constructed.
    StickerColumns()
        : PrintPlacardTest(GetParam().labelId)
    {
    }
};

// Every element of a sticker moves with its column, the logo too; full sheets
// go out at once and the last part-filled one at the end.
TEST_P(StickerColumns, EachStickerStandsInItsColumn)
{
    const ColumnsCase& c = GetParam();
    const QString logo = fx.home.file(u"logo.png"_s);
    // A real image file gives the logo element something to draw, so each sticker leaves exactly
    // one Picture op whose left edge can be checked.
    QImage(40, 20, QImage::Format_RGB32).save(logo);
    fx.setCompany(u"s1"_s, logo);
    // A null rcol makes the run fall back on the stock's own column distance, as the NoDistance
    // cases expect.
    fx.setCompany(u"rcol"_s, c.rcol);
    for (const QString& stock : c.stocks)
        fx.addVehicle(stock, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    // A second connection marks the vehicle printed after this one has listed it, so the run finds
    // the row already taken.
    if (!c.printedElsewhere.isEmpty()) {
        core::AppContext other;
        other.DataType = fx.context.DataType;
        ASSERT_EQ(core::OpenDatabase(other), 0);
        other.db.execute(u"UPDATE Data SET status = 1 WHERE stocknum = ?"_s, {c.printedElsewhere});
    }
    prompts.answer(ui::Answer::Yes);

    // outcome.reason is printed only when the count is wrong, to show why the run failed.
    EXPECT_EQ(run(c.startColumn), int(c.stickers.size())) << str(outcome.reason);
    const auto& sheets = recording().sheets;
    ASSERT_EQ(sheets.size(), c.sheets);
    // Element 15 prints the stock number, so its XL is where each stock text must start.
    const core::PrintInfoRecord& stockBox = fx.context.layout[15];
    const core::PrintInfoRecord& logoBox = fx.context.layout[1];
    std::vector<std::vector<double>> logosExpected(c.sheets);
    for (const StickerAt& at : c.stickers) {
        SCOPED_TRACE(str(at.stock));
        // Column n is shifted by (n - 1) distances: column 2 at 4.25 inches puts the text at (xl +
        // 4.25) * 1440 twips.
        const double offset = (at.column - 1) * c.distance;
        const auto found = textsAt(sheets.at(at.sheet), at.stock);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].x, (stockBox.xl + offset) * 1440, 1e-6);
        logosExpected[at.sheet].push_back((logoBox.xl + offset) * 1440);
    }
    // Logos are compared per sheet in drawing order, so a sticker on the wrong sheet or in the
    // wrong order fails here.
    for (size_t k = 0; k < c.sheets; ++k) {
        std::vector<double> logos;
        for (const RecordedOp& op : sheets[k]) {
            if (op.kind == RecordedOp::Picture)
                logos.push_back(op.rect.left());
        }
        ASSERT_EQ(logos.size(), logosExpected[k].size()) << "sheet " << k;
        for (size_t i = 0; i < logos.size(); ++i)
            EXPECT_NEAR(logos[i], logosExpected[k][i], 1e-6) << "sheet " << k << " logo " << i;
    }
    EXPECT_EQ(sheetColumn, c.endColumn);
    // The page setup keeps the orientation of the fixture's label stock.
    EXPECT_EQ(recording().setup.orientation, fx.context.labelStock.orientation);
}

// In ThreeAcrossFullSheetGoesOutAfterItsThird, D4 starts sheet 1 because the third sticker fills
// sheet 0; in VehiclePrintedElsewhereLeavesNoGap the skipped B2 leaves column 2 for C3.
INSTANTIATE_TEST_SUITE_P(
    Runs, StickerColumns,
    ::testing::Values(
        ColumnsCase{"TwoAcrossFromColumnTwo",
                    1,
                    2,
                    {u"A1"_s, u"B2"_s, u"C3"_s},
                    {},
                    4.25,
                    4.25,
                    {{u"A1"_s, 0, 2}, {u"B2"_s, 1, 1}, {u"C3"_s, 1, 2}},
                    2,
                    1},
        ColumnsCase{
            "ThreeAcrossOneVehicle", 2, 1, {u"A1"_s}, {}, 3.667, 3.667, {{u"A1"_s, 0, 1}}, 1, 2},
        ColumnsCase{"ThreeAcrossFullSheetGoesOutAfterItsThird",
                    2,
                    1,
                    {u"A1"_s, u"B2"_s, u"C3"_s, u"D4"_s},
                    {},
                    3.667,
                    3.667,
                    {{u"A1"_s, 0, 1}, {u"B2"_s, 0, 2}, {u"C3"_s, 0, 3}, {u"D4"_s, 1, 1}},
                    2,
                    2},
        ColumnsCase{"ThreeAcrossFromTheRight",
                    2,
                    3,
                    {u"A1"_s, u"B2"_s},
                    {},
                    3.5,
                    3.5,
                    {{u"A1"_s, 0, 3}, {u"B2"_s, 1, 1}},
                    2,
                    2},
        ColumnsCase{"VehiclePrintedElsewhereLeavesNoGap",
                    1,
                    1,
                    {u"A1"_s, u"B2"_s, u"C3"_s},
                    u"B2"_s,
                    4.25,
                    4.25,
                    {{u"A1"_s, 0, 1}, {u"C3"_s, 0, 2}},
                    1,
                    1},
        ColumnsCase{"NoDistanceTwoAcrossPrintsAtTheStocksOwn",
                    1,
                    1,
                    {u"A1"_s, u"B2"_s},
                    {},
                    QVariant(),
                    4.25,
                    {{u"A1"_s, 0, 1}, {u"B2"_s, 0, 2}},
                    1,
                    1},
        ColumnsCase{"NoDistanceThreeAcrossPrintsAtTheStocksOwn",
                    2,
                    1,
                    {u"A1"_s, u"B2"_s, u"C3"_s},
                    {},
                    QVariant(),
                    3.667,
                    {{u"A1"_s, 0, 1}, {u"B2"_s, 0, 2}, {u"C3"_s, 0, 3}},
                    1,
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

struct OffSheetCase {
    const char* name;
    int labelId;
    int vehicles;
    // Runs after the vehicles are added and before they are listed, to store the value under test.
    std::function<void(StickerFixture&)> arrange;
    // An empty reason makes the case a control that must print every vehicle.
    const char* reason; // empty: the run prints
};

void PrintTo(const OffSheetCase& c, std::ostream* os)
{
    *os << c.name;
}

class OffTheSheet : public PrintPlacardTest, public ::testing::WithParamInterface<OffSheetCase> {
protected:
    // As in StickerColumns, the label id is read before the base fixture is built.
    OffTheSheet()
        : PrintPlacardTest(GetParam().labelId)
    {
    }
};

// Stored values that would put part of a sticker off the sheet fail the run
// before it asks for the stock or claims a vehicle.
TEST_P(OffTheSheet, FailsTheRunBeforeAnyVehicleIsClaimed)
{
    const OffSheetCase& c = GetParam();
    std::vector<int> keys;
    for (int i = 0; i < c.vehicles; ++i)
        keys.push_back(fx.addVehicle(u"A"_s + QString::number(i), u"Sedan"_s, 0, 20000));
    c.arrange(fx);
    listNotPrinted();
    // Control cases answer the stock prompt and expect every vehicle printed.
    if (std::string(c.reason).empty()) {
        prompts.answer(ui::Answer::Yes);
        EXPECT_EQ(run(1), c.vehicles) << str(outcome.reason);
        return;
    }
    EXPECT_EQ(run(1), -1);
    EXPECT_EQ(str(outcome.reason), c.reason);
    // No prompt is shown because the check fails the run before the stock is asked for.
    EXPECT_TRUE(prompts.shown().empty()) << "no stock is asked for";
    // Either no printer was opened or nothing reached it.
    EXPECT_TRUE(printers.recordings.empty() || recording().sheets.empty());
    // Every vehicle keeps status 0, so none was claimed before the failure.
    for (int key : keys)
        EXPECT_EQ(status(key), 0);
    EXPECT_EQ(view.statusTexts, QStringList{u"Error Printing"_s});
}

// With R Col 4.25 on three-across stock, column 3 sits 8.5 inches right of column 1 and reaches
// past the 11-inch sheet, while two vehicles use only columns 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, OffTheSheet,
    ::testing::Values(
        OffSheetCase{"XAdjTypedForAFraction", 1, 1,
                     [](StickerFixture& fx) { fx.context.xAdj = 20; },
                     "The sticker in column 1 would not fit on the sheet: \"Dealer Name (Label)\" "
                     "reaches 23.90 inches from the left edge of a sheet 8.50 inches wide. Check X "
                     "Adj (20) and the element's XL and XR."},
        OffSheetCase{"TwoAcrossDistanceOnThreeAcrossStock", 2, 3,
                     [](StickerFixture& fx) { fx.setCompany(u"rcol"_s, 4.25); },
                     "The sticker in column 3 would not fit on the sheet: \"Dealer Name (Label)\" "
                     "reaches 12.00 inches from the left edge of a sheet 11.00 inches wide. The "
                     "column distance (R Col) of 4.25 inches does not suit 3 stickers across this "
                     "sheet (this stock's own is 3.667)."},
        OffSheetCase{"ThatDistanceIsFineForTwoStickers", 2, 2,
                     [](StickerFixture& fx) { fx.setCompany(u"rcol"_s, 4.25); }, ""},
        OffSheetCase{"BorderWidthOfThousands", 1, 1,
                     [](StickerFixture& fx) { fx.context.layout[5].borderwidth = 3000; },
                     "The sticker in column 1 would not fit on the sheet: \"Text Top (Label)\" "
                     "starts 2.15 inches left of the sheet's left edge. Its border width (B-Size "
                     "3000) is too wide."},
        OffSheetCase{"ElementSwitchedOffDoesNotCount", 1, 1,
                     [](StickerFixture& fx) {
                         // Element 13 is pushed far right, but switching it off with t13 = 0 keeps
                         // it out of the check.
                         fx.context.layout[13].xr = 30;
                         fx.setCompany(u"t13"_s, 0);
                     },
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
