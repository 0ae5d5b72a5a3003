// Saving a new vehicle: what is stored, and the checks that stop a save
// before anything is written.

#include "vehicles/MainWindow.h"

#include "MainWindowFixture.h"
#include "setup/AddModelDialog.h"
#include "support/TestText.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;
using vehicles_testing::badVin;
using vehicles_testing::EventLoopPrompter;
using vehicles_testing::goodVin;
using vehicles_testing::MainWindowTest;

// Ticks PFP-100, unticks WLK-20 and leaves the default ETC-01. It then enters a lower-case stock
// number with a trailing space and a VIN that fails its check. The single Yes answers the
// invalid-VIN question and lets the save go on.
TEST_F(MainWindowTest, SavesANewVehicleAndStartsTheNextOneAfresh)
{
    context.logonUser = u"clerk"_s;
    tick(u"PFP-100"_s, true);
    tick(u"WLK-20"_s, false);
    // badVin.toLower() shows that the VIN is stored upper-cased, as the check on the vin column
    // below expects.
    enter(u"a100 "_s, badVin.toLower(), u"F150"_s, u"21,500.00"_s);
    prompts.answer(Answer::Yes);
    window->save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "This VIN is Invalid\rContinue using Invalid Vin?");
    EXPECT_EQ(str(prompts.shown()[0].title), "Invalid Vin");
    const int key = column(u"SELECT pkey FROM Data WHERE stocknum = 'A100'"_s).toInt();
    EXPECT_EQ(str(column(u"SELECT vin FROM Data WHERE pkey = ?"_s, {key}).toString()), str(badVin));
    EXPECT_EQ(column(u"SELECT cartruck FROM Data WHERE pkey = ?"_s, {key}).toInt(), 1);
    // The key column keeps the company id, a dash and the trimmed stock number in its typed case,
    // "1-a100", while stocknum holds "A100".
    EXPECT_EQ(str(column(u"SELECT [key] FROM Data WHERE pkey = ?"_s, {key}).toString()), "1-a100");
    // The total adds the ticked items to the MSRP: 21500 + 199 for ETC-01 + 495 for PFP-100 =
    // 22194. The items column counts those two lines.
    EXPECT_DOUBLE_EQ(column(u"SELECT total FROM Data WHERE pkey = ?"_s, {key}).toDouble(),
                     21500 + 199 + 495);
    EXPECT_EQ(column(u"SELECT items FROM Data WHERE pkey = ?"_s, {key}).toInt(), 2);
    // Lines go in catalogue order with the catalogue's bands.
    EXPECT_EQ(storedLines(key), (QStringList{u"ETC-01/30"_s, u"PFP-100/10"_s}));

    EXPECT_TRUE(inAddingState());
    // The model box drops to no selection, index -1, ready for the next entry.
    EXPECT_EQ(window->modelBox->currentIndex(), -1);
    EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"WLK-20"_s})) << "defaults ticked again";
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
    // Focus returns to the stock number box so the next vehicle can be typed at once.
    EXPECT_TRUE(window->stockNumberEdit->hasFocus());
}

// With nothing ticked, the total is the MSRP alone, even a negative one: -5 is stored here, while
// 0.00 is refused below. The model typed in lower case still matches the listed car model, whose
// cartruck is 0.
TEST_F(MainWindowTest, ANewVehicleWithNoItemsCostsItsMsrp)
{
    tick(u"ETC-01"_s, false);
    tick(u"WLK-20"_s, false);
    enter(u"C300"_s, QString(), u"civic"_s, u"-5"_s);
    window->save();
    EXPECT_TRUE(prompts.shown().empty());
    const int key = column(u"SELECT pkey FROM Data WHERE stocknum = 'C300'"_s).toInt();
    EXPECT_DOUBLE_EQ(column(u"SELECT total FROM Data WHERE pkey = ?"_s, {key}).toDouble(), -5);
    EXPECT_EQ(column(u"SELECT cartruck FROM Data WHERE pkey = ?"_s, {key}).toInt(), 0);
    EXPECT_TRUE(storedLines(key).isEmpty());
}

// Each check of the save, in order: the first failure stops with its message
// and focus, and nothing is written.
struct RefusalCase {
    const char* name;
    QString stock;
    QString vin;
    QString model;
    QString msrp;
    // When set, the agreement box is ticked and its text is only spaces.
    bool serviceWithoutText;
    // Replies are scripted in order. A case must list exactly as many as the window asks, because
    // allAnswered is checked.
    std::vector<Answer> answers;
    QString text;
    QString title;
    int focus; // 0 stock, 1 VIN, 2 model, 3 MSRP, 4 service agreement, -1 none
};

