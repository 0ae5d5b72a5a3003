#include "printing/PrintBatchWindow.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;
using ui::Answer;

namespace {

using testing_support::str;

using testing_support::PrintTo;

// One of the window's option buttons, for tables of cases.
using Choice = QRadioButton* printing::PrintBatchWindow::*;
constexpr Choice stockNumber = &printing::PrintBatchWindow::stockNumberButton;
constexpr Choice vin = &printing::PrintBatchWindow::vinButton;
constexpr Choice notPrinted = &printing::PrintBatchWindow::notPrintedButton;
constexpr Choice car = &printing::PrintBatchWindow::carButton;
constexpr Choice truck = &printing::PrintBatchWindow::truckButton;
constexpr Choice both = &printing::PrintBatchWindow::bothButton;
constexpr Choice left = &printing::PrintBatchWindow::leftColumnButton;
constexpr Choice center = &printing::PrintBatchWindow::centerColumnButton;
constexpr Choice right = &printing::PrintBatchWindow::rightColumnButton;

const QString vin17 = u"1FTFW1ET5DFC10312"_s;

// Lets a test act in the middle of a run: when a message with the trigger text
// comes up, the hook runs first, then the script answers it.
class HookedPrompter final : public ui::Prompter {
public:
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
        if (text == m_trigger && m_hook)
            std::exchange(m_hook, nullptr)();
        return m_script.message(text, title, buttons, defaultAnswer);
    }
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

// A company with its layout, the test printer as the workstation's printer,
// and the window on top.
class PrintBatchWindowTest : public ::testing::Test {
protected:
    explicit PrintBatchWindowTest(int labelId = 1)
        : fixture(labelId)
        , form(fixture.context, printers)
    {
        core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
        QObject::connect(&form, &QDialog::finished, [this] { closed = true; });
        form.show();
        QApplication::setActiveWindow(&form);
    }

    void choose(Choice searchBy)
    {
        (form.*searchBy)->setChecked(true);
        form.onSearchByChosen();
    }

    void chooseCarTruck(Choice carTruck)
    {
        (form.*carTruck)->setChecked(true);
        form.selectCarsOrTrucks();
    }

    // The column is read when printing starts, so nothing happens on choosing it.
    void chooseColumn(Choice column) { (form.*column)->setChecked(true); }

    void search(Choice searchBy, const QString& text)
    {
        choose(searchBy);
        form.searchEdit->setText(text);
        form.searchOrPrint();
    }

    std::vector<bool> selection() const
    {
        std::vector<bool> out;
        for (int i = 0; i < form.entryCount(); ++i)
            out.push_back(form.isSelected(i));
        return out;
    }

    QStringList listedStockNumbers() const
    {
        QStringList out;
        for (int i = 0; i < form.vehicleList->count(); ++i)
            out << form.vehicleList->item(i)->text().mid(2, 11).trimmed();
        return out;
    }

    QVariant status(int key)
    {
        QSqlQuery& q = context.db.query(u"SELECT status FROM Data WHERE pkey = ?"_s, {key});
        const QVariant value = q.next() ? q.value(0) : QVariant(u"missing"_s);
        q.finish();
        return value;
    }

    StickerFixture fixture;
    core::AppContext& context = fixture.context;
    RecordingPrinterSystem printers;
    ScriptedPrompter prompts;
    printing::PrintBatchWindow form;
    bool closed = false;
};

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
    EXPECT_TRUE(form.vehicleList->selectionMode() == QAbstractItemView::ExtendedSelection ||
                form.vehicleList->selectionMode() == QAbstractItemView::MultiSelection);
}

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
    EXPECT_FALSE(context.vehicles.isOpen());
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    EXPECT_EQ(form.focusWidget(), form.searchEdit);
}

