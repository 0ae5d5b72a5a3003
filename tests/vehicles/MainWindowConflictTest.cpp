// Saves that fail, and saves that meet another workstation's changes.

#include "vehicles/MainWindow.h"

#include "MainWindowFixture.h"
#include "core/Settings.h"
#include "printing/PrintBatchWindow.h"
#include "support/TestText.h"

#include <QCheckBox>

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

TEST_F(MainWindowTest, ASaveThatFailsShowsWhyAndKeepsEverything)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s}, 1);
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // Another workstation deletes the vehicle meanwhile.
    context.db.execute(u"DELETE FROM Data WHERE pkey = ?"_s, {key});
    prompts.answer(Answer::Ok);
    window->save();
    EXPECT_EQ(str(prompts.shown().back().text), "Error Saving File");
    EXPECT_TRUE(fixture.home.errorLogLines().join(u'\n').contains(
        u"Error Finding ID, Stock Number :A100"_s));
    // The window stays in update mode with the loaded entry still shown.
    EXPECT_EQ(str(window->saveButton->text()), "&Update");
    EXPECT_EQ(str(window->msrpEdit->text()), "30,000.00");

    // A database error: message with its reason, log line naming the button.
    context.db.execute(u"DROP TABLE Details"_s);
    window->stockNumberEdit->setText(u"Z9"_s);
    // Setting the button text to &Add makes the save take the add path, which fails on the dropped
    // table.
    window->saveButton->setText(u"&Add"_s);
    prompts.answer(Answer::Ok);
    window->save();
    EXPECT_TRUE(prompts.shown().back().text.startsWith(u"Error Saving: "_s));
    EXPECT_TRUE(fixture.home.errorLogLines().last().startsWith(u"Msg: Error in &Add"_s));
    // No Z9 row remains, so the failed add left nothing behind in Data.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = 'Z9'"_s), 0);
}

TEST_F(MainWindowTest, ASaveOverAnotherWorkstationsSaveIsRefusedAndKeepsTheEntry)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();

    // Another workstation opens the same vehicle and saves it first.
    core::Database otherWorkstation;
    // A second connection opened from the same settings plays the other workstation.
    fixture.home.openDatabase(otherWorkstation);
    {
        core::Transaction save(otherWorkstation);
        otherWorkstation.execute(
            u"UPDATE Data SET msrp = 31000, items = 1, lupdate = 'their save' WHERE pkey = ?"_s,
            {key});
        otherWorkstation.execute(u"UPDATE Details SET pn = 'NTF-04', pos = 30 WHERE id = ?"_s,
                                 {key});
        save.commit();
    }

    tick(u"ETC-01"_s, true);
    window->msrpEdit->setText(u"29,000.00"_s);
    const QString conflict =
        u"This vehicle was changed at another workstation after you opened it. Nothing was saved; "
        "your changes are still on the screen. Open the vehicle again to see the other changes."_s;
    // Run twice to show that a refused save leaves the window able to be refused again. Each
    // attempt answers Yes and then Ok.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        prompts.answer(Answer::Yes).answer(Answer::Ok);
        window->save();

        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(str(prompts.shown().back().text), str(conflict));
        ASSERT_FALSE(fixture.home.errorLogLines().isEmpty());
        EXPECT_TRUE(fixture.home.errorLogLines().last().startsWith(
            u"Msg: Vehicle changed at another workstation, not saved, Stock Number: A100"_s))
            << str(fixture.home.errorLogLines().last());
        EXPECT_TRUE(window->recordLoaded());
        EXPECT_EQ(str(window->saveButton->text()), "&Update");
        EXPECT_EQ(str(window->msrpEdit->text()), "29,000.00");
        EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"PFP-100"_s}));
        EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"ETC-01"_s}));
        EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(),
                         31000);
        EXPECT_EQ(str(column(u"SELECT lupdate FROM Data WHERE pkey = ?"_s, {key}).toString()),
                  "their save");
        // Stored lines read as part number/position; the other workstation's single line is still
        // the only one.
        EXPECT_EQ(storedLines(key), QStringList{u"NTF-04/30"_s});
    }

    // Opened again, the vehicle shows the other save and saves over it.
    window->exitButton->click();
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    EXPECT_EQ(str(window->msrpEdit->text()), "31,000.00");
    window->msrpEdit->setText(u"29,000.00"_s);
    prompts.answer(Answer::Yes);
    window->save();
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(), 29000);
    EXPECT_TRUE(inAddingState());
}

