// How the window's buttons, keys and focus reach its handlers, and what
// Cancel asks in each mode.

#include "printing/PrintBatchWindow.h"

#include "PrintBatchWindowFixture.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using ui::Answer;

namespace {

using namespace print_window_testing;

using testing_support::str;

using testing_support::PrintTo;

// One row per Cancel scenario: the window state set up before Cancel is pressed, then the prompt,
// close and stop flag expected afterwards.
struct CancelCase {
    const char* name;
    bool listed;     // a search filled the list
    QString caption; // the Search/Print button's caption when Cancel is pressed
    bool running;    // the Search/Print button disabled by a run
    // Text of the single prompt Cancel must show; empty means Cancel must ask nothing, and then no
    // answer is queued.
    QString question;
    Answer answer;
    // Whether the dialog's finished signal fires and the window hides.
    bool closes;
    // Expected context.StopFlag after Cancel; in the table it is 255 only when a run is going
    // (button disabled) and the answer is Yes.
    quint8 stopFlag;
};

class PrintBatchWindowCancel : public PrintBatchWindowTest,
                               public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PrintBatchWindowCancel, AsksAsTheModeRequires)
{
    const CancelCase& c = GetParam();
    // One unprinted vehicle, so the default Not Printed search lists exactly one row when listed
    // is true.
    fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000);
    if (c.listed)
        form.searchOrPrint();
    // Caption and enabled state are forced after any search, so the mode Cancel sees comes from
    // these two fields alone and not from what searchOrPrint left behind.
    form.searchOrPrintButton->setText(c.caption);
    form.searchOrPrintButton->setEnabled(!c.running);
    // The answer is queued only when a question is expected; the count check below catches a
    // prompt that should not have appeared.
    if (!c.question.isEmpty())
        prompts.answer(c.answer);

    form.cancel();

    // ASSERT stops the test before shown()[0] is read when no prompt came up.
    ASSERT_EQ(prompts.shown().size(), c.question.isEmpty() ? 0u : 1u);
    if (!c.question.isEmpty()) {
        EXPECT_EQ(str(prompts.shown()[0].text), str(c.question));
        EXPECT_EQ(str(prompts.shown()[0].title), "Exit Print Options");
    }
    // closed is set by the fixture's connection to QDialog::finished, whether the dialog was
    // accepted or rejected.
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(form.isVisible(), !c.closes);
    EXPECT_EQ(context.StopFlag, c.stopFlag);
}

// Asked in search mode with a filled list; print mode and a running print ask the fixture's
// stopQuestion instead.
const QString exitQuestion = u"Are you sure you want to exit?"_s;

// Worked row: DuringARunYesStops has a filled list, caption &Print and a disabled button; Yes sets
// StopFlag to 255 but the window stays open so the run can wind down. Only the empty-list row asks
// nothing.
const CancelCase cancelCases[] = {
    {"EmptyListClosesWithoutAsking", false, u"&Search"_s, false, {}, Answer::Yes, true, 0},
    {"ListedSearchModeYes", true, u"&Search"_s, false, exitQuestion, Answer::Yes, true, 0},
    {"ListedSearchModeNo", true, u"&Search"_s, false, exitQuestion, Answer::No, false, 0},
    {"PrintModeYes", true, u"&Print"_s, false, stopQuestion, Answer::Yes, true, 0},
    {"PrintModeNo", true, u"&Print"_s, false, stopQuestion, Answer::No, false, 0},
    {"DuringARunYesStops", true, u"&Print"_s, true, stopQuestion, Answer::Yes, false, 255},
    {"DuringARunNoGoesOn", true, u"&Print"_s, true, stopQuestion, Answer::No, false, 0},
};

