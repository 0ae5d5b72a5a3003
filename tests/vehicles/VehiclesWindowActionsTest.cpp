// What the vehicles window does: prints the selected or out-of-date vehicles,
// shows the selected one's sticker, and opens a vehicle in the main window.

#include "MainWindowFixture.h"
#include "VehiclesWindowFixture.h"
#include "printing/StickerView.h"
#include "support/TestText.h"
#include "vehicles/VehicleBatch.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;
using vehicles_testing::MainWindowTest;
using vehicles_window_testing::VehiclesWindowTest;

// Exact prompt texts; the tests compare prompts.texts() with them, so the window's wording and
// these strings must change together.
const QString loadCars =
    u"Make sure the Printer is turned on and the Car Placard Stickers are Loaded"_s;
const QString loadTrucks =
    u"Make sure the Printer is turned on and the Truck Placard Stickers are Loaded"_s;
// Asked when Close is pressed while a print run is going.
const QString stopQuestion = u"Are you sure you want to Cancel Printing?"_s;

// One print case: rows selected, the load question expected, the answer given, stock numbers
// expected at the printer in order, and the statuses after.
struct PrintCase {
    const char* name;
    QStringList selected;
    QString loadQuestion;
    Answer load;
    QStringList printed;
    QStringList statuses; // A100 to E500 afterwards
};

class VehiclesWindowPrintTest : public VehiclesWindowTest,
                                public ::testing::WithParamInterface<PrintCase> {
protected:
    // Reads the status of each fixture vehicle in a fixed order, turning a null into an empty
    // QString so null and "0" stay apart in comparisons.
    QStringList statuses()
    {
        QStringList out;
        // A server reads an empty status as a typed null, which would read "0".
        for (const QString& stock : {u"A100"_s, u"B200"_s, u"C300"_s, u"D400"_s, u"E500"_s})
            out << (status(stock).isNull() ? QString() : status(stock).toString());
        return out;
    }
};

// Printed ones print again on purpose; the others keep their state.
TEST_P(VehiclesWindowPrintTest, PrintSelectedPrintsExactlyTheSelectedVehicles)
{
    const PrintCase& c = GetParam();
    vehicles::VehiclesWindow& w = window();
    select(c.selected);
    prompts.answer(c.load);
    w.printButton->click();
    EXPECT_EQ(prompts.texts(), QStringList{c.loadQuestion});
    EXPECT_EQ(printedStocks(), c.printed);
    EXPECT_EQ(statuses(), c.statuses);
    // On a declined load the run ends after the one question, so there is no count or table change
    // to check.
    if (c.printed.isEmpty())
        return;
    EXPECT_EQ(str(w.statusLabel->text()), str(u"%1 Placards Printed"_s.arg(c.printed.size())));
    // The first listed row must show "Printed" exactly when the first status read is "1", proving
    // the table was refreshed after the run.
    EXPECT_EQ(listed(vehicles::VehicleColumn::Status).value(0),
              c.statuses.value(0) == u"1"_s ? u"Printed"_s : u"Not printed"_s)
        << "the table shows the new state";
}

