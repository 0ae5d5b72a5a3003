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

// Option1 indexes.
constexpr int stockNumber = 0;
constexpr int vin = 1;
constexpr int notPrinted = 2;
// Option2 indexes.
constexpr int left = 0;
constexpr int right = 1;
constexpr int truck = 2;
constexpr int car = 3;
constexpr int center = 4;
constexpr int both = 5;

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

    void choose(int option1)
    {
        form.Option1[size_t(option1)]->setChecked(true);
        form.Option1_MouseUp(option1);
    }

    void chooseCarTruck(int option2)
    {
        form.Option2[size_t(option2)]->setChecked(true);
        form.Option2_MouseUp(option2);
    }

    void search(int option1, const QString& text)
    {
        choose(option1);
        form.Text1->setText(text);
        form.Command1_Click();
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
        for (int i = 0; i < form.List1->count(); ++i)
            out << form.List1->item(i)->text().mid(2, 11).trimmed();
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
    EXPECT_EQ(str(form.Command1->text()), "&Search");
    EXPECT_EQ(str(form.Command2->text()), "&Cancel");
    EXPECT_EQ(str(form.Frame2->title()), "Search By");
    EXPECT_EQ(str(form.Frame3->title()), "Print  Car / Truck / Both");
    EXPECT_EQ(str(form.Frame1->title()), "Start Printing on Column");
    EXPECT_EQ(str(form.Label3->text()), "  StockNum  Model      Last 8  MSRP      Total    Items");
    const char* option1[] = {"Stock Number", "VIN", "Not Printed"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(str(form.Option1[size_t(i)]->text()), option1[i]);
    const char* option2[] = {"Left", "Right", "Truck", "Car", "Center", "Both"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(str(form.Option2[size_t(i)]->text()), option2[i]);

    EXPECT_TRUE(form.Option1[notPrinted]->isChecked());
    EXPECT_TRUE(form.Option2[both]->isChecked());
    EXPECT_TRUE(form.Option2[left]->isChecked());
    EXPECT_FALSE(form.Text1->isEnabled());
    EXPECT_EQ(form.List1->count(), 0);
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_TRUE(form.List1->selectionMode() == QAbstractItemView::ExtendedSelection ||
                form.List1->selectionMode() == QAbstractItemView::MultiSelection);
}

TEST_F(PrintBatchWindowTest, CarTruckAndColumnAreSeparateChoices)
{
    for (int column : {left, center, right}) {
        for (int carTruck : {car, truck, both}) {
            form.Option2[size_t(column)]->setChecked(true);
            form.Option2[size_t(carTruck)]->setChecked(true);
            EXPECT_TRUE(form.Option2[size_t(column)]->isChecked()) << column << " " << carTruck;
            for (int other : {car, truck, both})
                EXPECT_EQ(form.Option2[size_t(other)]->isChecked(), other == carTruck);
        }
    }
}

struct ValidationCase {
    const char* name;
    int mode;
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
        EXPECT_EQ(str(form.Command1->text()), "&Print");
        return;
    }
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), str(c.refusal));
    EXPECT_EQ(str(prompts.shown()[0].title), str(ui::programTitle));
    EXPECT_FALSE(context.vehicles.isOpen());
    EXPECT_EQ(str(form.Command1->text()), "&Search");
    EXPECT_EQ(form.focusWidget(), form.Text1);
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

    form.Command1_Click();
    EXPECT_EQ(listedStockNumbers(), (QStringList{u"N1"_s, u"N2"_s}));
    EXPECT_EQ(form.List1->item(0)->data(Qt::UserRole), QVariant(qint32(0)));
    EXPECT_EQ(form.List1->item(1)->data(Qt::UserRole), QVariant(qint32(1)));
    EXPECT_TRUE(form.List1->item(1)->text().startsWith(u"T N2 "_s));
    EXPECT_EQ(str(form.Command1->text()), "&Print");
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
    EXPECT_EQ(form.List1->count(), 0);
    EXPECT_EQ(str(form.Command1->text()), "&Search");
    EXPECT_EQ(form.focusWidget(), form.Command2);
}

