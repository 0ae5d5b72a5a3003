#include "printing/PrintPlacard.h"
#include "core/Settings.h"
#include "printing/BatchView.h"
#include "printing/VehicleList.h"
#include "support/RecordingPage.h"
#include "support/RefusedRows.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::RecordedOp;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::Sheet;
using testing_support::StickerFixture;
using testing_support::str;

namespace {

// The window side of a run: one entry per row of the vehicle set.
class FakeBatchView final : public printing::BatchView {
public:
    explicit FakeBatchView(core::AppContext& context)
        : m_context(context)
    {
    }

    int entryCount() const override { return int(selected.size()); }
    bool isSelected(int entry) const override { return selected.at(size_t(entry)); }
    bool truckChosen() const override { return truck; }
    bool notPrintedChosen() const override { return notPrinted; }
    void setStatusText(const QString& text) override
    {
        statusTexts << text;
        if (onStatus)
            onStatus(text);
    }
    void clearSearchText() override { searchCleared = true; }
    void refillList() override
    {
        ++refreshes;
        selected.clear();
        for (; !m_context.vehicles.eof(); m_context.vehicles.moveNext())
            selected.push_back(true);
    }

    std::vector<bool> selected;
    bool truck = false;
    bool notPrinted = true;
    QStringList statusTexts;
    bool searchCleared = false;
    int refreshes = 0;
    std::function<void(const QString&)> onStatus;

private:
    core::AppContext& m_context;
};

class PrintPlacardTest : public ::testing::Test {
protected:
    explicit PrintPlacardTest(int labelId = 1)
        : fx(labelId)
        , view(fx.context)
    {
        core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
    }

    // Lists the unprinted vehicles as the window does and selects them all.
    void listNotPrinted()
    {
        printing::openVehicleSearch(fx.context, printing::SearchMode::NotPrinted, {});
        view.refillList();
        view.refreshes = 0;
    }

    // The number printed, or -1 when the run failed.
    int run(qint16 column = 1, const QString& printer = u"Test Printer"_s)
    {
        sheetColumn = column;
        outcome = printing::PrintPlacard(fx.context, view, printers, printer, sheetColumn);
        return outcome.failed ? -1 : outcome.printed;
    }

    const testing_support::Recording& recording() const { return *printers.recordings.at(0); }
    int status(int pkey)
    {
        QSqlQuery& q = fx.context.db.query(u"SELECT status FROM Data WHERE pkey = ?"_s, {pkey});
        q.next();
        const int s = q.value(0).toInt();
        q.finish();
        return s;
    }
    std::vector<RecordedOp> textsAt(const Sheet& sheet, const QString& text) const
    {
        std::vector<RecordedOp> out;
        for (const RecordedOp& op : sheet) {
            if (op.kind == RecordedOp::Text && op.text == text)
                out.push_back(op);
        }
        return out;
    }

    StickerFixture fx;
    FakeBatchView view;
    RecordingPrinterSystem printers;
    ScriptedPrompter prompts;
    qint16 sheetColumn = 1;
    printing::PrintOutcome outcome;
};

const QString carPrompt =
    u"Make sure the Printer is turned on and the Car Placard Stickers are Loaded"_s;

TEST_F(PrintPlacardTest, TwoAcrossFromColumnTwo)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 21000);
    const int c = fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 22000);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(2), 3);
    EXPECT_EQ(prompts.shown().at(0).text, carPrompt);
    EXPECT_EQ(prompts.shown().at(0).title, u"Load Printer"_s);
    // Where each sticker goes: StickerColumns.
    for (int pkey : {a, b, c})
        EXPECT_EQ(status(pkey), 1);
    EXPECT_EQ(view.statusTexts, (QStringList{u"P r i n t i n g 1"_s, u"P r i n t i n g 2"_s,
                                             u"P r i n t i n g 3"_s, u"C O M P L E T E D"_s}));
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.entryCount(), 0) << "the re-queried list holds no unprinted vehicle";
    EXPECT_EQ(recording().setup.orientation, 1);
    EXPECT_EQ(recording().setup.widthTwips, 8.5 * 1440);
    EXPECT_EQ(recording().setup.heightTwips, 11 * 1440);
}