class SaveRefusalTest : public MainWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusalTest, StopsAtTheFirstFailingCheck)
{
    const RefusalCase& c = GetParam();
    // Every case starts with one stored vehicle, OLD1. This gives the duplicate check something to
    // find, and a row count still at 1 proves nothing was written.
    fixture.addVehicle(u"OLD1"_s, u"Civic"_s, 0, 1000);
    enter(c.stock, c.vin, c.model, c.msrp);
    if (c.serviceWithoutText) {
        window->serviceAgreementCheck->setChecked(true);
        window->serviceAgreementEdit->setText(u"  "_s);
    }
    for (Answer a : c.answers)
        prompts.answer(a);
    window->save();

    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(str(prompts.shown().back().text), str(c.text));
    EXPECT_EQ(str(prompts.shown().back().title), str(c.title));
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    EXPECT_EQ(str(window->stockNumberEdit->text()), str(c.stock)) << "fields kept";
    EXPECT_EQ(str(window->msrpEdit->text()), str(c.msrp));
    // The order here must match the focus codes in RefusalCase, index 0 being the stock number
    // box.
    const QWidget* focusTargets[] = {window->stockNumberEdit, window->vinEdit, window->modelBox,
                                     window->msrpEdit, window->serviceAgreementEdit};
    if (c.focus >= 0) {
        // QApplication::focusWidget answers for the window here only because the fixture made it
        // the active window.
        EXPECT_EQ(QApplication::focusWidget(), focusTargets[c.focus]);
    }
}

// The plain refusals carry the program's name as their title.
const QString programTitle = u"Placard"_s;

// old1 finds the stored OLD1 regardless of case, yet the question's title keeps the typed "old1".
// The short VIN has 16 characters. A twenty-digit MSRP is refused as too large for a sticker. The
// last case leaves the VIN empty, so no VIN question comes before the agreement check.
INSTANTIATE_TEST_SUITE_P(
    Checks, SaveRefusalTest,
    ::testing::Values(
        RefusalCase{"empty stock number",
                    u""_s,
                    goodVin,
                    u"Civic"_s,
                    u"100"_s,
                    false,
                    {Answer::Ok},
                    u"Must have a valid Stock Number"_s,
                    programTitle,
                    0},
        RefusalCase{"blank stock number",
                    u"   "_s,
                    goodVin,
                    u"Civic"_s,
                    u"100"_s,
                    false,
                    {Answer::Ok},
                    u"Must have a valid Stock Number"_s,
                    programTitle,
                    0},
        RefusalCase{
            "existing stock number not replaced",
            u"old1"_s,
            goodVin,
            u"Civic"_s,
            u"100"_s,
            false,
            {Answer::No},
            u"This stock number is already in the database.\rDo you want to replace it / update it?"_s,
            u"Found Stock Number: old1"_s,
            -1},
        RefusalCase{"short VIN",
                    u"N1"_s,
                    u"1HGCM82633A00435"_s,
                    u"Civic"_s,
                    u"100"_s,
                    false,
                    {Answer::Ok},
                    u"Must have a no vin or 17 Digit Valid Vin"_s,
                    programTitle,
                    1},
        RefusalCase{"invalid VIN refused",
                    u"N1"_s,
                    badVin,
                    u"Civic"_s,
                    u"100"_s,
                    false,
                    {Answer::No},
                    u"This VIN is Invalid\rContinue using Invalid Vin?"_s,
                    u"Invalid Vin"_s,
                    1},
        RefusalCase{"empty model",
                    u"N1"_s,
                    goodVin,
                    u" "_s,
                    u"100"_s,
                    false,
                    {Answer::Ok},
                    u"Must enter valid Model Information"_s,
                    programTitle,
                    2},
        RefusalCase{"unknown model not added",
                    u"N1"_s,
                    goodVin,
                    u"Pinto"_s,
                    u"100"_s,
                    false,
                    {Answer::No},
                    u"This model is not in the database.\rWould you like to add it?"_s,
                    u"Model Not Found"_s,
                    2},
        RefusalCase{"MSRP not a number",
                    u"N1"_s,
                    goodVin,
                    u"Civic"_s,
                    u"abc"_s,
                    false,
                    {Answer::Ok},
                    u"Must have a valid MSRP Amount"_s,
                    programTitle,
                    3},
        RefusalCase{"MSRP beyond what a sticker prints",
                    u"N1"_s,
                    goodVin,
                    u"Civic"_s,
                    u"99999999999999999999"_s,
                    false,
                    {Answer::Ok},
                    u"Must have a valid MSRP Amount"_s,
                    programTitle,
                    3},
        RefusalCase{"MSRP zero",
                    u"N1"_s,
                    goodVin,
                    u"Civic"_s,
                    u"0.00"_s,
                    false,
                    {Answer::Ok},
                    u"Must have a valid MSRP Amount"_s,
                    programTitle,
                    3},
        RefusalCase{"service agreement without text",
                    u"N1"_s,
                    u""_s,
                    u"Civic"_s,
                    u"100"_s,
                    true,
                    {Answer::Ok},
                    u"Must have a valid Service Agreement Text"_s,
                    programTitle,
                    4}));