const QString stockRefusal = u"You Must Enter at least 4 Characters for a Stock Number"_s;
const QString vinRefusal = u"You Must Enter 17 Characters for a Vin Number"_s;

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
    fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000, {}, 0);
    fixture.addVehicle(u"P1"_s, u"Camry"_s, 0, 20000, {}, 1);
    fixture.addVehicle(u"I1"_s, u"Camry"_s, 0, 20000, {}, -1);
    fixture.addVehicle(u"N2"_s, u"F150"_s, 1, 30000, {}, QVariant());
    context.CompID = 2;
    fixture.addVehicle(u"X1"_s, u"Camry"_s, 0, 20000, {}, 0);
    context.CompID = 1;

    form.searchOrPrint();
    EXPECT_EQ(listedStockNumbers(), (QStringList{u"N1"_s, u"N2"_s}));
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
    fixture.addVehicle(u"C3"_s, u"Yaris"_s, 0, 15000);

    struct Step {
        Choice carTruck;
        std::vector<bool> selected;
    };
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

    form.onSearchByChosen();
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");

    form.notPrintedButton->setChecked(true);
    form.onSearchByChosen();
    EXPECT_FALSE(form.searchEdit->isEnabled());
}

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
    form.onSearchEditFocusLost();

    EXPECT_EQ(prompts.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    EXPECT_EQ(listedStockNumbers(), c.listed);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
}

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

struct CancelCase {
    const char* name;
    bool listed;     // a search filled the list
    QString caption; // the Search/Print button's caption when Cancel is pressed
    bool running;    // the Search/Print button disabled by a run
    QString question;
    Answer answer;
    bool closes;
    quint8 stopFlag;
};

class PrintBatchWindowCancel : public PrintBatchWindowTest,
                               public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PrintBatchWindowCancel, AsksAsTheModeRequires)
{
    const CancelCase& c = GetParam();
    fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000);
    if (c.listed)
        form.searchOrPrint();
    form.searchOrPrintButton->setText(c.caption);
    form.searchOrPrintButton->setEnabled(!c.running);
    if (!c.question.isEmpty())
        prompts.answer(c.answer);

    form.cancel();

    ASSERT_EQ(prompts.shown().size(), c.question.isEmpty() ? 0u : 1u);
    if (!c.question.isEmpty()) {
        EXPECT_EQ(str(prompts.shown()[0].text), str(c.question));
        EXPECT_EQ(str(prompts.shown()[0].title), "Exit Print Options");
    }
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(form.isVisible(), !c.closes);
    EXPECT_EQ(context.StopFlag, c.stopFlag);
}

const QString exitQuestion = u"Are you sure you want to exit?"_s;
const QString stopQuestion = u"Are you sure you want to Cancel Printing?"_s;

const CancelCase cancelCases[] = {
    {"EmptyListClosesWithoutAsking", false, u"&Search"_s, false, {}, Answer::Yes, true, 0},
    {"ListedSearchModeYes", true, u"&Search"_s, false, exitQuestion, Answer::Yes, true, 0},
    {"ListedSearchModeNo", true, u"&Search"_s, false, exitQuestion, Answer::No, false, 0},
    {"PrintModeYes", true, u"&Print"_s, false, stopQuestion, Answer::Yes, true, 0},
    {"PrintModeNo", true, u"&Print"_s, false, stopQuestion, Answer::No, false, 0},
    {"DuringARunYesStops", true, u"&Print"_s, true, stopQuestion, Answer::Yes, false, 255},
    {"DuringARunNoGoesOn", true, u"&Print"_s, true, stopQuestion, Answer::No, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Modes, PrintBatchWindowCancel, ::testing::ValuesIn(cancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    Choice mode;
    std::function<void(printing::PrintBatchWindow&)> handler;
    QString logged;
};

class PrintBatchWindowErrors : public PrintBatchWindowTest,
                               public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PrintBatchWindowErrors, AreLoggedWithoutAMessage)
{
    const ErrorCase& c = GetParam();
    choose(c.mode);
    form.searchEdit->setText(u"A100"_s);
    context.db.execute(u"DROP TABLE Data"_s);

    c.handler(form);

    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    const QStringList log = fixture.home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: "_s + c.logged + u"  Error: "_s)) << str(log[0]);
    // Written while the error was being handled, so it carries the driver's reason.
    const QString reason =
        testing_support::onServer() ? u"relation \"data\" does not exist"_s : u"no such table"_s;
    EXPECT_TRUE(log[0].contains(reason)) << str(log[0]);
}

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
    fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    fixture.addVehicle(u"T1"_s, u"F150"_s, 1, 30000);
    form.searchOrPrintButton->click();
    ASSERT_EQ(form.vehicleList->count(), 2);

    form.truckButton->click();
    EXPECT_EQ(selection(), (std::vector<bool>{false, true}));

    // A window taking the focus is not the box being left; moving on is.
    form.stockNumberButton->click();
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    form.searchEdit->setText(u"C1C1"_s);
    QFocusEvent toDialog(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.searchEdit, &toDialog);
    QApplication::processEvents();
    EXPECT_EQ(form.vehicleList->count(), 0);
    form.searchEdit->setText(u"T1"_s + u"xx"_s);
    prompts.answer(Answer::Ok);
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form.searchEdit, &tabbedAway);
    QApplication::processEvents();
    EXPECT_EQ(prompts.texts(), QStringList{u"Could not Find Vehicle Record T1xx"_s});

    // Arrow keys move the mode; the key's release returns to search mode.
    form.notPrintedButton->setChecked(true);
    form.searchOrPrintButton->click();
    ASSERT_EQ(form.vehicleList->count(), 2);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(form.notPrintedButton, &released);
    QApplication::processEvents();
    EXPECT_EQ(form.vehicleList->count(), 0);

    // Closing the window asks as Cancel does.
    form.searchOrPrintButton->click();
    prompts.answer(Answer::No);
    form.close();
    EXPECT_EQ(str(prompts.texts().last()), str(stopQuestion));
    EXPECT_TRUE(form.isVisible());
    prompts.answer(Answer::Yes);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_TRUE(closed);
}