TEST_F(PrintPlacardTest, OnlySelectedEntriesPrintInStepWithTheSet)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Pickup"_s, 1, 30000);
    fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 22000);
    listNotPrinted();
    view.selected = {false, true, false};
    view.notPrinted = false;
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

// One sticker of a run: its vehicle, the sheet it came out on (0-based) and
// its column on that sheet.
struct StickerAt {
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
    size_t sheets;
    qint16 endColumn;
};

void PrintTo(const ColumnsCase& c, std::ostream* os)
{
    *os << c.name;
}

class StickerColumns : public PrintPlacardTest, public ::testing::WithParamInterface<ColumnsCase> {
protected:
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
    QImage(40, 20, QImage::Format_RGB32).save(logo);
    fx.setCompany(u"s1"_s, logo);
    fx.setCompany(u"rcol"_s, c.rcol);
    for (const QString& stock : c.stocks)
        fx.addVehicle(stock, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    if (!c.printedElsewhere.isEmpty()) {
        core::AppContext other;
        other.DataType = fx.context.DataType;
        ASSERT_EQ(core::OpenDatabase(other), 0);
        other.db.execute(u"UPDATE Data SET status = 1 WHERE stocknum = ?"_s, {c.printedElsewhere});
    }
    prompts.answer(ui::Answer::Yes);

    EXPECT_EQ(run(c.startColumn), int(c.stickers.size())) << str(outcome.reason);
    const auto& sheets = recording().sheets;
    ASSERT_EQ(sheets.size(), c.sheets);
    const core::PrintInfoRecord& stockBox = fx.context.layout[15];
    const core::PrintInfoRecord& logoBox = fx.context.layout[1];
    std::vector<std::vector<double>> logosExpected(c.sheets);
    for (const StickerAt& at : c.stickers) {
        SCOPED_TRACE(str(at.stock));
        const double offset = (at.column - 1) * c.distance;
        const auto found = textsAt(sheets.at(at.sheet), at.stock);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].x, (stockBox.xl + offset) * 1440, 1e-6);
        logosExpected[at.sheet].push_back((logoBox.xl + offset) * 1440);
    }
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
    EXPECT_EQ(recording().setup.orientation, fx.context.labelStock.orientation);
}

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

TEST_F(ThreeAcross, StopRequestAbandonsTheSheetBeingComposed)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000);
    const int c = fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    view.onStatus = [&](const QString& text) {
        if (text == u"P r i n t i n g 2"_s)
            fx.context.StopFlag = 255;
    };
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), 0);
    EXPECT_TRUE(recording().sheets.empty());
    EXPECT_EQ(recording().abandoned, 1);
    for (int pkey : {a, b, c})
        EXPECT_EQ(status(pkey), 0) << "no sticker came out for " << pkey;
    EXPECT_EQ(view.statusTexts.last(), u"P r i n t i n g 2"_s);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.entryCount(), 3) << "all three still wait for their stickers";
}

TEST_F(PrintPlacardTest, PrinterMustMatchTheSettingExactly)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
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
    prompts.answer(ui::Answer::No);
    EXPECT_EQ(run(1), 0);
    EXPECT_TRUE(recording().sheets.empty());
    EXPECT_EQ(status(a), 0);
    EXPECT_TRUE(view.statusTexts.isEmpty());
}