// What another workstation changes in a vehicle this window has on screen,
// and whether this window opens the print window before it saves.
struct OtherSaveCase {
    const char* name;
    // Whether the other workstation changes only the item lines, or the MSRP instead.
    bool onlyItemLines;
    bool printWindowBetween;
};

// This window and another workstation, with its own connection and windows.
class TwoWorkstationsTest : public MainWindowTest {
protected:
    // A second AppContext and window, so both workstations have their own connection and screen.
    struct Workstation {
        core::AppContext context;
        std::unique_ptr<vehicles::MainWindow> window;
    };

    void openElsewhere(Workstation& other)
    {
        fixture.home.openDatabase(other.context.db);
        // Same company and user as this window.
        other.context.CompID = context.CompID;
        other.context.logonUser = context.logonUser;
        other.window = std::make_unique<vehicles::MainWindow>(other.context, printers);
        setup::fillModelList(other.context, *other.window->modelBox, QString());
    }

    static void tickIn(vehicles::MainWindow& w, const QString& pn, bool on)
    {
        for (int i = 0; i < w.catalogueList->count(); ++i) {
            // Matches the part number followed by a space, so PFP-1 does not match a PFP-100 row.
            if (w.catalogueList->item(i)->text().startsWith(pn + u' '))
                w.catalogueList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }

    static void findInPrintWindow(printing::PrintBatchWindow& print, const QString& stock)
    {
        print.stockNumberButton->setChecked(true);
        // Choosing the button alone does not switch the search; onSearchByChosen applies it, and
        // then searchOrPrint runs the search.
        print.onSearchByChosen();
        print.searchEdit->setText(stock);
        print.searchOrPrint();
    }

    // Finds the vehicle in this window's print window and leaves it without printing.
    void searchInThePrintWindow(const QString& stock)
    {
        // The print window reaches the prompter as a modal window; the handler only searches and
        // returns 0, so nothing is printed.
        prompts.answerModal([stock](QWidget& w) {
            findInPrintWindow(dynamic_cast<printing::PrintBatchWindow&>(w), stock);
            return 0;
        });
        window->printAction->trigger();
    }
};

class OtherWorkstationSaveTest : public TwoWorkstationsTest,
                                 public ::testing::WithParamInterface<OtherSaveCase> {};

TEST_P(OtherWorkstationSaveTest, IsNeverOverwrittenByAnEarlierReading)
{
    // Same price and band as PFP-100, so swapping them changes only the lines.
    fixture.addItem(u"PFP-200"_s, u"Paint Protection Plus"_s, 495, 10);
    // Stored by this window first, so the other save differs from it only in
    // what the other workstation changes.
    window->FillItemList();
    enter(u"R24018"_s, goodVin, u"Civic"_s, u"30000"_s);
    tick(u"PFP-100"_s, true);
    window->save();
    ASSERT_TRUE(inAddingState());
    const int key = column(u"SELECT pkey FROM Data WHERE stocknum = 'R24018'"_s).toInt();

    // Reopened here, so this window holds a reading older than the other workstation's save.
    window->stockNumberEdit->setText(u"R24018"_s);
    window->lookUpStockNumber();
    ASSERT_TRUE(window->recordLoaded());

    Workstation other;
    openElsewhere(other);
    other.window->stockNumberEdit->setText(u"R24018"_s);
    other.window->lookUpStockNumber();
    if (GetParam().onlyItemLines) {
        tickIn(*other.window, u"PFP-100"_s, false);
        tickIn(*other.window, u"PFP-200"_s, true);
    } else {
        other.window->msrpEdit->setText(u"31,500.00"_s);
    }
    prompts.answer(Answer::Yes);
    other.window->save();
    const QString theirRow = u"SELECT msrp, total, servagree, items FROM Data WHERE pkey = ?"_s;
    const auto rowNow = [&] {
        QSqlQuery& q = context.db.query(theirRow, {key});
        QStringList values;
        if (q.next()) {
            for (int i = 0; i < 4; ++i)
                values << q.value(i).toString();
        }
        q.finish();
        return str(values.join(u'|'));
    };
    const std::string theirs = rowNow();
    const QStringList theirLines = storedLines(key);
    // Guards that the other save landed before this window saves.
    ASSERT_TRUE(theirLines.contains(GetParam().onlyItemLines ? u"PFP-200/10"_s : u"PFP-100/10"_s));

    // The print window reads the vehicle again; the refusal must still follow.
    if (GetParam().printWindowBetween)
        searchInThePrintWindow(u"R24018"_s);
    // This window changes only the service agreement, which the other save did not touch, and is
    // still refused.
    window->serviceAgreementCheck->setChecked(true);
    window->serviceAgreementEdit->setText(u"3 years / 36,000 miles"_s);
    prompts.answer(Answer::Yes).answer(Answer::Ok);
    window->save();

    // Both scripted answers were used, so the conflict message was the last prompt.
    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.startsWith(
        u"This vehicle was changed at another workstation after you opened it."_s))
        << str(prompts.shown().back().text);
    // Their row and their lines are unchanged, while this window keeps its unsaved entry.
    EXPECT_EQ(rowNow(), theirs);
    EXPECT_EQ(str(storedLines(key).join(u' ')), str(theirLines.join(u' ')));
    EXPECT_TRUE(window->recordLoaded());
    EXPECT_EQ(str(window->serviceAgreementEdit->text()), "3 years / 36,000 miles");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, OtherWorkstationSaveTest,
    ::testing::Values(OtherSaveCase{"Msrp", false, false},
                      OtherSaveCase{"MsrpThenThePrintWindowReadsTheVehicleAgain", false, true},
                      OtherSaveCase{"OnlyItemLines", true, false},
                      OtherSaveCase{"OnlyItemLinesThenThePrintWindow", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoWorkstationsTest, AStickerPrintedElsewhereIsNotUndoneByAnEarlierReading)
{
    // A saved printer lets the print window print.
    core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
    const int key = fixture.addVehicle(u"R24018"_s, u"Civic"_s, 0, 30000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"R24018"_s);
    window->lookUpStockNumber();
    ASSERT_TRUE(window->recordLoaded());

    Workstation other;
    openElsewhere(other);
    // The other workstation gets the same layout, label stock and company row, so its print window
    // can print.
    other.context.layout = context.layout;
    other.context.labelStock = context.labelStock;
    other.context.company.open(u"SELECT * FROM Companies WHERE pkey = ?"_s, {context.CompID},
                               u"Companies"_s);
    printing::PrintBatchWindow print(other.context, printers);
    findInPrintWindow(print, u"R24018"_s);
    prompts.answer(Answer::Yes);
    // A second searchOrPrint on the found vehicle prints it after a Yes, which sets its status to
    // 1.
    print.searchOrPrint();
    const QString status = u"SELECT status FROM Data WHERE pkey = ?"_s;
    ASSERT_EQ(column(status, {key}).toInt(), 1);

    // This window's own print window reads the vehicle again without printing.
    searchInThePrintWindow(u"R24018"_s);
    window->msrpEdit->setText(u"29,000.00"_s);
    prompts.answer(Answer::Yes).answer(Answer::Ok);
    window->save();

    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.startsWith(
        u"This vehicle was changed at another workstation after you opened it."_s))
        << str(prompts.shown().back().text);
    // The refused save must not put the status back to its earlier reading.
    EXPECT_EQ(column(status, {key}).toInt(), 1) << "not offered for printing again";
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(), 30000);
}

