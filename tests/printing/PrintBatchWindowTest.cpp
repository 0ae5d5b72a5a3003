// The print window's choices and searches: what it lists, and when a typed
// stock number or VIN is refused.

#include "printing/PrintBatchWindow.h"

#include "PrintBatchWindowFixture.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"

#include <QGroupBox>
#include <QPushButton>

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;
using ui::Answer;

namespace {

using namespace print_window_testing;

using testing_support::str;

using testing_support::PrintTo;

// A 17-character VIN, given to A100 in the validation and lost-focus tests.
const QString vin17 = u"1FTFW1ET5DFC10312"_s;

TEST_F(PrintBatchWindowTest, OpensReadyToListTheUnprintedVehicles)
{
    EXPECT_EQ(str(form.windowTitle()), "Print Placards");
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    EXPECT_EQ(str(form.cancelButton->text()), "&Cancel");
    EXPECT_EQ(str(form.searchByGroup->title()), "Search By");
    EXPECT_EQ(str(form.carTruckGroup->title()), "Print  Car / Truck / Both");
    EXPECT_EQ(str(form.startColumnGroup->title()), "Start Printing on Column");
    EXPECT_EQ(str(form.vehicleListHeading->text()),
              "  StockNum  Model      Last 8  MSRP      Total    Items");
    // Pointers to members keep each caption next to its button.
    const std::pair<Choice, const char*> captions[] = {
        {stockNumber, "Stock Number"},
        {vin, "VIN"},
        {notPrinted, "Not Printed"},
        {left, "Left"},
        {right, "Right"},
        {truck, "Truck"},
        {car, "Car"},
        {center, "Center"},
        {both, "Both"},
    };
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(str((form.*button)->text()), caption);

    EXPECT_TRUE(form.notPrintedButton->isChecked());
    EXPECT_TRUE(form.bothButton->isChecked());
    EXPECT_TRUE(form.leftColumnButton->isChecked());
    EXPECT_FALSE(form.searchEdit->isEnabled());
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_TRUE(form.statusLabel->text().isEmpty());
    // Either multi-row selection mode is accepted; both allow many rows selected at once.
    EXPECT_TRUE(form.vehicleList->selectionMode() == QAbstractItemView::ExtendedSelection ||
                form.vehicleList->selectionMode() == QAbstractItemView::MultiSelection);
}

// Checking any column and any car/truck button leaves both checked, and exactly one car/truck
// button is on.
TEST_F(PrintBatchWindowTest, CarTruckAndColumnAreSeparateChoices)
{
    for (QRadioButton* column :
         {form.leftColumnButton, form.centerColumnButton, form.rightColumnButton}) {
        for (QRadioButton* carTruck : {form.carButton, form.truckButton, form.bothButton}) {
            column->setChecked(true);
            carTruck->setChecked(true);
            EXPECT_TRUE(column->isChecked()) << str(column->text()) << " " << str(carTruck->text());
            for (QRadioButton* other : {form.carButton, form.truckButton, form.bothButton})
                EXPECT_EQ(other->isChecked(), other == carTruck);
        }
    }
}

struct ValidationCase {
    const char* name;
    Choice mode;
    QString text;
    QString refusal; // empty: the search runs
};

class PrintBatchWindowValidation : public PrintBatchWindowTest,
                                   public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(PrintBatchWindowValidation, SearchTextIsCheckedBeforeAnyQuery)
{
    const ValidationCase& c = GetParam();
    // Status 1 (already printed): a stock-number or VIN search still finds it.
    fixture.addVehicle(u"A100"_s, u"Camry"_s, 0, 20000, {}, 1, vin17);
    if (!c.refusal.isEmpty())
        prompts.answer(Answer::Ok);
    search(c.mode, c.text);

    if (c.refusal.isEmpty()) {
        EXPECT_EQ(listedStockNumbers(), QStringList{u"A100"_s});
        EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
        return;
    }
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), str(c.refusal));
    EXPECT_EQ(str(prompts.shown()[0].title), str(ui::programTitle));
    // The vehicles query is never opened, so a refusal comes before any database work.
    EXPECT_FALSE(context.vehicles.isOpen());
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    // Focus returns to the box so the user can retype.
    EXPECT_EQ(form.focusWidget(), form.searchEdit);
}