// The lambda names each instance after its row, giving test names such as
// Modes/PrintBatchWindowCancel.PrintModeYes.
INSTANTIATE_TEST_SUITE_P(Modes, PrintBatchWindowCancel, ::testing::ValuesIn(cancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One handler that must log a database failure: the mode to choose first, the call to make, and
// the message text expected in the log line.
struct ErrorCase {
    const char* name;
    Choice mode;
    // A std::function lets one test body drive different member functions of the window.
    std::function<void(printing::PrintBatchWindow&)> handler;
    QString logged;
};

class PrintBatchWindowErrors : public PrintBatchWindowTest,
                               public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PrintBatchWindowErrors, AreLoggedWithoutAMessage)
{
    const ErrorCase& c = GetParam();
    choose(c.mode);
    // A100 has four characters, enough to pass the stock-number length check, so the handler goes
    // on to the database.
    form.searchEdit->setText(u"A100"_s);
    // Dropping Data makes the handler's query fail.
    context.db.execute(u"DROP TABLE Data"_s);

    c.handler(form);

    // After the failure no message box is shown, and the button is re-enabled with its caption
    // back to &Search.
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    const QStringList log = fixture.home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    // Log lines read "Msg: <logged>  Error: <reason>", with two spaces before Error.
    EXPECT_TRUE(log[0].startsWith(u"Msg: "_s + c.logged + u"  Error: "_s)) << str(log[0]);
    // Written while the error was being handled, so it carries the driver's reason.
    const QString reason =
        testing_support::onServer() ? u"relation \"data\" does not exist"_s : u"no such table"_s;
    EXPECT_TRUE(log[0].contains(reason)) << str(log[0]);
}

// Each row pairs a handler with the log text it writes, written exactly as the window logs it.
const ErrorCase errorCases[] = {
    {"SearchOrPrint", notPrinted, [](printing::PrintBatchWindow& f) { f.searchOrPrint(); },
     u"Form5 Command1"_s},
    {"SearchEditFocusLost", stockNumber,
     [](printing::PrintBatchWindow& f) { f.onSearchEditFocusLost(); },
     u"Error in Text1_LostFocus, PlacardPrint"_s},
};

INSTANTIATE_TEST_SUITE_P(Handlers, PrintBatchWindowErrors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintBatchWindowTest, ControlsReachTheirHandlers)
{
    // One car (type 0) and one truck (type 1), so each car/truck choice selects a different row.
    fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    fixture.addVehicle(u"T1"_s, u"F150"_s, 1, 30000);
    // click() emits the button's signal; in the default Not Printed mode the search lists both
    // vehicles.
    form.searchOrPrintButton->click();
    ASSERT_EQ(form.vehicleList->count(), 2);

    // Truck keeps both rows listed and selects only the second, the truck.
    form.truckButton->click();
    EXPECT_EQ(selection(), (std::vector<bool>{false, true}));

    // A window taking the focus is not the box being left; moving on is.
    form.stockNumberButton->click();
    // Choosing Stock Number clears the list and puts the caption back to &Search.
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    form.searchEdit->setText(u"C1C1"_s);
    // ActiveWindowFocusReason is the focus going to another window; the handler must ignore it, so
    // nothing is searched and no prompt appears.
    QFocusEvent toDialog(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.searchEdit, &toDialog);
    // Events are flushed so any handling queued by the focus-out runs before the checks.
    QApplication::processEvents();
    EXPECT_EQ(form.vehicleList->count(), 0);
    // T1xx has four characters, so the length rule passes and the search runs, finding no match.
    form.searchEdit->setText(u"T1"_s + u"xx"_s);
    prompts.answer(Answer::Ok);
    // A Tab focus-out does count as leaving the box; the single prompt recorded also proves the
    // earlier focus-out asked nothing.
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form.searchEdit, &tabbedAway);
    QApplication::processEvents();
    EXPECT_EQ(prompts.texts(), QStringList{u"Could not Find Vehicle Record T1xx"_s});

    // Arrow keys move the mode; the key's release returns to search mode.
    form.notPrintedButton->setChecked(true);
    // Not Printed search lists both vehicles again and enters print mode.
    form.searchOrPrintButton->click();
    ASSERT_EQ(form.vehicleList->count(), 2);
    // An arrow key's release on the option button clears the list, back to search mode.
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(form.notPrintedButton, &released);
    QApplication::processEvents();
    EXPECT_EQ(form.vehicleList->count(), 0);

    // Closing the window asks as Cancel does.
    form.searchOrPrintButton->click();
    prompts.answer(Answer::No);
    // close() goes through the close event, which asks as Cancel does; No keeps the window shown.
    form.close();
    EXPECT_EQ(str(prompts.texts().last()), str(stopQuestion));
    EXPECT_TRUE(form.isVisible());
    prompts.answer(Answer::Yes);
    // Escape on a QDialog calls reject(), which asks the same question; this time Yes closes the
    // window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_TRUE(closed);
}

