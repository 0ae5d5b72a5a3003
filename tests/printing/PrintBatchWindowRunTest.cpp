// Print runs started from the window: what is printed and marked, and what
// the window shows after a run, a failed one or one cancelled midway.

#include "printing/PrintBatchWindow.h"

#include "PrintBatchWindowFixture.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using ui::Answer;

namespace {

using namespace print_window_testing;

using testing_support::str;

using testing_support::PrintTo;

// Lets a test act in the middle of a run: when a message with the trigger text
// comes up, the hook runs first, then the script answers it.
class HookedPrompter final : public ui::Prompter {
public:
    // Installs itself as the global prompter for its lifetime; the destructor puts the scripted
    // prompter back.
    HookedPrompter(ScriptedPrompter& script, QString trigger, std::function<void()> hook)
        : m_script(script)
        , m_trigger(std::move(trigger))
        , m_hook(std::move(hook))
    {
        ui::setPrompter(this);
    }
    ~HookedPrompter() override { ui::setPrompter(&m_script); }

    Answer message(const QString& text, const QString& title, ui::Buttons buttons,
                   Answer defaultAnswer) override
    {
        // std::exchange clears the hook before calling it, so it runs once; a prompt the hook
        // itself raises, such as Cancel's stopQuestion, is recorded first, which gives the order
        // {stopQuestion, loadCars}.
        if (text == m_trigger && m_hook)
            std::exchange(m_hook, nullptr)();
        return m_script.message(text, title, buttons, defaultAnswer);
    }
    // Input, file and modal requests go to the script unchanged; only messages can trigger the
    // hook.
    std::optional<QString> input(const QString& text, const QString& title,
                                 const QString& defaultText) override
    {
        return m_script.input(text, title, defaultText);
    }
    QString openFile(const QString& title, const QString& directory, const QString& filter) override
    {
        return m_script.openFile(title, directory, filter);
    }
    int modal(QWidget& window) override { return m_script.modal(window); }

private:
    ScriptedPrompter& m_script;
    QString m_trigger;
    std::function<void()> m_hook;
};

// The load prompt's text names Car or Truck stickers according to the run.
const QString loadCars =
    u"Make sure the Printer is turned on and the Car Placard Stickers are Loaded"_s;
const QString loadTrucks =
    u"Make sure the Printer is turned on and the Truck Placard Stickers are Loaded"_s;

// Print pressed and released for real right after the box was changed: the
// run prints what the box says, whether or not the event loop turned between
// the press and the release.
class PrintBatchWindowPrintClick : public PrintBatchWindowTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(PrintBatchWindowPrintClick, PrintsWhatTheBoxSaysNow)
{
    const bool turnBetween = GetParam();
    const int c100 = fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    const int c200 = fixture.addVehicle(u"C200"_s, u"Corolla"_s, 0, 18000);
    // Search C100 first, so the press below comes in print mode.
    search(stockNumber, u"C100"_s);
    ASSERT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    // Focus goes back into the box before the text changes, so the press moves focus out of it.
    form.searchEdit->setFocus();
    QApplication::processEvents();
    form.searchEdit->setText(u"C200"_s);
    prompts.answer(Answer::Yes);

    // The button's centre in local coordinates; mapToGlobal gives the matching screen point for
    // the events.
    const QPointF inside = QRectF(form.searchOrPrintButton->rect()).center();
    // The press carries LeftButton as held; the release carries NoButton, as a real release does.
    QMouseEvent press(QEvent::MouseButtonPress, inside,
                      form.searchOrPrintButton->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside,
                        form.searchOrPrintButton->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form.searchOrPrintButton, &press);
    // When true, queued work from the press, such as the box's focus-out, runs before the release.
    if (turnBetween)
        QApplication::processEvents();
    QApplication::sendEvent(form.searchOrPrintButton, &release);
    QApplication::processEvents();

    // Only C200 is marked printed (status 1); C100 stays 0 either way.
    EXPECT_EQ(status(c200), QVariant(1));
    EXPECT_EQ(status(c100), QVariant(0));
    EXPECT_EQ(str(form.statusLabel->text()), "1 Placards Printed");
    // The only prompt is the load question: no refusal or not-found message came between.
    EXPECT_EQ(prompts.texts(), QStringList{loadCars});
}

INSTANTIATE_TEST_SUITE_P(Timing, PrintBatchWindowPrintClick, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "TurnBetween" : "BackToBack");
                         });