// C300 stays -1 and D400 stays null unless printed. Already printed trucks print again under the
// truck question; a car with a truck asks for cars; declining leaves every status unchanged. The
// name lambda makes each case's name its test name.
INSTANTIATE_TEST_SUITE_P(Cases, VehiclesWindowPrintTest,
                         ::testing::Values(PrintCase{"NotPrintedOnes",
                                                     {u"A100"_s, u"D400"_s},
                                                     loadCars,
                                                     Answer::Yes,
                                                     {u"A100"_s, u"D400"_s},
                                                     {u"1"_s, u"1"_s, u"-1"_s, u"1"_s, u"1"_s}},
                                           PrintCase{"PrintedTrucksAgain",
                                                     {u"B200"_s, u"E500"_s},
                                                     loadTrucks,
                                                     Answer::Yes,
                                                     {u"B200"_s, u"E500"_s},
                                                     {u"0"_s, u"1"_s, u"-1"_s, QString(), u"1"_s}},
                                           PrintCase{"CarsAndTrucksAskForCars",
                                                     {u"A100"_s, u"B200"_s},
                                                     loadCars,
                                                     Answer::Yes,
                                                     {u"A100"_s, u"B200"_s},
                                                     {u"1"_s, u"1"_s, u"-1"_s, QString(), u"1"_s}},
                                           PrintCase{"LoadingDeclined",
                                                     {u"A100"_s},
                                                     loadCars,
                                                     Answer::No,
                                                     {},
                                                     {u"0"_s, u"1"_s, u"-1"_s, QString(), u"1"_s}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With an empty selection printSelected shows one notice and the printer records nothing.
TEST_F(VehiclesWindowTest, PrintSelectedWithNothingSelectedSaysSo)
{
    vehicles::VehiclesWindow& w = window();
    w.table->clearSelection();
    prompts.answer(Answer::Ok);
    w.printSelected();
    EXPECT_EQ(prompts.texts(), QStringList{u"Select the vehicles to print first."_s});
    EXPECT_TRUE(printers.recordings.empty());
}

// The timer fires at the run's first event processing: it records that only Close is enabled, then
// presses Close, asking the stop question that the second Yes confirms. Nothing prints, A100 stays
// 0 and D400 null, the dialog does not finish and the controls come back.
TEST_F(VehiclesWindowTest, CloseDuringARunStopsItAndStaysOpen)
{
    vehicles::VehiclesWindow& w = window();
    bool closed = false;
    QObject::connect(&w, &QDialog::finished, [&closed] { closed = true; });
    select({u"A100"_s, u"D400"_s});
    bool onlyCloseLive = false;
    // Runs at the run's first look at the event queue, before any sticker.
    QTimer::singleShot(0, &w, [&] {
        onlyCloseLive = !w.table->isEnabled() && !w.printButton->isEnabled() &&
                        !w.searchEdit->isEnabled() && !w.statusFilterBox->isEnabled() &&
                        w.closeButton->isEnabled();
        w.closeButton->click();
    });
    prompts.answer(Answer::Yes).answer(Answer::Yes);

    w.printButton->click();

    EXPECT_TRUE(onlyCloseLive);
    EXPECT_EQ(prompts.texts(), (QStringList{loadCars, stopQuestion}));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(printedStocks().isEmpty());
    EXPECT_EQ(status(u"A100"_s).toInt(), 0);
    EXPECT_TRUE(status(u"D400"_s).isNull());
    EXPECT_TRUE(w.table->isEnabled());

    w.closeButton->click();
    EXPECT_TRUE(closed) << "with no run going, Close closes";
}

// A few vehicles are named one by one, a great many read by their key range:
// either way the run takes exactly the chosen ones.
TEST_F(VehiclesWindowTest, APrintBatchSelectsExactlyTheChosenVehicles)
{
    // More than twice maxListedKeys printed vehicles are added. Step 700 picks few keys; step 2
    // picks more than maxListedKeys, so both ways of building a batch run.
    const std::vector<int> added = addPrinted(2 * int(vehicles::maxListedKeys) + 100);
    for (const size_t step : {size_t(700), size_t(2)}) {
        std::vector<int> chosen{keys[u"A100"_s]};
        for (size_t i = 1; i < added.size(); i += step)
            chosen.push_back(added[i]);
        SCOPED_TRACE(chosen.size());
        const vehicles::VehicleBatch batch(context, chosen);
        std::vector<int> selected;
        // Batch entry i pairs with the i-th row of context.vehicles, so the recordset is walked
        // from the first row in step with i; sorting both lists makes the check independent of
        // order.
        context.vehicles.moveFirst();
        for (int i = 0; i < batch.entryCount(); ++i, context.vehicles.moveNext()) {
            if (batch.isSelected(i))
                selected.push_back(context.vehicles.value(u"pkey"_s).toInt());
        }
        std::sort(chosen.begin(), chosen.end());
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, chosen);
        EXPECT_FALSE(batch.truckChosen()) << "A100 is a car";
        EXPECT_FALSE(batch.notPrintedChosen()) << "printed ones print again";
    }
}

// The search narrows the list to A100 and A100 is selected, yet B200 and E500 print and A100 stays
// 0. checks is cleared so its first call is the reprint's, and an empty key list there means all
// printed vehicles were checked.
TEST_F(VehiclesWindowTest, ReprintOutOfDatePrintsEveryStaleVehicleWhateverIsListed)
{
    staleKeys.insert(keys[u"B200"_s]);
    vehicles::VehiclesWindow& w = window();
    w.searchEdit->setText(u"A100"_s);
    select({u"A100"_s});
    checks.clear();
    prompts.answer(Answer::Yes);
    w.reprintButton->click();
    EXPECT_EQ(prompts.texts(), QStringList{loadTrucks});
    EXPECT_EQ(printedStocks(), (QStringList{u"B200"_s, u"E500"_s}));
    EXPECT_EQ(status(u"A100"_s).toInt(), 0);
    ASSERT_FALSE(checks.empty());
    EXPECT_TRUE(checks.front().empty()) << "asked for all printed vehicles";
}

// With nothing stale the reprint shows one notice and never reaches the printer.
TEST_F(VehiclesWindowTest, ReprintOutOfDateWithNoneStaleSaysSo)
{
    staleKeys.clear();
    vehicles::VehiclesWindow& w = window();
    prompts.answer(Answer::Ok);
    w.reprintButton->click();
    EXPECT_EQ(prompts.texts(), QStringList{u"No printed sticker is out of date."_s});
    EXPECT_TRUE(printers.recordings.empty());
}

// drawn renders the current preview page to an image and fails the test if the preview reports a
// problem. B200 must draw differently from A100, returning to A100 must redraw it identically, and
// changing the search clears the preview.
TEST_F(VehiclesWindowTest, ShowsTheSelectedVehiclesSticker)
{
    vehicles::VehiclesWindow& w = window();
    const auto drawn = [&w] {
        const printing::StickerPreview& preview = w.stickerView->preview();
        EXPECT_TRUE(preview.problem.isEmpty()) << str(preview.problem);
        return preview.page ? preview.page->image(0, 40) : QImage();
    };
    EXPECT_EQ(w.stickerView->preview().page, nullptr) << "nothing selected yet";
    select({u"A100"_s});
    const QImage first = drawn();
    ASSERT_FALSE(first.isNull());
    select({u"B200"_s});
    const QImage second = drawn();
    EXPECT_NE(second, first);
    select({u"A100"_s});
    EXPECT_EQ(drawn(), first);

    w.searchEdit->setText(u"B2"_s);
    EXPECT_EQ(w.stickerView->preview().page, nullptr) << "the list changed under it";
}

// Selects the vehicle's row in the window, as a click does.
void chooseRow(vehicles::VehiclesWindow& window, const QString& stock)
{
    // Every row whose stock number matches becomes current with its whole row selected;
    // ClearAndSelect drops any earlier selection.
    for (int row = 0; row < window.model->rowCount(); ++row) {
        if (window.model->vehicle(row).stockNumber == stock)
            window.table->selectionModel()->setCurrentIndex(window.model->index(row, 0),
                                                            QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    }
}

// answerModal runs when the modal vehicles window appears: it selects B200, presses Open and
// returns the dialog's result. The main window then holds B200 with its model, MSRP shown with
// grouping and two decimals, its one item, and the save button reading Update.
TEST_F(MainWindowTest, VehiclesWindowOpensTheChosenVehicleHere)
{
    fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5, {u"WLK-20"_s});
    fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1000, {u"PFP-100"_s}, 1);
    EXPECT_EQ(window->vehiclesAction->shortcut(), QKeySequence(u"Ctrl+L"_s));
    prompts.answerModal([](QWidget& shown) {
        auto& vehiclesWindow = dynamic_cast<vehicles::VehiclesWindow&>(shown);
        chooseRow(vehiclesWindow, u"B200"_s);
        vehiclesWindow.openButton->click();
        return vehiclesWindow.result();
    });
    window->vehiclesAction->trigger();
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_TRUE(window->recordLoaded());
    EXPECT_EQ(str(window->stockNumberEdit->text()), "B200");
    EXPECT_EQ(str(window->modelBox->currentText()), "Civic");
    EXPECT_EQ(str(window->msrpEdit->text()), "1,000.00");
    EXPECT_EQ(itemList(), QStringList{u"PFP-100"_s});
    EXPECT_EQ(str(window->saveButton->text()), "&Update");
}

// Close after choosing a row ends the modal without a record, so nothing loads and the typed NEW1
// stays.
TEST_F(MainWindowTest, VehiclesWindowClosedWithoutOpeningLeavesTheEntryAlone)
{
    fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1000);
    window->stockNumberEdit->setText(u"NEW1"_s);
    prompts.answerModal([](QWidget& shown) {
        auto& vehiclesWindow = dynamic_cast<vehicles::VehiclesWindow&>(shown);
        chooseRow(vehiclesWindow, u"B200"_s);
        vehiclesWindow.closeButton->click();
        return vehiclesWindow.result();
    });
    window->showVehiclesWindow();
    EXPECT_FALSE(window->recordLoaded());
    EXPECT_EQ(str(window->stockNumberEdit->text()), "NEW1");
}