TEST_F(PrintBatchWindowTest, PressingSearchFromTheTextBoxSearchesOnceAndNeverPrints)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    // Stock Number mode enables the search box.
    form.stockNumberButton->click();
    // The window is shown and made active so real focus changes reach the box's focus-out
    // handling.
    form.show();
    QApplication::setActiveWindow(&form);
    form.searchEdit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form.searchEdit);
    form.searchEdit->setText(u"C100"_s);
    // The button takes the focus on its press; its click then does the search.
    form.searchOrPrintButton->setFocus();
    QApplication::processEvents();
    // Focus leaving the box for the Search button does not search; if it did, the click below
    // would find print mode and start printing.
    EXPECT_EQ(form.vehicleList->count(), 0);
    form.searchOrPrintButton->click();
    // The click does the one search: one row, caption &Print and no printer question.
    EXPECT_EQ(form.vehicleList->count(), 1);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PrintBatchWindowTest, OnlyChoiceKeysOnASearchModeButtonReturnToSearchMode)
{
    fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    form.searchOrPrintButton->click();
    ASSERT_EQ(form.vehicleList->count(), 1);
    // The release of a shortcut's keys lands on the focused option button.
    for (const int key : {int(Qt::Key_Alt), int(Qt::Key_S), int(Qt::Key_Tab)}) {
        QKeyEvent released(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(form.notPrintedButton, &released);
        QApplication::processEvents();
        // Streaming key names the failing key in the test output.
        EXPECT_EQ(form.vehicleList->count(), 1) << key;
    }
    // Down is an arrow key, so its release returns the window to search mode and empties the list.
    QKeyEvent arrow(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form.notPrintedButton, &arrow);
    QApplication::processEvents();
    EXPECT_EQ(form.vehicleList->count(), 0);
}

TEST_F(PrintBatchWindowTest, ChangedTextInPrintModeIsSearchedBeforePrint)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    fixture.addVehicle(u"C200"_s, u"Corolla"_s, 0, 18000);
    form.stockNumberButton->click();
    form.show();
    QApplication::setActiveWindow(&form);
    form.searchEdit->setFocus();
    form.searchEdit->setText(u"C100"_s);
    // Searching C100 lists it and switches to print mode.
    form.searchOrPrintButton->click();
    ASSERT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    form.searchEdit->setFocus();
    QApplication::processEvents();
    form.searchEdit->setText(u"C200"_s);
    // Unlike the search-mode case above, leaving the box for the button in print mode searches the
    // changed text, so the list holds only C200 before any print.
    form.searchOrPrintButton->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.vehicleList->count(), 1);
    EXPECT_TRUE(form.vehicleList->item(0)->text().contains(u"C200"_s));
}

TEST_F(PrintBatchWindowTest, EnterOnAFocusedButtonClicksIt)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return on a focused push button clicks it; with an empty list Cancel closes at once.
    QApplication::sendEvent(form.cancelButton, &enter);
    EXPECT_TRUE(closed) << "an empty list closes without a question";
}

TEST_F(PrintBatchWindowTest, EnterInTheSearchBoxSearchesButNeverPrints)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    form.stockNumberButton->click();
    form.searchEdit->setText(u"C100"_s);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter in the box runs the search like the button: one row and caption &Print.
    QApplication::sendEvent(form.searchEdit, &enter);
    EXPECT_EQ(form.vehicleList->count(), 1);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    // The second Enter arrives in print mode; no load-printer prompt shows that it does not print.
    QApplication::sendEvent(form.searchEdit, &enter);
    EXPECT_TRUE(prompts.shown().empty()) << "a second Enter asks no printer question";
}

} // namespace