TEST_F(PrintPlacardTest, EmptyListReturnsAtOnce)
{
    EXPECT_EQ(run(1), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PrintPlacardTest, ItemsRunInBandOrderWithIncludesLines)
{
    fx.addItem(u"P1"_s, u"Paint sealant"_s, 399, 30, {u"Exterior coat"_s, u"Fabric guard"_s});
    fx.addItem(u"P2"_s, u"Wheel locks"_s, 49.5, 10);
    fx.addItem(u"P3"_s, u"Alarm"_s, 299, 30);
    fx.addItem(u"P4"_s, u"Nitrogen"_s, 99, 50, {u"never shown"_s});
    fx.context.db.execute(u"UPDATE Items SET icnt = 0 WHERE pn = 'P4'"_s);
    fx.addItem(u"P5"_s, u"Mats"_s, 150, 40);
    fx.context.db.execute(u"UPDATE Items SET icnt = 1 WHERE pn = 'P5'"_s);
    fx.addItem(u"P6"_s, u"Retired"_s, 10, 20, {}, 0);
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000,
                  {u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s, u"P5"_s, u"P6"_s});
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const Sheet& sheet = recording().sheets.at(0);
    QStringList items;
    const double descX = fx.context.layout[21].xl * 1440;
    for (const RecordedOp& op : sheet) {
        if (op.kind == RecordedOp::Text && op.x >= descX && op.x < descX + 300 &&
            op.y > fx.context.layout[19].yb * 1440)
            items << op.text;
    }
    const QStringList expected{u"Wheel locks"_s, u"Alarm"_s,         u"Paint sealant"_s,
                               u"Includes:"_s,   u"Exterior coat"_s, u"Fabric guard"_s,
                               u"Mats"_s,        u"Includes:"_s,     u"Nitrogen"_s};
    EXPECT_EQ(items.mid(0, expected.size()), expected);
    EXPECT_FALSE(testing_support::find(sheet, u"never shown"_s));
    EXPECT_FALSE(testing_support::find(sheet, u"Retired"_s));
    EXPECT_TRUE(testing_support::find(sheet, u"$49.50"_s));
    // Each price stands level with its description.
    const auto alarm = textsAt(sheet, u"Alarm"_s).at(0);
    const auto alarmPrice = textsAt(sheet, u"$299.00"_s).at(0);
    const auto mats = textsAt(sheet, u"Mats"_s).at(0);
    const auto matsPrice = textsAt(sheet, u"$150.00"_s).at(0);
    EXPECT_EQ(alarm.y, alarmPrice.y);
    EXPECT_EQ(mats.y, matsPrice.y);
    // The mark stands before each description.
    EXPECT_EQ(textsAt(sheet, u"*"_s).size(), 1u + 5u) << "MSRP caption and five items";
}

TEST_F(PrintPlacardTest, TotalIsTheMsrpPlusTheLinesPrinted)
{
    fx.addItem(u"P1"_s, u"Alarm"_s, 299, 10);
    fx.addItem(u"P2"_s, u"Mats"_s, 150.25, 20);
    fx.addItem(u"P3"_s, u"Retired"_s, 10, 30);
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000, {u"P1"_s, u"P2"_s, u"P3"_s});
    fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 18500.5);
    // After the vehicles were saved: a price goes up and an item is deleted.
    fx.context.db.execute(u"UPDATE Items SET amount = 349.5 WHERE pn = 'P1'"_s);
    fx.context.db.execute(u"UPDATE Items SET status = 0 WHERE pn = 'P3'"_s);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 2);
    const Sheet& sheet = recording().sheets.at(0);
    // The amounts on the total's line, in the half inch above its bottom.
    const double totalBottom = fx.context.layout[20].yb * 1440;
    QStringList totals;
    for (const RecordedOp& op : sheet) {
        if (op.kind == RecordedOp::Text && op.text.startsWith(u'$') && op.y < totalBottom &&
            op.y > totalBottom - 720)
            totals << op.text;
    }
    EXPECT_EQ(str(totals.join(u" | "_s)), "$20,499.75 | $18,500.50")
        << "the lines printed are $349.50 and $150.25";
    EXPECT_TRUE(testing_support::find(sheet, u"$349.50"_s));
    EXPECT_FALSE(testing_support::find(sheet, u"Retired"_s));
    EXPECT_EQ(status(a), 1);
}

TEST_F(PrintPlacardTest, ItemWithoutDescriptionStillListsItsIncludes)
{
    fx.addItem(u"P1"_s, QString(), 100, 10, {u"Part one"_s});
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000, {u"P1"_s});
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const Sheet& sheet = recording().sheets.at(0);
    EXPECT_TRUE(testing_support::find(sheet, u"Part one"_s));
    EXPECT_TRUE(testing_support::find(sheet, u"$100.00"_s));
    EXPECT_FALSE(testing_support::find(sheet, u"Includes:"_s));
}