TEST_F(PrintBatchWindowTest, PressingSearchFromTheTextBoxSearchesOnceAndNeverPrints)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    form.stockNumberButton->click();
    form.show();
    QApplication::setActiveWindow(&form);
    form.searchEdit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form.searchEdit);
    form.searchEdit->setText(u"C100"_s);
    // The button takes the focus on its press; its click then does the search.
    form.searchOrPrintButton->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.vehicleList->count(), 0);
    form.searchOrPrintButton->click();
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
        EXPECT_EQ(form.vehicleList->count(), 1) << key;
    }
    QKeyEvent arrow(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form.notPrintedButton, &arrow);
    QApplication::processEvents();
    EXPECT_EQ(form.vehicleList->count(), 0);
}

TEST_F(PrintBatchWindowTest, NoMatchLeavesNoListToPrint)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    form.stockNumberButton->click();
    form.searchEdit->setText(u"C100"_s);
    form.searchOrPrintButton->click();
    ASSERT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    form.searchEdit->setText(u"NONE1"_s);
    prompts.answer(Answer::Ok);
    form.onSearchEditFocusLost();
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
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
    form.searchOrPrintButton->click();
    ASSERT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    form.searchEdit->setFocus();
    QApplication::processEvents();
    form.searchEdit->setText(u"C200"_s);
    form.searchOrPrintButton->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.vehicleList->count(), 1);
    EXPECT_TRUE(form.vehicleList->item(0)->text().contains(u"C200"_s));
}

TEST_F(PrintBatchWindowTest, EnterOnAFocusedButtonClicksIt)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.cancelButton, &enter);
    EXPECT_TRUE(closed) << "an empty list closes without a question";
}