// First round: Yes to adding the model, then the add-model dialog returns 0, so no model is added
// and the save stops. Second round: the handler really adds the model as a truck, refills the box
// and returns 1, and the save stores the vehicle with it and cartruck 1.
TEST_F(MainWindowTest, AModelAddedDuringTheSaveIsUsedAndACancelledOneStopsIt)
{
    enter(u"N1"_s, QString(), u"Pinto"_s, u"100"_s);
    prompts.answer(Answer::Yes).answerModal([this](QWidget& w) {
        EXPECT_NE(dynamic_cast<setup::AddModelDialog*>(&w), nullptr);
        // The main window stays hidden while the add-model dialog is open.
        EXPECT_FALSE(window->isVisible());
        return 0;
    });
    window->save();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 0);
    // The window shows again; its focus waits in the model box.
    EXPECT_TRUE(window->isVisible());
    // focusWidget is the window's own remembered focus, so this holds even before the window is
    // active again.
    EXPECT_EQ(window->focusWidget(), window->modelBox);

    prompts.answer(Answer::Yes).answerModal([this](QWidget&) {
        // Doing the dialog's work inside the handler puts the new model in the table and in the
        // box before the save goes on.
        setup::appendModel(context, u"Pinto"_s, 1);
        setup::fillModelList(context, *window->modelBox, u"Pinto"_s);
        return 1;
    });
    window->save();
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE stocknum = 'N1'"_s).toString()), "Pinto");
    EXPECT_EQ(column(u"SELECT cartruck FROM Data WHERE stocknum = 'N1'"_s).toInt(), 1);
}

TEST_F(MainWindowTest, TheModelBoxChecksTypedModelsAndItsLabelDeletesOne)
{
    window->modelBox->setEditText(u"f150"_s);
    // A typed model that matches a listed one apart from case takes the list's spelling, with no
    // question asked.
    window->checkModelBox();
    EXPECT_EQ(str(window->modelBox->currentText()), "F150");
    EXPECT_TRUE(prompts.shown().empty());

    prompts.answer(Answer::No);
    // A double-click on the model label asks to delete the shown model. The scripted No keeps it.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->modelLabel, &doubleClick);
    EXPECT_EQ(str(prompts.shown().back().text), "Delete Model: F150");
    EXPECT_TRUE(prompts.allAnswered());
}