TEST_F(PrintPlacardTest, NumbersThatCannotBeRightFailTheRunNamingThem)
{
    struct Case {
        const char* column;
        QVariant value;
        const char* reason;
    };
    const Case cases[] = {
        {"rcol", u"nan"_s, "rcol = nan"},
        {"rcol", 1e308, "rcol = 1e+308"},
        {"msrp", u"inf"_s, "Stock # B2: Amount is not a number: inf"},
        // Prints as a number, but no total that holds it can.
        {"msrp", 1e13, "Stock # B2: Amount too large to print: 10000000000000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fx.context.db.execute(u"DELETE FROM Data"_s);
        const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
        const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000);
        if (QString::fromUtf8(c.column) == u"rcol"_s) {
            fx.setCompany(u"rcol"_s, c.value);
        } else if (testing_support::onServer() && c.value.typeId() == QMetaType::QString) {
            // A server's currency column holds no infinity: such an amount is
            // refused when written and never reaches a sticker.
            EXPECT_THROW(
                fx.context.db.execute(u"UPDATE Data SET msrp = ? WHERE pkey = ?"_s, {c.value, b}),
                core::PlacardError);
            continue;
        } else {
            fx.context.db.execute(u"UPDATE Data SET msrp = ? WHERE pkey = ?"_s, {c.value, b});
        }
        listNotPrinted();
        prompts.answer(ui::Answer::Yes);
        EXPECT_EQ(run(1), -1);
        EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.reason))) << str(outcome.reason);
        EXPECT_EQ(status(a), 0);
        EXPECT_EQ(status(b), 0);
        fx.setCompany(u"rcol"_s, 4.25);
    }
}

struct OffSheetCase {
    const char* name;
    int labelId;
    int vehicles;
    std::function<void(StickerFixture&)> arrange;
    const char* reason; // empty: the run prints
};

void PrintTo(const OffSheetCase& c, std::ostream* os)
{
    *os << c.name;
}

class OffTheSheet : public PrintPlacardTest, public ::testing::WithParamInterface<OffSheetCase> {
protected:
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
    if (std::string(c.reason).empty()) {
        prompts.answer(ui::Answer::Yes);
        EXPECT_EQ(run(1), c.vehicles) << str(outcome.reason);
        return;
    }
    EXPECT_EQ(run(1), -1);
    EXPECT_EQ(str(outcome.reason), c.reason);
    EXPECT_TRUE(prompts.shown().empty()) << "no stock is asked for";
    EXPECT_TRUE(printers.recordings.empty() || recording().sheets.empty());
    for (int key : keys)
        EXPECT_EQ(status(key), 0);
    EXPECT_EQ(view.statusTexts, QStringList{u"Error Printing"_s});
}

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
                         fx.context.layout[13].xr = 30;
                         fx.setCompany(u"t13"_s, 0);
                     },
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintPlacardTest, StickerThatComesOutBlankFailsTheRun)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    // Every element refuses a null company offset, so nothing is drawn.
    fx.setCompany(u"xadj"_s, QVariant());
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), -1);
    EXPECT_EQ(str(outcome.reason),
              "Stock # A1: nothing could be printed on the sticker; see the error log");
    EXPECT_EQ(status(a), 0);
    EXPECT_TRUE(recording().sheets.empty());
}

TEST_F(PrintPlacardTest, PriceFollowsAWrappedDescription)
{
    fx.addItem(u"P1"_s,
               u"Premium protection package covering paint fabric leather and "
               "wheels against the elements"_s,
               899, 10);
    fx.addItem(u"P2"_s, u"Wheel locks"_s, 49.5, 20);
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000, {u"P1"_s, u"P2"_s});
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const Sheet& sheet = recording().sheets.at(0);
    const auto locks = textsAt(sheet, u"Wheel locks"_s).at(0);
    const auto price = textsAt(sheet, u"$49.50"_s).at(0);
    const auto first = textsAt(sheet, u"$899.00"_s).at(0);
    EXPECT_EQ(locks.y, price.y);
    EXPECT_GT(price.y - first.y, 2 * 9.5 * 24) << "pushed down past the wrapped lines";
}