TEST_F(PrintBatchWindowTest, CarTruckChoiceReselectsWithoutANewQuery)
{
    fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    fixture.addVehicle(u"T1"_s, u"F150"_s, 1, 30000);
    fixture.addVehicle(u"C2"_s, u"Corolla"_s, 0, 18000);
    fixture.addVehicle(u"T2"_s, u"Tundra"_s, 2, 40000);
    form.Command1_Click();
    EXPECT_EQ(selection(), (std::vector<bool>{true, true, true, true}));
    fixture.addVehicle(u"C3"_s, u"Yaris"_s, 0, 15000);

    struct Step {
        int option2;
        std::vector<bool> selected;
    };
    const Step steps[] = {
        {car, {true, false, true, false}},
        {truck, {false, true, false, true}},
        {both, {true, true, true, true}},
        {car, {true, false, true, false}},
    };
    for (const Step& step : steps) {
        chooseCarTruck(step.option2);
        EXPECT_EQ(selection(), step.selected) << "after Option2 " << step.option2;
    }
    EXPECT_EQ(form.List1->count(), 4);

    // The column buttons leave the user's own selection alone.
    form.List1->item(1)->setSelected(true);
    chooseCarTruck(right);
    chooseCarTruck(left);
    EXPECT_EQ(selection(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(PrintBatchWindowTest, ChangingSearchModeReturnsToSearchMode)
{
    fixture.addVehicle(u"N1"_s, u"Camry"_s, 0, 20000);
    form.Command1_Click();
    ASSERT_EQ(form.List1->count(), 1);

    // Leaving a mode button only enables or disables the search box.
    form.Option1[stockNumber]->setChecked(true);
    form.Option1_LostFocus(stockNumber);
    EXPECT_TRUE(form.Text1->isEnabled());
    EXPECT_EQ(form.List1->count(), 1);
    EXPECT_EQ(str(form.Command1->text()), "&Print");

    form.Option1_KeyUp(stockNumber);
    EXPECT_EQ(form.List1->count(), 0);
    EXPECT_EQ(str(form.Command1->text()), "&Search");

    form.Option1[notPrinted]->setChecked(true);
    form.Option1_MouseUp(notPrinted);
    EXPECT_FALSE(form.Text1->isEnabled());
}

struct LostFocusCase {
    const char* name;
    int mode;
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
    form.Command1_Click();
    form.Option1[size_t(c.mode)]->setChecked(true);
    form.CheckOptions();
    form.Text1->setText(c.text);
    form.Text1_LostFocus();

    EXPECT_EQ(prompts.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    EXPECT_EQ(listedStockNumbers(), c.listed);
    EXPECT_EQ(str(form.Command1->text()), "&Print");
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
    QString caption; // Command1's caption when Cancel is pressed
    bool running;    // Command1 disabled by a run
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
        form.Command1_Click();
    form.Command1->setText(c.caption);
    form.Command1->setEnabled(!c.running);
    if (!c.question.isEmpty())
        prompts.answer(c.answer);

    form.Command2_Click();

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
    int mode;
    std::function<void(printing::PrintBatchWindow&)> handler;
    QString logged;
};

class PrintBatchWindowErrors : public PrintBatchWindowTest,
                               public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PrintBatchWindowErrors, AreLoggedWithoutAMessage)
{
    const ErrorCase& c = GetParam();
    choose(c.mode);
    form.Text1->setText(u"A100"_s);
    context.db.execute(u"DROP TABLE Data"_s);

    c.handler(form);

    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(form.Command1->isEnabled());
    EXPECT_EQ(str(form.Command1->text()), "&Search");
    const QStringList log = fixture.home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: "_s + c.logged + u"  Error: "_s)) << str(log[0]);
    // Written while the error was being handled, so it carries the driver's reason.
    const QString reason =
        testing_support::onServer() ? u"relation \"data\" does not exist"_s : u"no such table"_s;
    EXPECT_TRUE(log[0].contains(reason)) << str(log[0]);
}

const ErrorCase errorCases[] = {
    {"Command1", notPrinted, [](printing::PrintBatchWindow& f) { f.Command1_Click(); },
     u"Form5 Command1"_s},
    {"Text1LostFocus", stockNumber, [](printing::PrintBatchWindow& f) { f.Text1_LostFocus(); },
     u"Error in Text1_LostFocus, PlacardPrint"_s},
};

INSTANTIATE_TEST_SUITE_P(Handlers, PrintBatchWindowErrors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintBatchWindowTest, ControlsReachTheirHandlers)
{
    fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    fixture.addVehicle(u"T1"_s, u"F150"_s, 1, 30000);
    form.Command1->click();
    ASSERT_EQ(form.List1->count(), 2);

    form.Option2[truck]->click();
    EXPECT_EQ(selection(), (std::vector<bool>{false, true}));

    // A window taking the focus is not the box being left; moving on is.
    form.Option1[stockNumber]->click();
    EXPECT_EQ(str(form.Command1->text()), "&Search");
    form.Text1->setText(u"C1C1"_s);
    QFocusEvent toDialog(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.Text1, &toDialog);
    QApplication::processEvents();
    EXPECT_EQ(form.List1->count(), 0);
    form.Text1->setText(u"T1"_s + u"xx"_s);
    prompts.answer(Answer::Ok);
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form.Text1, &tabbedAway);
    QApplication::processEvents();
    EXPECT_EQ(prompts.texts(), QStringList{u"Could not Find Vehicle Record T1xx"_s});

    // Arrow keys move the mode; the key's release returns to search mode.
    form.Option1[notPrinted]->setChecked(true);
    form.Command1->click();
    ASSERT_EQ(form.List1->count(), 2);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(form.Option1[notPrinted], &released);
    QApplication::processEvents();
    EXPECT_EQ(form.List1->count(), 0);

    // Closing the window asks as Cancel does.
    form.Command1->click();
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
    form.Option1[stockNumber]->click();
    form.show();
    QApplication::setActiveWindow(&form);
    form.Text1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form.Text1);
    form.Text1->setText(u"C100"_s);
    // The button takes the focus on its press; its click then does the search.
    form.Command1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.List1->count(), 0);
    form.Command1->click();
    EXPECT_EQ(form.List1->count(), 1);
    EXPECT_EQ(str(form.Command1->text()), "&Print");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PrintBatchWindowTest, OnlyChoiceKeysOnASearchModeButtonReturnToSearchMode)
{
    fixture.addVehicle(u"C1"_s, u"Camry"_s, 0, 20000);
    form.Command1->click();
    ASSERT_EQ(form.List1->count(), 1);
    // The release of a shortcut's keys lands on the focused option button.
    for (const int key : {int(Qt::Key_Alt), int(Qt::Key_S), int(Qt::Key_Tab)}) {
        QKeyEvent released(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(form.Option1[notPrinted], &released);
        QApplication::processEvents();
        EXPECT_EQ(form.List1->count(), 1) << key;
    }
    QKeyEvent arrow(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form.Option1[notPrinted], &arrow);
    QApplication::processEvents();
    EXPECT_EQ(form.List1->count(), 0);
}

TEST_F(PrintBatchWindowTest, NoMatchLeavesNoListToPrint)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    form.Option1[stockNumber]->click();
    form.Text1->setText(u"C100"_s);
    form.Command1->click();
    ASSERT_EQ(str(form.Command1->text()), "&Print");
    form.Text1->setText(u"NONE1"_s);
    prompts.answer(Answer::Ok);
    form.Text1_LostFocus();
    EXPECT_EQ(form.List1->count(), 0);
    EXPECT_EQ(str(form.Command1->text()), "&Search");
}