// Another workstation saves a vehicle of the same stock number while a question
// of the save is open: the database refuses the second, and the user is told
// why in words, with the entry kept.
TEST_F(MainWindowTest, AStockNumberTakenElsewhereDuringTheSaveIsRefusedInWords)
{
    core::Database otherWorkstation;
    fixture.home.openDatabase(otherWorkstation);
    // A lower-case n5 is entered; the other workstation's row and the expected message use N5.
    enter(u"n5"_s, badVin, u"Civic"_s, u"100"_s);
    EventLoopPrompter questions(
        [&] {
            // Inserts the competing N5 row through the second connection while a question of the
            // save is open; each question is answered Yes.
            otherWorkstation.execute(u"INSERT INTO Data (compid, stocknum, model, msrp, status) "
                                     "VALUES (?, 'N5', 'Theirs', 1, 0)"_s,
                                     {context.CompID});
        },
        Answer::Yes);
    window->save();

    EXPECT_EQ(str(questions.texts.join(u" / "_s)),
              "This VIN is Invalid\rContinue using Invalid Vin? / Stock Number N5 belongs to "
              "another vehicle. Nothing was saved; choose another stock number, or open that "
              "vehicle to change it.");
    // Exactly one N5 row remains, and it is the other workstation's.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = 'N5'"_s), 1);
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE stocknum = 'N5'"_s).toString()), "Theirs");
    EXPECT_EQ(str(window->stockNumberEdit->text()), "n5") << "the entry stays on screen";
    EXPECT_EQ(str(window->msrpEdit->text()), "100");
    EXPECT_TRUE(fixture.home.errorLogLines().join(u'\n').contains(
        u"Stock number taken by another vehicle, not saved, Stock Number: n5"_s));
}

} // namespace