TEST_F(PrintPlacardTest, VehicleWithoutItemsPrintsEverythingElse)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const QStringList texts = testing_support::texts(recording().sheets.at(0));
    for (const QString& t :
         {u"STOCK #:"_s, u"A1"_s, u"Model:"_s, u"Sedan"_s, u"VIN:"_s, u"1HGCM82633A004352"_s,
          u"$20,000.00"_s, u"TOTAL"_s, u"RIVERSIDE MOTORS"_s.toLower(), u"100 Main Street"_s})
        EXPECT_TRUE(texts.contains(t, Qt::CaseInsensitive)) << t.toStdString();
}

TEST_F(PrintPlacardTest, LogoIsDrawnWhenItsFileExistsAndSkippedOtherwise)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000);
    const QString logo = fx.home.file(u"logo.png"_s);
    QImage(40, 20, QImage::Format_RGB32).save(logo);
    fx.setCompany(u"s1"_s, logo);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 2);
    int pictures = 0;
    for (const RecordedOp& op : recording().sheets.at(0)) {
        if (op.kind == RecordedOp::Picture) {
            ++pictures;
            const auto& r = fx.context.layout[1];
            EXPECT_EQ(op.rect.top(), r.yt * 1440);
            EXPECT_EQ(op.rect.height(), (r.yb - r.yt) * 1440);
        }
    }
    EXPECT_EQ(pictures, 2);

    // Prints one more vehicle; true when its sheet holds a picture.
    const auto nextStickerHasLogo = [&](const QString& stock) {
        fx.addVehicle(stock, u"Sedan"_s, 0, 20000);
        listNotPrinted();
        prompts.answer(ui::Answer::Yes);
        EXPECT_EQ(run(1), 1);
        const Sheet& sheet = printers.recordings.back()->sheets.at(0);
        return std::any_of(sheet.begin(), sheet.end(),
                           [](const RecordedOp& op) { return op.kind == RecordedOp::Picture; });
    };
    // A logo switch that is null does not count as on.
    fx.setCompany(u"t1"_s, QVariant());
    EXPECT_FALSE(nextStickerHasLogo(u"N1"_s));
    fx.setCompany(u"t1"_s, 1);
    fx.setCompany(u"s1"_s, fx.home.file(u"missing.png"_s));
    EXPECT_FALSE(nextStickerHasLogo(u"C3"_s));
    EXPECT_TRUE(fx.home.errorLogLines().isEmpty());
}

TEST_F(PrintPlacardTest, DatabaseFailureIsReportedAsAFailedRun)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    fx.context.db.execute(u"DROP TABLE ItemDetails"_s);
    fx.context.db.execute(u"ALTER TABLE Items RENAME TO ItemsGone"_s);
    prompts.answer(ui::Answer::Yes);
    EXPECT_LT(run(1), 0);
    EXPECT_EQ(view.statusTexts.last(), u"Error Printing"_s);
    const QStringList log = fx.home.errorLogLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(u"Msg: PrintPlacard  Error: "_s)) << log.last().toStdString();
}

// Stock numbers of the stickers on the sheets that came out.
QStringList stocksOn(const std::vector<Sheet>& sheets, const QStringList& among)
{
    QStringList out;
    for (const Sheet& sheet : sheets) {
        for (const QString& text : testing_support::texts(sheet)) {
            if (among.contains(text))
                out << text;
        }
    }
    return out;
}

struct LostOutputCase {
    const char* name;
    int sheetsPerCommit; // 1: each sheet a print job of its own; 100: one file
    int failAtSheet;     // 0: never
    int failClaimOf;     // 1-based vehicle whose marking the database refuses; 0: none
    int printed;
};

class PrintPlacardLostOutput : public PrintPlacardTest,
                               public ::testing::WithParamInterface<LostOutputCase> {};