TEST_F(PrintBatchWindowTest, ChangedTextInPrintModeIsSearchedBeforePrint)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    fixture.addVehicle(u"C200"_s, u"Corolla"_s, 0, 18000);
    form.Option1[stockNumber]->click();
    form.show();
    QApplication::setActiveWindow(&form);
    form.Text1->setFocus();
    form.Text1->setText(u"C100"_s);
    form.Command1->click();
    ASSERT_EQ(str(form.Command1->text()), "&Print");
    form.Text1->setFocus();
    QApplication::processEvents();
    form.Text1->setText(u"C200"_s);
    form.Command1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.List1->count(), 1);
    EXPECT_TRUE(form.List1->item(0)->text().contains(u"C200"_s));
}

TEST_F(PrintBatchWindowTest, EnterOnAFocusedButtonClicksIt)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.Command2, &enter);
    EXPECT_TRUE(closed) << "an empty list closes without a question";
}

TEST_F(PrintBatchWindowTest, EnterInTheSearchBoxSearchesButNeverPrints)
{
    fixture.addVehicle(u"C100"_s, u"Camry"_s, 0, 20000);
    form.Option1[stockNumber]->click();
    form.Text1->setText(u"C100"_s);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.Text1, &enter);
    EXPECT_EQ(form.List1->count(), 1);
    EXPECT_EQ(str(form.Command1->text()), "&Print");
    QApplication::sendEvent(form.Text1, &enter);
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
    ASSERT_EQ(str(form.Command1->text()), "&Print");
    form.Text1->setFocus();
    QApplication::processEvents();
    form.Text1->setText(u"C200"_s);
    prompts.answer(Answer::Yes);

    const QPointF inside = QRectF(form.Command1->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, inside, form.Command1->mapToGlobal(inside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, form.Command1->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.Command1, &press);
    if (turnBetween)
        QApplication::processEvents();
    QApplication::sendEvent(form.Command1, &release);
    QApplication::processEvents();

    EXPECT_EQ(status(c200), QVariant(1));
    EXPECT_EQ(status(c100), QVariant(0));
    EXPECT_EQ(str(form.Label2->text()), "1 Placards Printed");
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
    form.Command1_Click();
    chooseCarTruck(truck);
    prompts.answer(Answer::Yes);

    form.Command1_Click();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), str(loadTrucks));
    EXPECT_EQ(str(prompts.shown()[0].title), "Load Printer");
    EXPECT_EQ(str(form.Label2->text()), "3 Placards Printed");
    for (int key : {t1, t2, t3})
        EXPECT_EQ(status(key), QVariant(1)) << key;
    EXPECT_EQ(status(c1), QVariant(0));
    EXPECT_EQ(listedStockNumbers(), QStringList{u"C1"_s});
    EXPECT_EQ(selection(), std::vector<bool>{false});
    EXPECT_EQ(str(form.Command1->text()), "&Print");
    EXPECT_TRUE(form.Command1->isEnabled());
    EXPECT_TRUE(form.Frame2->isEnabled());
    EXPECT_FALSE(form.Text1->isEnabled());
    ASSERT_EQ(printers.recordings.size(), 1u);
    EXPECT_EQ(printers.recordings[0]->sheets.size(), 2u);
}