// One case: the stock number to open, the answer to the replace question or none, and the stock
// number expected on screen afterwards.
struct ReplaceCase {
    const char* name;
    QString open;
    std::optional<Answer> question; // none when nothing is asked
    QString shown;
};

class OpenOverLoadedTest : public MainWindowTest,
                           public ::testing::WithParamInterface<ReplaceCase> {};

// A vehicle on screen is closed unsaved only when the user says so.
TEST_P(OpenOverLoadedTest, AsksBeforeClosingTheVehicleOnScreen)
{
    // A100 is looked up and its MSRP edited to 99, leaving an unsaved change. Yes replaces it with
    // B200, No keeps A100, and "a100", the same vehicle in lower case, asks nothing and keeps the
    // edit.
    const ReplaceCase& c = GetParam();
    fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5);
    fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1000);
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    window->msrpEdit->setText(u"99"_s);
    if (c.question)
        prompts.answer(*c.question);
    window->openVehicle(c.open);
    EXPECT_EQ(prompts.shown().size(), c.question ? 1u : 0u);
    EXPECT_EQ(str(window->stockNumberEdit->text()), str(c.shown));
    // The edited 99 survives only while A100 stays on screen; B200 shows its stored 1,000.00.
    EXPECT_EQ(str(window->msrpEdit->text()), c.shown == u"A100"_s ? "99" : "1,000.00");
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenOverLoadedTest,
                         ::testing::Values(ReplaceCase{"Yes", u"B200"_s, Answer::Yes, u"B200"_s},
                                           ReplaceCase{"No", u"B200"_s, Answer::No, u"A100"_s},
                                           ReplaceCase{"SameVehicle", u"a100"_s, std::nullopt,
                                                       u"A100"_s}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