// Six vehicles on three two-across sheets; whatever fails, a vehicle is marked
// exactly when its sticker came out, and the count says how many did.
TEST_P(PrintPlacardLostOutput, MarksExactlyTheStickersThatCameOut)
{
    const LostOutputCase& c = GetParam();
    const QStringList stocks{u"A1"_s, u"B2"_s, u"C3"_s, u"D4"_s, u"E5"_s, u"F6"_s};
    std::vector<int> keys;
    for (const QString& stock : stocks)
        keys.push_back(fx.addVehicle(stock, u"Sedan"_s, 0, 20000));
    if (c.failClaimOf > 0)
        testing_support::refuseRows(fx.context.db, u"UPDATE OF status"_s, u"Data"_s,
                                    u"NEW.pkey = %1"_s.arg(keys[size_t(c.failClaimOf - 1)]),
                                    u"disk I/O error"_s);
    printers.sheetsPerCommit = c.sheetsPerCommit;
    printers.failAtSheet = c.failAtSheet;
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);

    run(1);

    const bool fails = c.failAtSheet > 0 || c.failClaimOf > 0;
    EXPECT_EQ(outcome.failed, fails);
    EXPECT_EQ(outcome.printed, c.printed);
    const QStringList out = stocksOn(recording().sheets, stocks);
    EXPECT_EQ(out, stocks.mid(0, c.printed));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(status(keys[i]), out.contains(stocks[int(i)]) ? 1 : 0) << str(stocks[int(i)]);
    EXPECT_TRUE(recording().pending.empty()) << "nothing left half sent";
    if (fails) {
        EXPECT_EQ(view.statusTexts.last(), u"Error Printing"_s);
        EXPECT_FALSE(outcome.reason.isEmpty());
    }
    EXPECT_EQ(view.entryCount(), 6 - c.printed) << "the list shows what is left";
}

const LostOutputCase lostOutputCases[] = {
    {"JobsAllAccepted", 1, 0, 0, 6},
    {"FirstJobRefused", 1, 1, 0, 0},
    {"MiddleJobRefused", 1, 2, 0, 2},
    {"LastJobRefused", 1, 3, 0, 4},
    {"FileComplete", 100, 0, 0, 6},
    {"FileFailsAtFirstSheet", 100, 1, 0, 0},
    {"FileFailsAtMiddleSheet", 100, 2, 0, 0},
    {"FileFailsAtLastSheet", 100, 3, 0, 0},
    {"FilesOfTwoSheetsLastFails", 2, 3, 0, 4},
    {"MarkingRefusedMidRun", 1, 0, 5, 4},
    {"MarkingRefusedInAFile", 100, 0, 5, 0},
};

INSTANTIATE_TEST_SUITE_P(Faults, PrintPlacardLostOutput, ::testing::ValuesIn(lostOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    other.db.execute(u"UPDATE Data SET status = 1 WHERE pkey = ?"_s, {b});
    prompts.answer(ui::Answer::Yes);

    EXPECT_EQ(run(1), 2);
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
    listNotPrinted();
    view.onStatus = [&](const QString& text) {
        if (text == u"P r i n t i n g 4"_s)
            fx.context.StopFlag = 255;
    };
    prompts.answer(ui::Answer::Yes);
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
    for (int i = 0; i < 23; ++i)
        fx.setCompany(u"t"_s + QString::number(i), i == 15 ? 1 : 0);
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
    EXPECT_EQ(printing::startingColumn(StartColumn::Left, 2), 1);
    EXPECT_EQ(printing::startingColumn(StartColumn::Center, 3), 2);
    EXPECT_EQ(printing::startingColumn(StartColumn::Right, 2), 2);
    EXPECT_EQ(printing::startingColumn(StartColumn::Right, 3), 3);
    // A sheet of one sticker across has only the one column.
    EXPECT_EQ(printing::startingColumn(StartColumn::Right, 1), 1);
    EXPECT_EQ(printing::startingColumn(StartColumn::Center, 1), 1);
}

} // namespace