TEST_F(PrintBatchWindowTest, StockNumberRunEndsBackInSearchMode)
{
    const int key = fixture.addVehicle(u"A100"_s, u"Camry"_s, 1, 20000, {}, 1);
    search(stockNumber, u"A100"_s);
    prompts.answer(Answer::Yes);

    form.Command1_Click();

    EXPECT_EQ(prompts.texts(), QStringList{loadCars});
    EXPECT_EQ(str(form.Label2->text()), "1 Placards Printed");
    EXPECT_EQ(status(key), QVariant(1));
    EXPECT_EQ(form.List1->count(), 0);
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_TRUE(form.Text1->isEnabled());
    EXPECT_EQ(str(form.Command1->text()), "&Search");
    EXPECT_TRUE(form.Command1->isEnabled());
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
    form.Command1_Click();
    if (c.breakItems)
        context.db.execute(u"ALTER TABLE Items RENAME TO Gone"_s);
    prompts.answer(c.load);
    for (qsizetype i = 1; i < c.messages.size(); ++i)
        prompts.answer(Answer::Ok);

    form.Command1_Click();

    // A failure's message goes on to say why.
    const QStringList shown = prompts.texts();
    ASSERT_EQ(shown.size(), c.messages.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i].startsWith(c.messages[i])) << str(shown[i]);
    EXPECT_EQ(str(form.Label2->text()), str(c.status));
    EXPECT_EQ(status(key), QVariant(0));
    EXPECT_EQ(listedStockNumbers(), QStringList{u"N1"_s});
    EXPECT_EQ(str(form.Command1->text()), "&Print");
    EXPECT_TRUE(form.Command1->isEnabled());
    EXPECT_TRUE(form.List1->isEnabled());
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
    form.Command1_Click();
    bool ranDuringTheRun = false;
    HookedPrompter hooked(prompts, loadCars, [&] {
        // Only Cancel is live while the run walks the list.
        ranDuringTheRun = !form.Command1->isEnabled() && !form.List1->isEnabled() &&
                          !form.Frame2->isEnabled() && form.Command2->isEnabled();
        form.Command2_Click();
    });
    prompts.answer(Answer::Yes).answer(Answer::Yes);

    form.Command1_Click();

    EXPECT_TRUE(ranDuringTheRun);
    EXPECT_EQ(prompts.texts(), (QStringList{stopQuestion, loadCars}));
    EXPECT_EQ(context.StopFlag, 255);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(str(form.Label2->text()), "0 Placards Printed");
    EXPECT_EQ(status(first), QVariant(0));
    EXPECT_EQ(status(second), QVariant(0));
    ASSERT_EQ(printers.recordings.size(), 1u);
    EXPECT_TRUE(printers.recordings[0]->sheets.empty());
    EXPECT_TRUE(form.Command1->isEnabled());
}

struct ColumnCase {
    const char* name;
    int labelId;
    int option2;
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
    double stockNumberX(int option2)
    {
        search(stockNumber, u"A100"_s);
        chooseCarTruck(option2);
        prompts.answer(Answer::Yes);
        form.Command1_Click();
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
    EXPECT_EQ(form.Option2[center]->isEnabled(), c.centerOffered);
    fixture.addVehicle(u"A100"_s, u"Camry"_s, 0, 20000);
    const double leftX = stockNumberX(left);
    const double chosenX = stockNumberX(c.option2);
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
