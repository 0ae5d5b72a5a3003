// A print run from start to end: the prompt, the entries chosen, vehicles
// printed elsewhere meanwhile, and a stop asked for midway.

#include "printing/PrintPlacard.h"

#include "PrintPlacardFixture.h"
#include "core/AppContext.h"
#include "printing/VehicleList.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace print_placard_testing;

// Shown when the view has no truck chosen; the truck prompt differs only in the stock's name.
const QString carPrompt =
    u"Make sure the Printer is turned on and the Car Placard Stickers are Loaded"_s;

TEST_F(PrintPlacardTest, TwoAcrossFromColumnTwo)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 21000);
    const int c = fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 22000);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    // Starting at column 2 puts A1 alone on the first sheet, so three stickers take two sheets.
    EXPECT_EQ(run(2), 3);
    EXPECT_EQ(prompts.shown().at(0).text, carPrompt);
    EXPECT_EQ(prompts.shown().at(0).title, u"Load Printer"_s);
    // Where each sticker goes: StickerColumns.
    for (int pkey : {a, b, c})
        EXPECT_EQ(status(pkey), 1);
    // One spaced-out status text per sticker in run order, then the completion text.
    EXPECT_EQ(view.statusTexts, (QStringList{u"P r i n t i n g 1"_s, u"P r i n t i n g 2"_s,
                                             u"P r i n t i n g 3"_s, u"C O M P L E T E D"_s}));
    // The run refills the list once at its end; with every vehicle printed the not-printed set is
    // then empty.
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.entryCount(), 0) << "the re-queried list holds no unprinted vehicle";
    EXPECT_EQ(recording().setup.orientation, 1);
    // Letter paper in twips, at 1440 per inch.
    EXPECT_EQ(recording().setup.widthTwips, 8.5 * 1440);
    EXPECT_EQ(recording().setup.heightTwips, 11 * 1440);
}

TEST_F(PrintPlacardTest, OnlySelectedEntriesPrintInStepWithTheSet)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Pickup"_s, 1, 30000);
    fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 22000);
    listNotPrinted();
    // Entries follow the set's row order, so only the second row, B2, is printed.
    view.selected = {false, true, false};
    view.notPrinted = false;
    // Choosing truck changes the stock named in the load prompt.
    view.truck = true;
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(prompts.shown().at(0).text,
              u"Make sure the Printer is turned on and the Truck Placard Stickers are Loaded"_s);
    ASSERT_EQ(recording().sheets.size(), 1u) << "the partly filled sheet goes out at the end";
    EXPECT_TRUE(testing_support::find(recording().sheets[0], u"B2"_s));
    EXPECT_FALSE(testing_support::find(recording().sheets[0], u"A1"_s));
    EXPECT_EQ(status(b), 1);
    EXPECT_TRUE(view.searchCleared);
}

class ThreeAcross : public PrintPlacardTest {
protected:
    ThreeAcross()
        : PrintPlacardTest(2)
    {
    }
};

TEST_F(ThreeAcross, StopRequestAbandonsTheSheetBeingComposed)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000);
    const int c = fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    // Setting StopFlag when the second sticker is announced stops the run while its first sheet is
    // still being filled.
    view.onStatus = [&](const QString& text) {
        if (text == u"P r i n t i n g 2"_s)
            fx.context.StopFlag = 255;
    };
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), 0);
    // That sheet never goes out: it is counted as abandoned instead of sent.
    EXPECT_TRUE(recording().sheets.empty());
    EXPECT_EQ(recording().abandoned, 1);
    for (int pkey : {a, b, c}) {
        EXPECT_EQ(status(pkey), 0) << "no sticker came out for " << pkey;
        EXPECT_EQ(historyRows(pkey), 0) << "nor is one recorded for " << pkey;
    }
    EXPECT_EQ(view.statusTexts.last(), u"P r i n t i n g 2"_s);
    // The list is still refilled after the stop, and all three vehicles remain unprinted.
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.entryCount(), 3) << "all three still wait for their stickers";
}

TEST_F(PrintPlacardTest, PrinterMustMatchTheSettingExactly)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    // A prefix, an empty name and another printer are all refused; Ok dismisses the error each
    // time and no printer is opened.
    for (const QString& name : {u"Test"_s, QString(), u"Other Printer"_s}) {
        prompts.answer(ui::Answer::Ok);
        EXPECT_EQ(run(1, name), 0) << name.toStdString();
        EXPECT_EQ(prompts.shown().back().text,
                  u"Must Select a Valid Printer!\rPlease go to Setup"_s);
    }
    EXPECT_TRUE(printers.recordings.empty());
}

TEST_F(PrintPlacardTest, DeclinedPromptPrintsNothing)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    // Answering No ends the run before any status text is set or any vehicle is claimed.
    prompts.answer(ui::Answer::No);
    EXPECT_EQ(run(1), 0);
    EXPECT_TRUE(recording().sheets.empty());
    EXPECT_EQ(status(a), 0);
    EXPECT_TRUE(view.statusTexts.isEmpty());
}