TEST_F(PrintBatchWindowTest, NotPrintedRunPrintsTheChosenTrucksAndListsWhatIsLeft)
{
    const int c1 = fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    const int t1 = fixture.addVehicle(u"T1"_s, u"F150"_s, 1, 30000);
    // Type 2 counts as a truck here as well as type 1.
    const int t2 = fixture.addVehicle(u"T2"_s, u"Tundra"_s, 2, 40000);
    const int t3 = fixture.addVehicle(u"T3"_s, u"Ram"_s, 1, 35000);
    // The first call lists all four vehicles; choosing Truck then selects T1, T2 and T3.
    form.searchOrPrint();
    chooseCarTruck(truck);
    prompts.answer(Answer::Yes);

    // The second call comes in print mode and prints the selection.
    form.searchOrPrint();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), str(loadTrucks));
    EXPECT_EQ(str(prompts.shown()[0].title), "Load Printer");
    EXPECT_EQ(str(form.statusLabel->text()), "3 Placards Printed");
    for (int key : {t1, t2, t3})
        EXPECT_EQ(status(key), QVariant(1)) << key;
    EXPECT_EQ(status(c1), QVariant(0));
    // After the run the list is rebuilt with what is left unprinted, C1 alone, left unselected
    // because Truck is still chosen.
    EXPECT_EQ(listedStockNumbers(), QStringList{u"C1"_s});
    EXPECT_EQ(selection(), std::vector<bool>{false});
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
    EXPECT_TRUE(form.searchByGroup->isEnabled());
    // Not Printed mode keeps the box disabled while the window stays in print mode.
    EXPECT_FALSE(form.searchEdit->isEnabled());
    // The run made one recording; the three placards landed on two sheets.
    ASSERT_EQ(printers.recordings.size(), 1u);
    EXPECT_EQ(printers.recordings[0]->sheets.size(), 2u);
}

TEST_F(PrintBatchWindowTest, StockNumberRunEndsBackInSearchMode)
{
    // Added with status 1, already printed; a stock-number search still finds it and prints it
    // again.
    const int key = fixture.addVehicle(u"A100"_s, u"Camry"_s, 1, 20000, {}, 1);
    search(stockNumber, u"A100"_s);
    prompts.answer(Answer::Yes);

    form.searchOrPrint();

    EXPECT_EQ(prompts.texts(), QStringList{loadCars});
    EXPECT_EQ(str(form.statusLabel->text()), "1 Placards Printed");
    EXPECT_EQ(status(key), QVariant(1));
    // A stock-number run clears the list and box and re-enables both for the next search.
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_TRUE(form.searchEdit->text().isEmpty());
    EXPECT_TRUE(form.searchEdit->isEnabled());
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
}

// One way a run ends unfinished: the answer to the load prompt, whether to break the Items table,
// the prompt prefixes expected in order, and the status text.
struct UnfinishedRunCase {
    const char* name;
    Answer load;
    bool breakItems;
    QStringList messages;
    QString status;
};

class PrintBatchWindowUnfinishedRun : public PrintBatchWindowTest,
                                      public ::testing::WithParamInterface<UnfinishedRunCase> {};

TEST_P(PrintBatchWindowUnfinishedRun, KeepsTheListForAnotherTry)
{
    const UnfinishedRunCase& c = GetParam();
    const int key = fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000);
    form.searchOrPrint();
    if (c.breakItems)
        context.db.execute(u"ALTER TABLE Items RENAME TO Gone"_s);
    prompts.answer(c.load);
    // Every prompt after the first (the failure messages) is answered Ok.
    for (qsizetype i = 1; i < c.messages.size(); ++i)
        prompts.answer(Answer::Ok);

    form.searchOrPrint();

    // A failure's message goes on to say why.
    const QStringList shown = prompts.texts();
    ASSERT_EQ(shown.size(), c.messages.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i].startsWith(c.messages[i])) << str(shown[i]);
    EXPECT_EQ(str(form.statusLabel->text()), str(c.status));
    // Nothing is marked printed, and the list and print mode stay for another try.
    EXPECT_EQ(status(key), QVariant(0));
    EXPECT_EQ(listedStockNumbers(), QStringList{u"N1"_s});
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
    EXPECT_TRUE(form.vehicleList->isEnabled());
}