TEST_F(PrintBatchWindowTest, EnterInTheSearchBoxSearchesButNeverPrints)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    form.stockNumberButton->click();
    form.searchEdit->setText(u"C100"_s);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.searchEdit, &enter);
    EXPECT_EQ(form.vehicleList->count(), 1);
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    QApplication::sendEvent(form.searchEdit, &enter);
    EXPECT_TRUE(prompts.shown().empty()) << "a second Enter asks no printer question";
}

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
    search(stockNumber, u"C100"_s);
    ASSERT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    form.searchEdit->setFocus();
    QApplication::processEvents();
    form.searchEdit->setText(u"C200"_s);
    prompts.answer(Answer::Yes);

    const QPointF inside = QRectF(form.searchOrPrintButton->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, inside,
                      form.searchOrPrintButton->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside,
                        form.searchOrPrintButton->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form.searchOrPrintButton, &press);
    if (turnBetween)
        QApplication::processEvents();
    QApplication::sendEvent(form.searchOrPrintButton, &release);
    QApplication::processEvents();

    EXPECT_EQ(status(c200), QVariant(1));
    EXPECT_EQ(status(c100), QVariant(0));
    EXPECT_EQ(str(form.statusLabel->text()), "1 Placards Printed");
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
    const int t2 = fixture.addVehicle(u"T2"_s, u"Tundra"_s, 2, 40000);
    const int t3 = fixture.addVehicle(u"T3"_s, u"Ram"_s, 1, 35000);
    form.searchOrPrint();
    chooseCarTruck(truck);
    prompts.answer(Answer::Yes);

    form.searchOrPrint();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), str(loadTrucks));
    EXPECT_EQ(str(prompts.shown()[0].title), "Load Printer");
    EXPECT_EQ(str(form.statusLabel->text()), "3 Placards Printed");
    for (int key : {t1, t2, t3})
        EXPECT_EQ(status(key), QVariant(1)) << key;
    EXPECT_EQ(status(c1), QVariant(0));
    EXPECT_EQ(listedStockNumbers(), QStringList{u"C1"_s});
    EXPECT_EQ(selection(), std::vector<bool>{false});
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
    EXPECT_TRUE(form.searchByGroup->isEnabled());
    EXPECT_FALSE(form.searchEdit->isEnabled());
    ASSERT_EQ(printers.recordings.size(), 1u);
    EXPECT_EQ(printers.recordings[0]->sheets.size(), 2u);
}

TEST_F(PrintBatchWindowTest, StockNumberRunEndsBackInSearchMode)
{
    const int key = fixture.addVehicle(u"A100"_s, u"Camry"_s, 1, 20000, {}, 1);
    search(stockNumber, u"A100"_s);
    prompts.answer(Answer::Yes);

    form.searchOrPrint();

    EXPECT_EQ(prompts.texts(), QStringList{loadCars});
    EXPECT_EQ(str(form.statusLabel->text()), "1 Placards Printed");
    EXPECT_EQ(status(key), QVariant(1));
    EXPECT_EQ(form.vehicleList->count(), 0);
    EXPECT_TRUE(form.searchEdit->text().isEmpty());
    EXPECT_TRUE(form.searchEdit->isEnabled());
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Search");
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
}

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
    for (qsizetype i = 1; i < c.messages.size(); ++i)
        prompts.answer(Answer::Ok);

    form.searchOrPrint();

    // A failure's message goes on to say why.
    const QStringList shown = prompts.texts();
    ASSERT_EQ(shown.size(), c.messages.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i].startsWith(c.messages[i])) << str(shown[i]);
    EXPECT_EQ(str(form.statusLabel->text()), str(c.status));
    EXPECT_EQ(status(key), QVariant(0));
    EXPECT_EQ(listedStockNumbers(), QStringList{u"N1"_s});
    EXPECT_EQ(str(form.searchOrPrintButton->text()), "&Print");
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
    EXPECT_TRUE(form.vehicleList->isEnabled());
}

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
    HookedPrompter hooked(prompts, loadCars, [&] {
        // Only Cancel is live while the run walks the list.
        ranDuringTheRun = !form.searchOrPrintButton->isEnabled() &&
                          !form.vehicleList->isEnabled() && !form.searchByGroup->isEnabled() &&
                          form.cancelButton->isEnabled();
        form.cancel();
    });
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
    ASSERT_EQ(printers.recordings.size(), 1u);
    EXPECT_TRUE(printers.recordings[0]->sheets.empty());
    EXPECT_TRUE(form.searchOrPrintButton->isEnabled());
}

struct ColumnCase {
    const char* name;
    int labelId;
    Choice startColumn;
    int column;
    bool centerOffered;
};

class PrintBatchWindowColumn : public PrintBatchWindowTest,
                               public ::testing::WithParamInterface<ColumnCase> {
protected:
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
    EXPECT_EQ(form.centerColumnButton->isEnabled(), c.centerOffered);
    fixture.addVehicle(u"A100"_s, u"Camry"_s, 0, 20000);
    const double leftX = stockNumberX(left);
    const double chosenX = stockNumberX(c.startColumn);
    ASSERT_GE(leftX, 0);
    ASSERT_GE(chosenX, 0);
    const double rcol = context.company.value(u"rcol"_s).toDouble();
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