const QString stockRefusal = u"You Must Enter at least 4 Characters for a Stock Number"_s;
const QString vinRefusal = u"You Must Enter 17 Characters for a Vin Number"_s;

// Boundaries: 3 versus 4 characters for a stock number (at least 4); 16 and 18 versus exactly 17
// for a VIN.
const ValidationCase validationCases[] = {
    {"ThreeCharacterStockNumber", stockNumber, u"A10"_s, stockRefusal},
    {"FourCharacterStockNumber", stockNumber, u"A100"_s, {}},
    {"SixteenCharacterVin", vin, vin17.left(16), vinRefusal},
    {"EighteenCharacterVin", vin, vin17 + u'0', vinRefusal},
    {"SeventeenCharacterVin", vin, vin17, {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, PrintBatchWindowValidation, ::testing::ValuesIn(validationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintBatchWindowTest, NotPrintedListsThisCompanysUnprintedVehicles)
{
    // Statuses 0, 1, -1 and null; only 0 and null count as not printed, giving N1 and N2.
    fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000, {}, 0);
    fixture.addVehicle(u"P1"_s, u"Camry"_s, 0, 20000, {}, 1);
    fixture.addVehicle(u"I1"_s, u"Camry"_s, 0, 20000, {}, -1);
    fixture.addVehicle(u"N2"_s, u"F150"_s, 1, 30000, {}, QVariant());
    // X1 belongs to company 2, so switching CompID back keeps it out of company 1's list.
    context.CompID = 2;
    fixture.addVehicle(u"X1"_s, u"Camry"_s, 0, 20000, {}, 0);
    context.CompID = 1;

    form.searchOrPrint();
    EXPECT_EQ(listedStockNumbers(), (QStringList{u"N1"_s, u"N2"_s}));
    // Each item stores the vehicle type under Qt::UserRole as a qint32.
    EXPECT_EQ(form.vehicleList->item(0)->data(Qt::UserRole), QVariant(qint32(0)));
    EXPECT_EQ(form.vehicleList->item(1)->data(Qt::UserRole), QVariant(qint32(1)));
    EXPECT_TRUE(form.vehicleList->item(1)->text().startsWith(u"T N2 "_s));
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
}

TEST_F(PrintBatchWindowTest, NoMatchNamesTheTextAndLeavesForCancel)
{
    fixture.addVehicle(u"A100"_s, u"Camry"_s, 0, 20000);
    prompts.answer(Answer::Ok);
    search(stockNumber, u"ZZ99"_s);

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Could not Find Vehicle Record ZZ99");
    EXPECT_EQ(str(prompts.shown()[0].title), str(ui::programTitle));
    EXPECT_FALSE(context.vehicles.isOpen());
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    // With nothing to list, focus goes to Cancel.
    EXPECT_EQ(form.focusWidget(), form.cancelButton);
}

TEST_F(PrintBatchWindowTest, CarTruckChoiceReselectsWithoutANewQuery)
{
    fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    fixture.addVehicle(u"T1"_s, u"F150"_s, 1, 30000);
    fixture.addVehicle(u"C2"_s, u"Corolla"_s, 0, 18000);
    fixture.addVehicle(u"T2"_s, u"Tundra"_s, 2, 40000);
    form.searchOrPrint();
    EXPECT_EQ(selection(), (std::vector<bool>{true, true, true, true}));
    // Added after the search: the count of 4 below shows the car/truck choices reselect without
    // querying again.
    fixture.addVehicle(u"C3"_s, u"Yaris"_s, 0, 15000);

    struct Step {
        Choice carTruck;
        std::vector<bool> selected;
    };
    // Car selects the type-0 rows C1 and C2; Truck selects T1 (type 1) and T2 (type 2); Both
    // selects all.
    const Step steps[] = {
        {car, {true, false, true, false}},
        {truck, {false, true, false, true}},
        {both, {true, true, true, true}},
        {car, {true, false, true, false}},
    };
    for (const Step& step : steps) {
        chooseCarTruck(step.carTruck);
        EXPECT_EQ(selection(), step.selected) << "after " << str((form.*step.carTruck)->text());
    }
    EXPECT_EQ(form.vehicleList->count(), 4);

    // The column buttons leave the user's own selection alone.
    form.vehicleList->item(1)->setSelected(true);
    form.rightColumnButton->click();
    form.leftColumnButton->click();
    // Car's {true, false, true, false} plus the hand-selected row 1 gives {true, true, true,
    // false}.
    EXPECT_EQ(selection(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(PrintBatchWindowTest, ChangingSearchModeReturnsToSearchMode)
{
    fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000);
    form.searchOrPrint();
    ASSERT_EQ(form.vehicleList->count(), 1);

    // Leaving a mode button only enables or disables the search box.
    form.stockNumberButton->setChecked(true);
    form.updateSearchEditEnabled();
    EXPECT_TRUE(form.searchEdit->isEnabled());
    EXPECT_EQ(form.vehicleList->count(), 1);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");

    // Choosing the mode clears the list and returns the caption to &Search.
    form.onSearchByChosen();
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");

    form.notPrintedButton->setChecked(true);
    form.onSearchByChosen();
    EXPECT_FALSE(form.searchEdit->isEnabled());
}

// One focus-out case: the mode, the typed text, the refusal expected (empty for none) and the
// stock numbers left listed.
struct LostFocusCase {
    const char* name;
    Choice mode;
    QString text;
    QString refusal;
    QStringList listed;
};

class PrintBatchWindowLostFocus : public PrintBatchWindowTest,
                                  public ::testing::WithParamInterface<LostFocusCase> {};

TEST_P(PrintBatchWindowLostFocus, SearchesOnlyFromFourCharacters)
{
    const LostFocusCase& c = GetParam();
    fixture.addVehicle(u"A100"_s, u"Camry"_s, 0, 20000, {}, 0, vin17);
    fixture.addVehicle(u"B200"_s, u"F150"_s, 1, 30000, {}, 0);
    if (!c.refusal.isEmpty())
        prompts.answer(Answer::Ok);
    // A list already shown in print mode does not stop the search.
    form.searchOrPrint();
    (form.*c.mode)->setChecked(true);
    form.updateSearchEditEnabled();
    form.searchEdit->setText(c.text);
    // The focus-lost handler is called directly, as the box's focus-out would call it.
    form.onSearchEditFocusLost();

    EXPECT_EQ(prompts.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    EXPECT_EQ(listedStockNumbers(), c.listed);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
}

// Below four characters nothing happens; a VIN of 4 to 16 characters is refused and the list kept;
// a full match narrows the list. Print mode stays in every case.
const LostFocusCase lostFocusCases[] = {
    {"ThreeCharacters", stockNumber, u"A10"_s, {}, {u"A100"_s, u"B200"_s}},
    {"EmptyText", vin, {}, {}, {u"A100"_s, u"B200"_s}},
    {"StockNumber", stockNumber, u"B200"_s, {}, {u"B200"_s}},
    {"FourCharacterVin", vin, u"1FTF"_s, vinRefusal, {u"A100"_s, u"B200"_s}},
    {"SixteenCharacterVin", vin, vin17.left(16), vinRefusal, {u"A100"_s, u"B200"_s}},
    {"Vin", vin, vin17, {}, {u"A100"_s}},
};

INSTANTIATE_TEST_SUITE_P(Texts, PrintBatchWindowLostFocus, ::testing::ValuesIn(lostFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintBatchWindowTest, NoMatchLeavesNoListToPrint)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    form.stockNumberButton->click();
    form.searchEdit->setText(u"C100"_s);
    form.searchOrPrintButton->click();
    ASSERT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    form.searchEdit->setText(u"NONE1"_s);
    prompts.answer(Answer::Ok);
    // A search that finds nothing clears the list and returns to search mode, unlike a refusal,
    // which keeps the list.
    form.onSearchEditFocusLost();
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
}

} // namespace