TEST_F(PrintPlacardTest, EmptyListReturnsAtOnce)
{
    // Nothing is listed, so the run returns 0 without showing the load prompt.
    EXPECT_EQ(run(1), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PrintPlacardTest, VehiclePrintedElsewhereMeanwhileIsSkipped)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000);
    const int c = fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    // Another workstation prints B2 after this one listed it.
    core::AppContext other;
    other.DataType = fx.context.DataType;
    ASSERT_EQ(core::OpenDatabase(other), 0);
    // B2 is marked printed through another connection after this window listed it.
    other.db.execute(u"UPDATE Data SET status = 1 WHERE pkey = ?"_s, {b});
    prompts.answer(ui::Answer::Yes);

    EXPECT_EQ(run(1), 2);
    // The run skips B2, counts it in skipped and names it in Log.txt, while A1 and C3 still print
    // on one sheet.
    EXPECT_EQ(outcome.skipped, 1);
    ASSERT_EQ(recording().sheets.size(), 1u);
    EXPECT_FALSE(testing_support::find(recording().sheets[0], u"B2"_s));
    for (int key : {a, c})
        EXPECT_EQ(status(key), 1);
    EXPECT_TRUE(fx.home.read(u"Log.txt"_s).contains(u"skipped: B2"_s));
}

TEST_F(PrintPlacardTest, StockNumberSearchReprintsAPrintedVehicle)
{
    const int a = fx.addVehicle(u"A100"_s, u"Sedan"_s, 0, 20000, {}, 1);
    printing::openVehicleSearch(fx.context, printing::SearchMode::StockNumber, u"A100"_s);
    view.refillList();
    // The vehicle is already printed, yet with notPrinted false it is printed again and not
    // counted as skipped.
    view.notPrinted = false;
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(outcome.skipped, 0);
    EXPECT_EQ(status(a), 1);
    EXPECT_TRUE(testing_support::find(recording().sheets.at(0), u"A100"_s));
}

TEST_F(ThreeAcross, StopKeepsTheSheetsThatWentOut)
{
    for (const QString& stock : {u"A1"_s, u"B2"_s, u"C3"_s, u"D4"_s, u"E5"_s})
        fx.addVehicle(stock, u"Sedan"_s, 0, 20000);
    // Vehicles are claimed ahead up to the commit; those not reached are let go.
    printers.sheetsPerCommit = 4;
    listNotPrinted();
    view.onStatus = [&](const QString& text) {
        if (text == u"P r i n t i n g 4"_s)
            fx.context.StopFlag = 255;
    };
    prompts.answer(ui::Answer::Yes);
    // Stopping at the fourth sticker keeps the full first sheet with A1 to C3; D4 and E5 stay
    // unprinted.
    EXPECT_EQ(run(1), 3);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(recording().sheets.size(), 1u);
    EXPECT_EQ(view.entryCount(), 2) << "D4 and E5 wait for their stickers";
}

TEST_F(PrintPlacardTest, CountGoesBeyondSixteenBits)
{
    if (testing_support::onServer()) {
        GTEST_SKIP() << "the count is the program's own, whatever the engine; on a server the "
                        "33000 separate status updates only add a quarter of a minute";
    }
    // Only the stock number prints, to keep the run small.
    for (int i = 0; i < core::layoutElementCount; ++i)
        fx.setCompany(u"t"_s + QString::number(i), i == 15 ? 1 : 0);
    // A recursive query inserts 33000 unprinted rows in one statement, more than a signed 16-bit
    // count can hold; two across, they fill 16500 sheets.
    fx.context.db.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < 33000) INSERT INTO Data (compid, stocknum, status) SELECT ?, 'S' "
                          "|| i, 0 FROM n"_s,
                          {fx.context.CompID});
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), 33000);
    EXPECT_EQ(recording().sheets.size(), 16500u);
}

TEST(StartingColumn, RightIsTheLastColumnAcross)
{
    using printing::StartColumn;
    // Left is always column 1 and Right the last column across; Center on three across is column
    // 2.
    EXPECT_EQ(printing::startingColumn(StartColumn::Left, 2), 1);
    EXPECT_EQ(printing::startingColumn(StartColumn::Center, 3), 2);
    EXPECT_EQ(printing::startingColumn(StartColumn::Right, 2), 2);
    EXPECT_EQ(printing::startingColumn(StartColumn::Right, 3), 3);
    // A sheet of one sticker across has only the one column.
    EXPECT_EQ(printing::startingColumn(StartColumn::Right, 1), 1);
    EXPECT_EQ(printing::startingColumn(StartColumn::Center, 1), 1);
}

} // namespace