// In Failed, "\r" splits the message: "Error Printing", then the stock number and the driver's
// reason.
const UnfinishedRunCase unfinishedRunCases[] = {
    {"Declined", Answer::No, false, {loadCars}, u"0 Placards Printed"_s},
    {"Failed",
     Answer::Yes,
     true,
     {loadCars, u"Error Printing\rStock # N1: "_s},
     u"Error Printing"_s},
};

INSTANTIATE_TEST_SUITE_P(Runs, PrintBatchWindowUnfinishedRun,
                         ::testing::ValuesIn(unfinishedRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintBatchWindowTest, CancelDuringARunStopsItAndStaysOpen)
{
    const int first = fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000);
    const int second = fixture.addVehicle(u"N2"_s, u"Camry"_s, 0, 20000);
    form.searchOrPrint();
    bool ranDuringTheRun = false;
    // The hook runs when the load prompt comes up, after the run has disabled the controls and
    // before any sheet is printed.
    HookedPrompter hooked(prompts, loadCars, [&] {
        // Only Cancel is live while the run walks the list.
        ranDuringTheRun = !form.searchOrPrintButton->isEnabled() &&
                          !form.vehicleList->isEnabled() && !form.searchByGroup->isEnabled() &&
                          form.cancelButton->isEnabled();
        form.cancel();
    });
    // The first Yes answers the stopQuestion raised inside the hook, setting StopFlag to 255; the
    // second answers the load prompt, and the run then ends on the flag with nothing printed.
    prompts.answer(Answer::Yes).answer(Answer::Yes);

    form.searchOrPrint();

    EXPECT_TRUE(ranDuringTheRun);
    EXPECT_EQ(prompts.texts(), (QStringList{stopQuestion, loadCars}));
    EXPECT_EQ(context.StopFlag, 255);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(str(form.statusLabel->text()), "0 Placards Printed");
    EXPECT_EQ(status(first), QVariant(0));
    EXPECT_EQ(status(second), QVariant(0));
    // A recording is still opened for the run, but it holds no sheets.
    ASSERT_EQ(printers.recordings.size(), 1u);
    EXPECT_TRUE(printers.recordings[0]->sheets.empty());
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
}

struct ColumnCase {
    const char* name;
    // Label layout passed to the fixture; in the table, 1 has two columns and 2 has three.
    int labelId;
    Choice startColumn;
    // Expected 1-based column of startColumn.
    int column;
    bool centerOffered;
};

class PrintBatchWindowColumn : public PrintBatchWindowTest,
                               public ::testing::WithParamInterface<ColumnCase> {
protected:
    // googletest sets the parameter before the fixture is built, so GetParam() can pick the layout
    // in the constructor.
    PrintBatchWindowColumn()
        : PrintBatchWindowTest(GetParam().labelId)
    {
    }

    // Where the stock number lands when printing from the chosen column.
    double stockNumberX(Choice startColumn)
    {
        search(stockNumber, u"A100"_s);
        chooseColumn(startColumn);
        prompts.answer(Answer::Yes);
        form.searchOrPrint();
        const auto& sheets = printers.recordings.back()->sheets;
        if (sheets.size() != 1)
            return -1;
        const testing_support::RecordedOp* op = testing_support::find(sheets[0], u"A100"_s);
        return op ? op->x : -1;
    }
};

TEST_P(PrintBatchWindowColumn, StartColumnFollowsTheStock)
{
    const ColumnCase& c = GetParam();
    // Center is offered only on the three-column layout.
    EXPECT_EQ(form.centerColumnButton->isEnabled(), c.centerOffered);
    fixture.addVehicle(u"A100"_s, u"Camry"_s, 0, 20000);
    // Left is printed first as the baseline.
    const double leftX = stockNumberX(left);
    const double chosenX = stockNumberX(c.startColumn);
    ASSERT_GE(leftX, 0);
    ASSERT_GE(chosenX, 0);
    const double rcol = context.company.value(u"rcol"_s).toDouble();
    // Expected shift is (column - 1) column widths, rcol times 1440 in the page's units: column 3
    // sits 2 × rcol × 1440 right of column 1, within 1 unit.
    EXPECT_NEAR(chosenX - leftX, (c.column - 1) * rcol * 1440, 1);
}

const ColumnCase columnCases[] = {
    {"TwoAcrossRight", 1, right, 2, false},
    {"ThreeAcrossCenter", 2, center, 2, true},
    {"ThreeAcrossRight", 2, right, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Stocks, PrintBatchWindowColumn, ::testing::ValuesIn(columnCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