// The widths of data/schema.sql, read from the schema the program installs.
int columnWidth(const QString& table, const QString& column)
{
    // Returns -1 when the resource cannot be read, or when the table or the column is not found.
    QFile file(u":/data/schema.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString schema = QString::fromUtf8(file.readAll());
    // The table pattern captures, lazily, everything between "CREATE TABLE name (" and the first
    // ");" after it. DotMatchesEverythingOption lets that capture span lines.
    const QRegularExpression tableText(u"CREATE TABLE %1 \\((.*?)\\);"_s.arg(table),
                                       QRegularExpression::DotMatchesEverythingOption);
    // A column is matched at the start of a line as its name, a space and "{TEXT:n}". For example,
    // a line "  vin {TEXT:20}" would give 20.
    const QRegularExpression columnText(u"\\n\\s*%1 \\{TEXT:(\\d+)\\}"_s.arg(column));
    // If the table is missing, captured(1) is empty, the column pattern cannot match, and the
    // result is -1.
    const QRegularExpressionMatch width = columnText.match(tableText.match(schema).captured(1));
    return width.hasMatch() ? width.captured(1).toInt() : -1;
}

TEST_F(MainWindowTest, EachBoxHoldsNoMoreThanItsColumnStores)
{
    // The model box's line edit and the part number box each appear twice, so their limit must
    // equal the width in both tables.
    const struct {
        QLineEdit* box;
        QString table;
        QString column;
    } boxes[] = {
        {window->stockNumberEdit, u"Data"_s, u"stocknum"_s},
        {window->vinEdit, u"Data"_s, u"vin"_s},
        {window->modelBox->lineEdit(), u"Data"_s, u"model"_s},
        {window->modelBox->lineEdit(), u"Models"_s, u"model"_s},
        {window->serviceAgreementEdit, u"Data"_s, u"servagree"_s},
        {window->partNumberEdit, u"Items"_s, u"pn"_s},
        {window->partNumberEdit, u"Details"_s, u"pn"_s},
    };
    for (const auto& [box, table, column] : boxes) {
        const int width = columnWidth(table, column);
        // ASSERT stops the loop at the first column the schema lacks, since comparing a box's
        // limit with -1 would say nothing.
        ASSERT_GT(width, 0) << str(table) << "." << str(column) << " not found in the schema";
        EXPECT_EQ(box->maxLength(), width)
            << str(box->objectName()) << " for " << str(table) << "." << str(column);
    }
}

TEST_F(MainWindowTest, StockNumbersAlikeInWhatTheColumnKeepsAreOneVehicle)
{
    // Two stock numbers of 51 characters share their first 50. If the box or the column keeps
    // fewer, both become the same stock number.
    const QString stem(50, u'S');
    enter(stem + u"1"_s, QString(), u"Civic"_s, u"100"_s);
    window->save();
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);

    enter(stem + u"2"_s, QString(), u"Civic"_s, u"200"_s);
    // No declines the replace question, so the stored vehicle is kept and no second row appears.
    prompts.answer(Answer::No);
    window->save();
    EXPECT_EQ(str(prompts.texts().join(u" / "_s)),
              "This stock number is already in the database.\rDo you want to replace it / "
              "update it?");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
}

// A model not in the list, then a quick click on Add: the focus moves to the
// button, and the click comes before the model box's check has run, or while
// its question is open.
class QuickClickTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickClickTest, AsksOneQuestionAtATime)
{
    // false clicks Add before the model box's check runs; true clicks from inside the first open
    // question.
    const bool clickWhileAsking = GetParam();
    enter(u"N1"_s, QString(), u"Pinto"_s, u"100"_s);
    window->modelBox->setFocus();
    ASSERT_TRUE(window->modelBox->hasFocus());
    // The handler runs only while the first question is open, as a user's click would arrive
    // during a real message box.
    EventLoopPrompter questions([&] {
        if (clickWhileAsking)
            window->saveButton->click();
    });

    // Moving focus with the mouse reason takes it off the model box, which is what starts the
    // box's check of the unlisted model.
    window->saveButton->setFocus(Qt::MouseFocusReason);
    if (!clickWhileAsking)
        window->saveButton->click();
    // Ten rounds let the deferred check and the queued click both run.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();

    // A mostOpen of 1 means no second question was opened on top of the model question. The single
    // text shows only one was asked at all, and its No answer leaves nothing saved.
    EXPECT_EQ(questions.mostOpen, 1);
    EXPECT_EQ(str(questions.texts.join(u" / "_s)),
              "Pinto model is not in the database.\rWould you like to add it?");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 0);
    EXPECT_EQ(window->focusWidget(), window->modelBox);
}

TEST_F(MainWindowTest, AClickRightAfterTypingAStoredStockNumberShowsThatVehicleFirst)
{
    fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5);
    // Typed in lower case, a stored stock number must load that vehicle when Add is clicked
    // straight after typing, instead of saving the entered model and MSRP.
    enter(u"a100"_s, QString(), u"Civic"_s, u"100"_s);
    window->stockNumberEdit->setFocus();
    ASSERT_TRUE(window->stockNumberEdit->hasFocus());

    window->saveButton->setFocus(Qt::MouseFocusReason);
    window->saveButton->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(prompts.shown().empty()) << "nothing asked, nothing saved";
    EXPECT_TRUE(window->recordLoaded());
    // The stored 31250.5 now shows with a thousands separator and two decimals, and the stored
    // model is untouched.
    EXPECT_EQ(str(window->msrpEdit->text()), "31,250.50");
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE stocknum = 'A100'"_s).toString()), "F150");
}

INSTANTIATE_TEST_SUITE_P(Orders, QuickClickTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             // Names the two instances after when the click comes.
                             return std::string(info.param ? "ClickWhileAsking"
                                                           : "ClickBeforeTheCheck");
                         });

} // namespace
