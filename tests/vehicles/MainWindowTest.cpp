/*
 * Exercises the vehicle entry window against a real database. MainWindowTest builds a company with
 * a five-item catalogue and three models, opens the window, and offers helpers that tick catalogue
 * lines, fill the entry boxes and read rows back with SQL. Tests drive the window's slots and
 * widgets and script replies through ScriptedPrompter, or through EventLoopPrompter when a
 * question must let events run; they then compare the widgets with the Data and Details tables.
 * TwoWorkstationsTest adds a second connection and window on the same database to check that a
 * save never overwrites a later save or print made elsewhere.
 */
#include "vehicles/MainWindow.h"

#include "catalogue/CatalogueWindow.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "import/ReportImportExport.h"
#include "import/ReportImportFeedback.h"
#include "printing/PrintBatchWindow.h"
#include "printing/VehicleList.h"
#include "setup/AddModelDialog.h"
#include "setup/CompanySetupWindow.h"
#include "setup/ModelList.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"
#include "vehicles/AboutBox.h"
#include "vehicles/UserGuide.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;

// goodVin passes the window's VIN check. badVin differs from it only in the ninth character and
// fails, which draws the invalid-VIN question.
const QString goodVin = u"1HGCM82633A004352"_s;
const QString badVin = u"1HGCM82603A004352"_s;

// A company with a catalogue (two default items), three models and the main
// window on top.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        // The arguments after the description are price, band, includes and a flag. The flag 2
        // marks the items ticked on every new entry, ETC-01 and WLK-20; 0 marks OLD-1 as deleted,
        // so the catalogue list offers only four items.
        fixture.addItem(u"WLK-20"_s, u"Wheel Locks"_s, 45, 50, {}, 2);
        fixture.addItem(u"PFP-100"_s, u"Paint Protection"_s, 495, 10);
        fixture.addItem(u"ETC-01"_s, u"Etching"_s, 199, 30, {}, 2);
        fixture.addItem(u"NTF-04"_s, u"Nitrogen"_s, 99, 30);
        fixture.addItem(u"OLD-1"_s, u"Deleted item"_s, 10, 30, {}, 0);
        // Two cars and a truck. cartruck is 0 for a car and 1 for a truck, and saves copy it into
        // the vehicle row.
        for (const auto& [model, kind] :
             {std::pair{u"Civic"_s, 0}, std::pair{u"F150"_s, 1}, std::pair{u"Accord"_s, 0}})
            context.db.execute(u"INSERT INTO Models (compid, model, cartruck) VALUES (?, ?, ?)"_s,
                               {context.CompID, model, kind});
        window = std::make_unique<vehicles::MainWindow>(context, printers);
        // The model box is filled here, after the window is built.
        setup::fillModelList(context, *window->modelBox, QString());
        window->show();
        // Making the window active lets focus checks through QApplication::focusWidget work.
        QApplication::setActiveWindow(window.get());
    }

    QStringList itemList() const
    {
        QStringList out;
        for (int i = 0; i < window->itemList->count(); ++i)
            out << window->itemList->item(i)->text();
        return out;
    }

    // Each item list entry carries its band in Qt::UserRole. The bands belong to the rows, as the
    // scroll bar test shows.
    QList<int> itemBands() const
    {
        QList<int> out;
        for (int i = 0; i < window->itemList->count(); ++i)
            out << window->itemList->item(i)->data(Qt::UserRole).toInt();
        return out;
    }

    QStringList ticked() const
    {
        QStringList out;
        for (int i = 0; i < window->catalogueList->count(); ++i) {
            // The first ten characters of a catalogue line are the part number padded with spaces,
            // so trimming "ETC-01    " gives "ETC-01".
            if (window->catalogueList->item(i)->checkState() == Qt::Checked)
                out << window->catalogueList->item(i)->text().left(10).trimmed();
        }
        return out;
    }

    int lineOf(const QString& pn) const
    {
        for (int i = 0; i < window->catalogueList->count(); ++i) {
            // The trailing space stops a part number from matching a longer one that starts the
            // same way.
            if (window->catalogueList->item(i)->text().startsWith(pn + u' '))
                return i;
        }
        return -1;
    }

    // Ticks or unticks as a user's click does: the list raises its event.
    void tick(const QString& pn, bool on)
    {
        // lineOf must find the part number; the tests tick only ones that are listed.
        window->catalogueList->item(lineOf(pn))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    void enter(const QString& stock, const QString& vin, const QString& model, const QString& msrp)
    {
        window->stockNumberEdit->setText(stock);
        window->vinEdit->setText(vin);
        // Selecting first makes a listed model current. Setting the edit text afterwards keeps an
        // unlisted model visible, findText having returned -1 and cleared the selection.
        window->modelBox->setCurrentIndex(window->modelBox->findText(model));
        window->modelBox->setEditText(model);
        window->msrpEdit->setText(msrp);
    }

    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        // Returns -1 when the query yields no row, so a failed count cannot pass as 0.
        const int n = q.next() ? q.value(0).toInt() : -1;
        // finish releases the result before the next query on the same connection.
        q.finish();
        return n;
    }

    QVariant column(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        // Returns an empty QVariant when there is no row; its toInt is 0 and its toString is
        // empty.
        const QVariant value = q.next() ? q.value(0) : QVariant();
        q.finish();
        return value;
    }

    QStringList storedLines(int key)
    {
        QStringList out;
        QSqlQuery& q =
            context.db.query(u"SELECT pn, pos FROM Details WHERE id = ? ORDER BY pkey"_s, {key});
        // Each line is the part number, a slash and the band position, such as "PFP-100/10", in
        // the order the rows were inserted.
        while (q.next())
            out << q.value(0).toString() + u'/' + q.value(1).toString();
        q.finish();
        return out;
    }

    bool inAddingState() const
    {
        // The state a reset leaves: the save button reads &Add, delete is off, no record is
        // loaded, and the stock, VIN and MSRP boxes are empty.
        return window->saveButton->text() == u"&Add"_s && !window->deleteAction->isEnabled() &&
               !window->recordLoaded() && window->stockNumberEdit->text().isEmpty() &&
               window->vinEdit->text().isEmpty() && window->msrpEdit->text().isEmpty();
    }

    StickerFixture fixture;
    core::AppContext& context = fixture.context;
    RecordingPrinterSystem printers;
    ScriptedPrompter prompts;
    std::unique_ptr<vehicles::MainWindow> window;
};

TEST_F(MainWindowTest, OpensWithTheCatalogueAndTheDefaultItemsTicked)
{
    // With no company name shown, the title is the program name and a trailing space.
    EXPECT_EQ(str(window->windowTitle()), "Placard ");
    // Five items are stored, but OLD-1 is deleted, so the list has four lines.
    ASSERT_EQ(window->catalogueList->count(), 4) << "deleted items are not offered";
    // Each line lays out part number, description and price to two decimals in fixed columns, with
    // the part number padded to 11 characters.
    EXPECT_EQ(str(window->catalogueList->item(0)->text()),
              "ETC-01     Etching                 $199.00   Mid Y");
    EXPECT_TRUE(window->catalogueList->item(3)->text().startsWith(u"WLK-20 "_s));
    // The two default items start ticked on a new entry.
    EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
    // Default items are listed in part-number order, whatever their bands.
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
    EXPECT_EQ(itemBands(), (QList<int>{30, 50}));
    // The bar's maximum equals the entry count, 2, and its value 0 selects the first entry.
    EXPECT_EQ(window->moveItemBar->maximum(), 2);
    EXPECT_EQ(window->moveItemBar->value(), 0);
    EXPECT_TRUE(inAddingState());
    EXPECT_EQ(str(window->exitButton->text()), "E&xit");
    // The fixture's company switches element 12 on.
    EXPECT_TRUE(window->serviceAgreementCheck->isChecked());
    EXPECT_TRUE(window->serviceAgreementEdit->isEnabled());
    EXPECT_EQ(str(window->serviceAgreementEdit->text()), "Yes");
    // listSyncBusy back at 0 shows that no list rewrite was left marked busy.
    EXPECT_EQ(context.listSyncBusy, 0);
}

TEST_F(MainWindowTest, WithoutTheServiceAgreementSwitchItsBoxIsDisabled)
{
    // Turning the company's switch off and reloading the lists stops the agreement box from being
    // enabled for new entries.
    fixture.setCompany(u"t12"_s, 0);
    window->serviceAgreementCheck->setChecked(false);
    window->FillItemList();
    EXPECT_FALSE(window->serviceAgreementEdit->isEnabled());
    // Each click on the check box toggles whether the text box can be edited.
    window->serviceAgreementCheck->click();
    EXPECT_TRUE(window->serviceAgreementEdit->isEnabled());
    window->serviceAgreementCheck->click();
    EXPECT_FALSE(window->serviceAgreementEdit->isEnabled());
}

TEST_F(MainWindowTest, TickingPlacesItemsInBandOrderAndUntickingRemovesThem)
{
    // PFP-100 has band 10, the lowest, so it goes in front of ETC-01 (30) and WLK-20 (50).
    tick(u"PFP-100"_s, true);
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"ETC-01"_s, u"WLK-20"_s}));
    tick(u"NTF-04"_s, true);
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"ETC-01"_s, u"NTF-04"_s, u"WLK-20"_s}))
        << "after the last entry of its own band";
    EXPECT_EQ(itemBands(), (QList<int>{10, 30, 30, 50}));
    // The bar's maximum follows the entry count, now 4.
    EXPECT_EQ(window->moveItemBar->maximum(), 4);
    // Unticking removes the line at once and leaves the rest in their order.
    tick(u"ETC-01"_s, false);
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"NTF-04"_s, u"WLK-20"_s}));
    EXPECT_EQ(context.listSyncBusy, 0);

    // Ticks made from code while the lists are rewritten do nothing.
    context.listSyncBusy = 255;
    tick(u"ETC-01"_s, true);
    context.listSyncBusy = 0;
    // ETC-01 stays out of the list, and setting the counter back to 0 does not bring it in.
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"NTF-04"_s, u"WLK-20"_s}));
}

TEST_F(MainWindowTest, TheScrollBarMovesTheSelectedItem)
{
    tick(u"PFP-100"_s, true);
    window->itemList->setCurrentRow(0);
    // onItemListClicked sets the bar to the clicked row, 0, and selects the same item in the
    // catalogue list.
    window->onItemListClicked();
    EXPECT_EQ(window->moveItemBar->value(), 0);
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"PFP-100"_s))
        << "the catalogue shows its line";

    // Value 1 moves the selected PFP-100 from row 0 to row 1. The bands stay with the rows, so
    // PFP-100 now has 30 and ETC-01 has 10.
    window->moveItemBar->setValue(1);
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"PFP-100"_s, u"WLK-20"_s}));
    EXPECT_EQ(itemBands(), (QList<int>{10, 30, 50})) << "each place keeps its band";
    EXPECT_EQ(window->itemList->currentRow(), 1);

    // Value 2 moves it to the last row, behind WLK-20, taking the band 50 that row holds.
    window->moveItemBar->setValue(2);
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s, u"PFP-100"_s}));
    EXPECT_EQ(window->itemList->currentRow(), 2);

    // The bar's maximum is the entry count: a value there only resets the bar.
    window->moveItemBar->setValue(3);
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s, u"PFP-100"_s}));
    // The bar is set back to the moved item's row, 2.
    EXPECT_EQ(window->moveItemBar->value(), 2);
    EXPECT_EQ(context.listSyncBusy, 0);
}

TEST_F(MainWindowTest, SavesANewVehicleAndStartsTheNextOneAfresh)
{
    context.logonUser = u"clerk"_s;
    tick(u"PFP-100"_s, true);
    tick(u"WLK-20"_s, false);
    // The stock number has lower case and a trailing space, the VIN is invalid and in lower case,
    // the model is the truck, and the MSRP has a thousands separator.
    enter(u"a100 "_s, badVin.toLower(), u"F150"_s, u"21,500.00"_s);
    // Yes answers the invalid-VIN question and lets the save go on.
    prompts.answer(Answer::Yes);
    window->save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "This VIN is Invalid\rContinue using Invalid Vin?");
    EXPECT_EQ(str(prompts.shown()[0].title), "Invalid Vin");
    const int key = column(u"SELECT pkey FROM Data WHERE stocknum = 'A100'"_s).toInt();
    // The VIN is stored upper-cased.
    EXPECT_EQ(str(column(u"SELECT vin FROM Data WHERE pkey = ?"_s, {key}).toString()), str(badVin));
    EXPECT_EQ(column(u"SELECT cartruck FROM Data WHERE pkey = ?"_s, {key}).toInt(), 1);
    // The key column keeps the company id, a dash and the trimmed stock number as typed, "1-a100";
    // stocknum holds "A100".
    EXPECT_EQ(str(column(u"SELECT [key] FROM Data WHERE pkey = ?"_s, {key}).toString()), "1-a100");
    // 21500 MSRP + 199 for ETC-01 + 495 for PFP-100 = 22194. WLK-20 was unticked, so its 45 does
    // not count.
    EXPECT_DOUBLE_EQ(column(u"SELECT total FROM Data WHERE pkey = ?"_s, {key}).toDouble(),
                     21500 + 199 + 495);
    EXPECT_EQ(column(u"SELECT items FROM Data WHERE pkey = ?"_s, {key}).toInt(), 2);
    // Lines go in catalogue order with the catalogue's bands.
    EXPECT_EQ(storedLines(key), (QStringList{u"ETC-01/30"_s, u"PFP-100/10"_s}));

    EXPECT_TRUE(inAddingState());
    EXPECT_EQ(window->modelBox->currentIndex(), -1);
    EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"WLK-20"_s})) << "defaults ticked again";
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
    // Focus is back in the stock box, ready for the next vehicle.
    EXPECT_TRUE(window->stockNumberEdit->hasFocus());
}

TEST_F(MainWindowTest, ANewVehicleWithNoItemsCostsItsMsrp)
{
    tick(u"ETC-01"_s, false);
    tick(u"WLK-20"_s, false);
    // A negative MSRP and a model typed in lower case both pass. The total is -5, the MSRP with
    // nothing added.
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
    // When set, the agreement box is ticked with only spaces in it.
    bool serviceWithoutText;
    // Replies are given in the order the window asks; each case lists exactly as many as it needs.
    std::vector<Answer> answers;
    QString text;
    QString title;
    int focus; // 0 stock, 1 VIN, 2 model, 3 MSRP, 4 service agreement, -1 none
};

class SaveRefusalTest : public MainWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusalTest, StopsAtTheFirstFailingCheck)
{
    const RefusalCase& c = GetParam();
    // There is one stored vehicle in every case, so the duplicate check can fire and a count of 1
    // shows nothing was added.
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
    // The order matches the focus codes of RefusalCase.
    const QWidget* focusTargets[] = {window->stockNumberEdit, window->vinEdit, window->modelBox,
                                     window->msrpEdit, window->serviceAgreementEdit};
    if (c.focus >= 0) {
        EXPECT_EQ(QApplication::focusWidget(), focusTargets[c.focus]);
    }
}

const QString programTitle = u"Placard"_s;

// old1 matches OLD1 regardless of case. The short VIN has 16 characters. The twenty-digit MSRP is
// too large for a sticker. The agreement case has no VIN, so nothing is asked before that check.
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

// A declined add-model dialog (result 0) stops the save with nothing stored. A second save, whose
// dialog adds the model and returns 1, stores the vehicle with that model as a truck.
TEST_F(MainWindowTest, AModelAddedDuringTheSaveIsUsedAndACancelledOneStopsIt)
{
    enter(u"N1"_s, QString(), u"Pinto"_s, u"100"_s);
    prompts.answer(Answer::Yes).answerModal([this](QWidget& w) {
        EXPECT_NE(dynamic_cast<setup::AddModelDialog*>(&w), nullptr);
        EXPECT_FALSE(window->isVisible());
        return 0;
    });
    window->save();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 0);
    // The window shows again; its focus waits in the model box.
    EXPECT_TRUE(window->isVisible());
    // The window's remembered focus is the model box, ready for a corrected model.
    EXPECT_EQ(window->focusWidget(), window->modelBox);

    prompts.answer(Answer::Yes).answerModal([this](QWidget&) {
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
    // checkModelBox swaps a case-insensitive match for the list's spelling and asks nothing.
    window->checkModelBox();
    EXPECT_EQ(str(window->modelBox->currentText()), "F150");
    EXPECT_TRUE(prompts.shown().empty());

    prompts.answer(Answer::No);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double-click on the label asks to delete the shown model; the No reply keeps it.
    QApplication::sendEvent(window->modelLabel, &doubleClick);
    EXPECT_EQ(str(prompts.shown().back().text), "Delete Model: F150");
    EXPECT_TRUE(prompts.allAnswered());
}

TEST_F(MainWindowTest, LooksUpAStoredVehicleByStockNumber)
{
    // The stored vehicle gets the truck model, an MSRP of 31250.5 and three item lines.
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5,
                                       {u"WLK-20"_s, u"PFP-100"_s, u"NTF-04"_s});
    // Spaces and lower case are dropped, so the box then shows "A100".
    window->stockNumberEdit->setText(u" a100 "_s);
    window->lookUpStockNumber();

    EXPECT_EQ(str(window->stockNumberEdit->text()), "A100");
    EXPECT_EQ(str(window->vinEdit->text()), str(goodVin));
    EXPECT_EQ(str(window->modelBox->currentText()), "F150");
    // 31250.5 shows as "31,250.50".
    EXPECT_EQ(str(window->msrpEdit->text()), "31,250.50");
    // The item list is in band order (PFP-100 at 10, NTF-04 at 30, WLK-20 at 50), while ticks read
    // in catalogue order.
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"NTF-04"_s, u"WLK-20"_s}));
    EXPECT_EQ(ticked(), (QStringList{u"NTF-04"_s, u"PFP-100"_s, u"WLK-20"_s}))
        << "the stored items, not the defaults";
    // While a vehicle is loaded, the buttons switch to &Update and &Cancel and delete is enabled.
    EXPECT_EQ(str(window->saveButton->text()), "&Update");
    EXPECT_EQ(str(window->exitButton->text()), "&Cancel");
    EXPECT_TRUE(window->deleteAction->isEnabled());
    EXPECT_TRUE(window->recordLoaded());
    // The shared record set context.vehicles sits on the loaded row.
    EXPECT_EQ(context.vehicles.value(u"pkey"_s).toInt(), key);

    // While a vehicle is loaded, leaving the boxes looks nothing up.
    fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1000);
    window->stockNumberEdit->setText(u"B200"_s);
    window->lookUpStockNumber();
    // B200's MSRP is 1000, so the unchanged text shows nothing was looked up.
    EXPECT_EQ(str(window->msrpEdit->text()), "31,250.50");
}

TEST_F(MainWindowTest, LooksUpByVinAndIgnoresUnknownOnes)
{
    // Status -1 marks an imported vehicle, as the import test below shows.
    fixture.addVehicle(u"V1"_s, u"Accord"_s, 0, 1000, {}, -1, u"5YJSA1E14HF000001"_s);
    window->vinEdit->setText(u"9ZZZZ000000000000"_s);
    window->lookUpVin();
    // An unknown VIN loads nothing and leaves the stock box empty.
    EXPECT_FALSE(window->recordLoaded());
    EXPECT_TRUE(window->stockNumberEdit->text().isEmpty());

    // A lower-case VIN still finds the stored upper-case one.
    window->vinEdit->setText(u"5yjsa1e14hf000001"_s);
    window->lookUpVin();
    EXPECT_TRUE(window->recordLoaded());
    EXPECT_EQ(str(window->stockNumberEdit->text()), "V1");
    // An imported vehicle being completed starts with the default items.
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
}

// Loading a stored vehicle and saving it unchanged writes back what was there:
// its service-agreement text, lines of items since deleted from the catalogue,
// and no items when it had none.
struct UnchangedCase {
    const char* name;
    // The stored item lines. OLD-1 is deleted from the catalogue but may still be stored on a
    // vehicle.
    QStringList items;
    QString servAgree;
    // The ticks expected after loading; only items still in the catalogue can be ticked.
    QStringList shownTicks;
};

class UnchangedUpdateTest : public MainWindowTest,
                            public ::testing::WithParamInterface<UnchangedCase> {
protected:
    // Reads eleven columns joined with "|", so a whole row compares as one string.
    QString dataRow(int key)
    {
        QSqlQuery& q = context.db.query(
            u"SELECT stocknum, [key], vin, model, cartruck, msrp, servagree, items, total, "
            "status, compid FROM Data WHERE pkey = ?"_s,
            {key});
        QStringList out;
        if (q.next()) {
            for (int i = 0; i < 11; ++i)
                out << q.value(i).toString();
        }
        q.finish();
        // Numbers as numbers: a server writes an amount out as "100.0000".
        for (int i : {4, 5, 7, 8, 9, 10})
            out[i] = QString::number(out[i].toDouble());
        return out.join(u'|');
    }

    // Returns every stored line as pn, pos, stocknum and compid, sorted so the order of rows does
    // not matter.
    QStringList detailRows(int key)
    {
        QStringList out;
        QSqlQuery& q = context.db.query(
            u"SELECT pn, pos, stocknum, compid FROM Details WHERE id = ?"_s, {key});
        while (q.next())
            out << u"%1/%2/%3/%4"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).toString(), q.value(3).toString());
        q.finish();
        out.sort();
        return out;
    }
};

TEST_P(UnchangedUpdateTest, StoresExactlyWhatWasThere)
{
    const UnchangedCase& c = GetParam();
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, c.items);
    // The agreement text is set straight in the table, so loading must read it back exactly.
    context.db.execute(u"UPDATE Data SET servagree = ? WHERE pkey = ?"_s, {c.servAgree, key});
    const QString rowBefore = dataRow(key);
    const QStringList linesBefore = detailRows(key);
    // ASSERT, because the comparisons after the save depend on the lines being there to begin
    // with.
    ASSERT_EQ(linesBefore.size(), c.items.size());

    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    EXPECT_EQ(str(window->serviceAgreementEdit->text()), str(c.servAgree));
    EXPECT_EQ(ticked(), c.shownTicks);
    // Every stored line is listed, OLD-1 included, although the catalogue no longer offers it.
    EXPECT_EQ(itemList().size(), c.items.size()) << "every stored line is listed";
    // Yes answers the replace question of the update.
    prompts.answer(Answer::Yes);
    window->save();

    ASSERT_TRUE(inAddingState()) << str(prompts.texts().join(u" / "_s));
    // The columns read here and every line must match what was stored.
    EXPECT_EQ(str(dataRow(key)), str(rowBefore));
    EXPECT_EQ(detailRows(key), linesBefore);
    // After the save, the box resets to the company's "Yes" for the next vehicle.
    EXPECT_EQ(str(window->serviceAgreementEdit->text()), "Yes")
        << "the next new vehicle starts afresh";
    EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
}

// The case names become the test names.
INSTANTIATE_TEST_SUITE_P(Vehicles, UnchangedUpdateTest,
                         ::testing::Values(UnchangedCase{"AgreementNoAndALineOfADeletedItem",
                                                         {u"PFP-100"_s, u"OLD-1"_s},
                                                         u"No"_s,
                                                         {u"PFP-100"_s}},
                                           UnchangedCase{"NoItemsNoAgreement", {}, u""_s, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ALoadedVehiclesServiceAgreementDoesNotCarryOverToTheNextEntry)
{
    // Without the company's switch nothing resets the box between vehicles.
    fixture.setCompany(u"t12"_s, 0);
    window->FillItemList();
    window->serviceAgreementCheck->setChecked(true);
    // With the switch off, the handler is called by hand after setChecked, to enable the box as a
    // click would.
    window->onServiceAgreementClicked();
    window->serviceAgreementEdit->setText(u"Extended warranty"_s);
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000);
    // The stored vehicle has an empty agreement.
    context.db.execute(u"UPDATE Data SET servagree = '' WHERE pkey = ?"_s, {key});

    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // Loading shows the stored empty text and clears the check, replacing what was typed.
    EXPECT_TRUE(window->serviceAgreementEdit->text().isEmpty());
    EXPECT_FALSE(window->serviceAgreementCheck->isChecked());
    // Cancel puts back the text and the check the user had before the load.
    window->exitButton->click();

    EXPECT_EQ(str(window->serviceAgreementEdit->text()), "Extended warranty");
    EXPECT_TRUE(window->serviceAgreementCheck->isChecked());
}

TEST_F(MainWindowTest, UpdateAsksFirstThenRewritesTheLoadedVehicle)
{
    // Status 1, which a printed sticker leaves, so the save's reset to 0 can be seen.
    const int key =
        fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s, u"NTF-04"_s}, 1);
    const int other = fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // The print window walks the shared vehicle set meanwhile.
    context.vehicles.open(u"SELECT * FROM Data WHERE pkey = ?"_s, {other}, u"Data"_s);

    // The record set now points at B200. The save must still write to the loaded pkey and leave
    // B200's row and line untouched.
    tick(u"NTF-04"_s, false);
    tick(u"ETC-01"_s, true);
    window->msrpEdit->setText(u"29,000.00"_s);
    prompts.answer(Answer::Yes);
    window->save();

    // The first question is the replace question, titled with the stock number.
    EXPECT_EQ(str(prompts.shown().at(0).title), "Found Stock Number: A100");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(), 29000);
    // Saving puts the status back to 0, so the vehicle waits to be printed again.
    EXPECT_EQ(column(u"SELECT status FROM Data WHERE pkey = ?"_s, {key}).toInt(), 0);
    // ETC-01 and PFP-100 are stored in catalogue order with bands 30 and 10; NTF-04 is gone.
    EXPECT_EQ(storedLines(key), (QStringList{u"ETC-01/30"_s, u"PFP-100/10"_s}));
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {other}).toDouble(), 1000);
    EXPECT_EQ(storedLines(other), QStringList{u"PFP-100/10"_s});
    EXPECT_TRUE(inAddingState());
}

// A new entry with a stored stock number, answered Yes, rewrites that same row: still one vehicle
// with the same pkey, now with the car model and the two default items' lines.
TEST_F(MainWindowTest, AConfirmedReplaceOfANewEntryRewritesTheStoredVehicle)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    enter(u"A100"_s, QString(), u"Civic"_s, u"100"_s);
    prompts.answer(Answer::Yes);
    window->save();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE pkey = ?"_s, {key}).toString()), "Civic");
    EXPECT_EQ(storedLines(key), (QStringList{u"ETC-01/30"_s, u"WLK-20/50"_s}));
}

TEST_F(MainWindowTest, AnImportedVehicleSavesWithoutTheReplaceQuestion)
{
    // The last argument, -1, stores the vehicle as imported.
    const int key = fixture.addVehicle(u"IMP1"_s, u"Civic"_s, 0, 1000, {}, -1);
    window->stockNumberEdit->setText(u"IMP1"_s);
    window->lookUpStockNumber();
    // No question is scripted and none may be shown. The imported vehicle's status becomes 0.
    window->save();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(column(u"SELECT status FROM Data WHERE pkey = ?"_s, {key}).toInt(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
}

// A loaded vehicle renamed onto a stock number another vehicle holds, whatever
// that one's status, is refused before the replace question: two vehicles
// must never share a stock number.
class RenameOntoTakenStockTest : public MainWindowTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(RenameOntoTakenStockTest, IsRefusedAndWritesNothing)
{
    const int loaded = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    // The other vehicle's status comes from the parameter: 0, 1 or -1.
    const int other = fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 20000, {}, GetParam());
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // The stock number is renamed in lower case; the refusal names it upper-cased as B200.
    window->stockNumberEdit->setText(u"b200"_s);

    prompts.answer(Answer::Ok);
    window->save();

    // Exactly one message is shown: the refusal comes before any replace question.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text),
              "Stock Number B200 belongs to another vehicle. Nothing was saved; choose another "
              "stock number, or open that vehicle to change it.");
    // Focus returns to the stock box so another number can be typed.
    EXPECT_EQ(QApplication::focusWidget(), window->stockNumberEdit);
    EXPECT_TRUE(window->recordLoaded()) << "the entry stays on screen";
    EXPECT_EQ(str(column(u"SELECT stocknum FROM Data WHERE pkey = ?"_s, {loaded}).toString()),
              "A100");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = 'B200'"_s), 1);
    EXPECT_EQ(column(u"SELECT pkey FROM Data WHERE stocknum = 'B200'"_s).toInt(), other);

    // Renamed onto a free stock number, it saves.
    window->stockNumberEdit->setText(u"C300"_s);
    // On a free stock number, the same loaded row is renamed and the count stays at 2.
    window->save();
    EXPECT_EQ(str(column(u"SELECT stocknum FROM Data WHERE pkey = ?"_s, {loaded}).toString()),
              "C300");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(OtherVehicleStatus, RenameOntoTakenStockTest, ::testing::Values(0, 1, -1));

TEST_F(MainWindowTest, ANewEntryOfAnImportedStockNumberCompletesThatVehicle)
{
    // Typed and saved without leaving the box, so no look-up loaded it.
    const int key = fixture.addVehicle(u"IMP1"_s, u"Civic"_s, 0, 1000, {}, -1);
    // Entered in lower case with a new model and MSRP; no look-up runs, because focus never leaves
    // the box.
    enter(u"imp1"_s, QString(), u"F150"_s, u"2,000.00"_s);
    window->save();
    // No question is asked, since the stored vehicle is imported. It takes the new model and
    // status 0.
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    EXPECT_EQ(column(u"SELECT status FROM Data WHERE pkey = ?"_s, {key}).toInt(), 0);
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE pkey = ?"_s, {key}).toString()), "F150");
}

TEST_F(MainWindowTest, ASaveThatFailsShowsWhyAndKeepsEverything)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s}, 1);
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // Another workstation deletes the vehicle meanwhile.
    context.db.execute(u"DELETE FROM Data WHERE pkey = ?"_s, {key});
    // One Ok for the error message.
    prompts.answer(Answer::Ok);
    window->save();
    // The shown message is general; the log line names the missing vehicle's stock number.
    EXPECT_EQ(str(prompts.shown().back().text), "Error Saving File");
    EXPECT_TRUE(fixture.home.errorLogLines().join(u'\n').contains(
        u"Error Finding ID, Stock Number :A100"_s));
    // Nothing is cleared: the button still reads &Update and the MSRP is the loaded one.
    EXPECT_EQ(str(window->saveButton->text()), "&Update");
    EXPECT_EQ(str(window->msrpEdit->text()), "30,000.00");

    // A database error: message with its reason, log line naming the button.
    context.db.execute(u"DROP TABLE Details"_s);
    // Z9 is a stock number not stored, and the button is set to read &Add, as for a new entry.
    window->stockNumberEdit->setText(u"Z9"_s);
    window->saveButton->setText(u"&Add"_s);
    prompts.answer(Answer::Ok);
    window->save();
    // The message starts with "Error Saving: " and goes on with the database's reason.
    EXPECT_TRUE(prompts.shown().back().text.startsWith(u"Error Saving: "_s));
    EXPECT_TRUE(fixture.home.errorLogLines().last().startsWith(u"Msg: Error in &Add"_s));
    // No Z9 row remains, so the failed save leaves no half-written vehicle.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = 'Z9'"_s), 0);
}

TEST_F(MainWindowTest, ASaveOverAnotherWorkstationsSaveIsRefusedAndKeepsTheEntry)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();

    // Another workstation opens the same vehicle and saves it first.
    core::Database otherWorkstation;
    // A second connection on the same database, as another workstation has.
    fixture.home.openDatabase(otherWorkstation);
    {
        // The transaction groups both updates so they are committed together.
        core::Transaction save(otherWorkstation);
        otherWorkstation.execute(
            u"UPDATE Data SET msrp = 31000, items = 1, lupdate = 'their save' WHERE pkey = ?"_s,
            {key});
        // Their save replaces the PFP-100 line with NTF-04 at band 30 and sets items to 1.
        otherWorkstation.execute(u"UPDATE Details SET pn = 'NTF-04', pos = 30 WHERE id = ?"_s,
                                 {key});
        save.commit();
    }

    tick(u"ETC-01"_s, true);
    window->msrpEdit->setText(u"29,000.00"_s);
    const QString conflict =
        u"This vehicle was changed at another workstation after you opened it. Nothing was saved; "
        "your changes are still on the screen. Open the vehicle again to see the other changes."_s;
    // Two attempts show that a refused save can be tried again and is refused the same way. Each
    // attempt answers Yes to the replace question and Ok to the conflict message.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // SCOPED_TRACE tags any failure with the attempt number.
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
        // This window's ticks stay in catalogue order, ETC-01 then PFP-100; the item list stays in
        // band order, PFP-100 (10) then ETC-01 (30).
        EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"PFP-100"_s}));
        EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"ETC-01"_s}));
        // The other save's MSRP, lupdate and line stay as they were committed.
        EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(),
                         31000);
        EXPECT_EQ(str(column(u"SELECT lupdate FROM Data WHERE pkey = ?"_s, {key}).toString()),
                  "their save");
        EXPECT_EQ(storedLines(key), QStringList{u"NTF-04/30"_s});
    }

    // Opened again, the vehicle shows the other save and saves over it.
    window->exitButton->click();
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    EXPECT_EQ(str(window->msrpEdit->text()), "31,000.00");
    window->msrpEdit->setText(u"29,000.00"_s);
    prompts.answer(Answer::Yes);
    // Yes to the replace question. With a current reading the save goes through and the entry
    // resets.
    window->save();
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(), 29000);
    EXPECT_TRUE(inAddingState());
}

// What another workstation changes in a vehicle this window has on screen,
// and whether this window opens the print window before it saves.
struct OtherSaveCase {
    const char* name;
    // true: the other workstation only swaps item lines; false: it changes the MSRP.
    bool onlyItemLines;
    // true: this window opens its print window and reads the vehicle there before saving.
    bool printWindowBetween;
};

// This window and another workstation, with its own connection and windows.
class TwoWorkstationsTest : public MainWindowTest {
protected:
    // Its own AppContext gives the other workstation its own connection and record sets.
    struct Workstation {
        core::AppContext context;
        std::unique_ptr<vehicles::MainWindow> window;
    };

    void openElsewhere(Workstation& other)
    {
        // Same database, company and user as this window; the printers are shared.
        fixture.home.openDatabase(other.context.db);
        other.context.CompID = context.CompID;
        other.context.logonUser = context.logonUser;
        other.window = std::make_unique<vehicles::MainWindow>(other.context, printers);
        setup::fillModelList(other.context, *other.window->modelBox, QString());
    }

    // Works like tick, but for any window, and sets every matching line.
    static void tickIn(vehicles::MainWindow& w, const QString& pn, bool on)
    {
        for (int i = 0; i < w.catalogueList->count(); ++i) {
            if (w.catalogueList->item(i)->text().startsWith(pn + u' '))
                w.catalogueList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }

    // Searches by stock number in the print window, which finds the vehicle without printing it.
    static void findInPrintWindow(printing::PrintBatchWindow& print, const QString& stock)
    {
        print.stockNumberButton->setChecked(true);
        print.onSearchByChosen();
        print.searchEdit->setText(stock);
        print.searchOrPrint();
    }

    // Finds the vehicle in this window's print window and leaves it without printing.
    void searchInThePrintWindow(const QString& stock)
    {
        // The handler returns 0 as the print window's result once the search has run.
        prompts.answerModal([stock](QWidget& w) {
            findInPrintWindow(dynamic_cast<printing::PrintBatchWindow&>(w), stock);
            return 0;
        });
        window->printAction->trigger();
    }
};

class OtherWorkstationSaveTest : public TwoWorkstationsTest,
                                 public ::testing::WithParamInterface<OtherSaveCase> {};

// PFP-200 is added after the window was built, so FillItemList rebuilds the lists before it can be
// ticked. This window then stores the vehicle and reads it before the other workstation opens and
// saves it.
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

    window->stockNumberEdit->setText(u"R24018"_s);
    // This window reads the vehicle now, before the other workstation saves.
    window->lookUpStockNumber();
    ASSERT_TRUE(window->recordLoaded());

    Workstation other;
    openElsewhere(other);
    other.window->stockNumberEdit->setText(u"R24018"_s);
    other.window->lookUpStockNumber();
    // One case swaps PFP-100 for PFP-200, with the same price and band, so only the lines differ.
    // The other case changes only the MSRP.
    if (GetParam().onlyItemLines) {
        tickIn(*other.window, u"PFP-100"_s, false);
        tickIn(*other.window, u"PFP-200"_s, true);
    } else {
        other.window->msrpEdit->setText(u"31,500.00"_s);
    }
    // The prompter is shared, so this Yes answers the other window's replace question.
    prompts.answer(Answer::Yes);
    other.window->save();
    // Their row is msrp, total, servagree and items, kept as a string to compare after this
    // window's save.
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
    ASSERT_TRUE(theirLines.contains(GetParam().onlyItemLines ? u"PFP-200/10"_s : u"PFP-100/10"_s));

    // Reading the vehicle in the print window in between must not count as a fresh reading for
    // this window.
    if (GetParam().printWindowBetween)
        searchInThePrintWindow(u"R24018"_s);
    // This window changes only the service agreement, which the other save did not touch.
    window->serviceAgreementCheck->setChecked(true);
    window->serviceAgreementEdit->setText(u"3 years / 36,000 miles"_s);
    // Yes to the replace question, then Ok to the conflict message.
    prompts.answer(Answer::Yes).answer(Answer::Ok);
    window->save();

    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.startsWith(
        u"This vehicle was changed at another workstation after you opened it."_s))
        << str(prompts.shown().back().text);
    // Their row and lines are unchanged, and this window keeps its entry on screen.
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
    // A stored printer setting lets the print window print.
    core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
    const int key = fixture.addVehicle(u"R24018"_s, u"Civic"_s, 0, 30000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"R24018"_s);
    window->lookUpStockNumber();
    ASSERT_TRUE(window->recordLoaded());

    Workstation other;
    openElsewhere(other);
    // The other workstation needs the layout, label stock and company to print a sticker.
    other.context.layout = context.layout;
    other.context.labelStock = context.labelStock;
    other.context.company.open(u"SELECT * FROM Companies WHERE pkey = ?"_s, {context.CompID},
                               u"Companies"_s);
    printing::PrintBatchWindow print(other.context, printers);
    findInPrintWindow(print, u"R24018"_s);
    // Yes answers the print window's question; the sticker is printed and status becomes 1.
    prompts.answer(Answer::Yes);
    print.searchOrPrint();
    const QString status = u"SELECT status FROM Data WHERE pkey = ?"_s;
    ASSERT_EQ(column(status, {key}).toInt(), 1);

    // This window then reads the vehicle in its own print window, which must not make its earlier
    // reading current.
    searchInThePrintWindow(u"R24018"_s);
    window->msrpEdit->setText(u"29,000.00"_s);
    prompts.answer(Answer::Yes).answer(Answer::Ok);
    window->save();

    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.startsWith(
        u"This vehicle was changed at another workstation after you opened it."_s))
        << str(prompts.shown().back().text);
    EXPECT_EQ(column(status, {key}).toInt(), 1) << "not offered for printing again";
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(), 30000);
}

TEST_F(MainWindowTest, DeletesTheVehicleWithItsLinesAfterAsking)
{
    // One vehicle with the good VIN and one PFP-100 line.
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();

    // No first; that answer must change nothing.
    prompts.answer(Answer::No);
    window->deleteShownVehicle();
    // The title is the stock number, a space and the VIN.
    EXPECT_EQ(str(prompts.shown().back().title), "Delete Record: A100 " + str(goodVin));
    EXPECT_EQ(str(prompts.shown().back().text),
              "Are you sure you want to delete this record?\rStock Number: A100\rVIN: " +
                  str(goodVin) + "\rDelete it?");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    // The vehicle stays loaded after No.
    EXPECT_TRUE(window->recordLoaded());

    prompts.answer(Answer::Yes);
    window->deleteShownVehicle();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 0);
    // Its lines go with the row.
    EXPECT_TRUE(storedLines(key).isEmpty());
    EXPECT_TRUE(inAddingState());
    // The window resets to a new entry with the default items.
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
}

TEST_F(MainWindowTest, DeleteRemovesTheLoadedVehicleWhateverTheStockBoxSays)
{
    // The loaded vehicle has a VIN of its own, different from goodVin.
    const int loaded = fixture.addVehicle(u"N3001"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s}, 0,
                                          u"5YJSA1E14HF000001"_s);
    const int typed = fixture.addVehicle(u"N1001"_s, u"Civic"_s, 0, 20000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"N3001"_s);
    window->lookUpStockNumber();
    // The boxes now name another stored vehicle and the good VIN.
    window->stockNumberEdit->setText(u"N1001"_s);
    window->vinEdit->setText(goodVin);

    prompts.answer(Answer::Yes);
    window->deleteShownVehicle();

    EXPECT_EQ(str(prompts.shown().back().text),
              "Are you sure you want to delete this record?\rStock Number: N3001\r"
              "VIN: 5YJSA1E14HF000001\rDelete it?");
    // Both title and text quote the loaded vehicle.
    EXPECT_EQ(str(prompts.shown().back().title), "Delete Record: N3001 5YJSA1E14HF000001");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey = ?"_s, {loaded}), 0);
    EXPECT_TRUE(storedLines(loaded).isEmpty());
    // N1001 keeps its row and its PFP-100 line at band 10.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey = ?"_s, {typed}), 1);
    EXPECT_EQ(storedLines(typed), QStringList{u"PFP-100/10"_s});
    EXPECT_TRUE(inAddingState());
}

TEST_F(MainWindowTest, ADeleteThatFindsNothingSaysSoAndStillResets)
{
    // No items and no VIN.
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {}, 0, QString());
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // Another workstation deletes it meanwhile.
    context.db.execute(u"DELETE FROM Data WHERE pkey = ?"_s, {key});
    // Yes to the delete question, then Ok to the error.
    prompts.answer(Answer::Yes).answer(Answer::Ok);
    window->deleteShownVehicle();
    // Without a VIN, the question leaves out the VIN line.
    EXPECT_EQ(str(prompts.texts().first()),
              "Are you sure you want to delete this record?\rStock Number: A100\rDelete it?")
        << "a vehicle without a VIN";
    EXPECT_EQ(str(prompts.shown().back().text), "Error Deleting Record, Stock Number: A100");
    // The entry resets even though nothing was deleted.
    EXPECT_TRUE(inAddingState());
}

// The widths of data/schema.sql, read from the schema the program installs.
int columnWidth(const QString& table, const QString& column)
{
    // Returns -1 when the resource is missing, or when the table or the column is not found.
    QFile file(u":/data/schema.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString schema = QString::fromUtf8(file.readAll());
    // Lazily takes the body between "CREATE TABLE name (" and the first ");" after it, across
    // lines.
    const QRegularExpression tableText(u"CREATE TABLE %1 \\((.*?)\\);"_s.arg(table),
                                       QRegularExpression::DotMatchesEverythingOption);
    // A column line has the form "name {TEXT:n}", with n captured; for example, "  pn {TEXT:20}"
    // would give 20.
    const QRegularExpression columnText(u"\\n\\s*%1 \\{TEXT:(\\d+)\\}"_s.arg(column));
    const QRegularExpressionMatch width = columnText.match(tableText.match(schema).captured(1));
    return width.hasMatch() ? width.captured(1).toInt() : -1;
}

TEST_F(MainWindowTest, EachBoxHoldsNoMoreThanItsColumnStores)
{
    // Two boxes each serve two columns, so both tables must agree with the box.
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
        ASSERT_GT(width, 0) << str(table) << "." << str(column) << " not found in the schema";
        EXPECT_EQ(box->maxLength(), width)
            << str(box->objectName()) << " for " << str(table) << "." << str(column);
    }
}

TEST_F(MainWindowTest, StockNumbersAlikeInWhatTheColumnKeepsAreOneVehicle)
{
    // Fifty S characters form the shared beginning; the two numbers differ only in the 51st.
    const QString stem(50, u'S');
    enter(stem + u"1"_s, QString(), u"Civic"_s, u"100"_s);
    window->save();
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);

    enter(stem + u"2"_s, QString(), u"Civic"_s, u"200"_s);
    // No declines the replace question and keeps one row.
    prompts.answer(Answer::No);
    window->save();
    EXPECT_EQ(str(prompts.texts().join(u" / "_s)),
              "This stock number is already in the database.\rDo you want to replace it / "
              "update it?");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
}

// Answers every message No (or as told) and lets the event loop run while it is
// open, as a real message box does; counts how many are open at once.
class EventLoopPrompter final : public ui::Prompter {
public:
    // Installs itself as the global prompter and keeps the previous one, which the destructor puts
    // back. It must therefore not outlive the test's scope.
    explicit EventLoopPrompter(std::function<void()> whileFirstOpen,
                               ui::Answer yesNo = ui::Answer::No)
        : m_whileFirstOpen(std::move(whileFirstOpen))
        , m_yesNo(yesNo)
        , m_previous(&ui::prompter())
    {
        ui::setPrompter(this);
    }
    ~EventLoopPrompter() override { ui::setPrompter(m_previous); }

    // Records the text, counts open messages, and runs the callback during the first message only.
    // It then processes events five times, as a message box's loop would.
    ui::Answer message(const QString& text, const QString&, ui::Buttons buttons,
                       ui::Answer) override
    {
        texts << text;
        // A click handled inside processEvents that asks again raises m_open to 2 before the outer
        // message returns; mostOpen keeps the highest count seen.
        mostOpen = std::max(mostOpen, ++m_open);
        if (texts.size() == 1 && m_whileFirstOpen)
            m_whileFirstOpen();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        --m_open;
        // YesNo questions get the configured answer, No by default; every other message gets Ok.
        return buttons == ui::Buttons::YesNo ? m_yesNo : ui::Answer::Ok;
    }
    // No text input and no file chosen, and every modal window returns 0.
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QWidget&) override { return 0; }

    QStringList texts;
    int mostOpen = 0;

private:
    std::function<void()> m_whileFirstOpen;
    ui::Answer m_yesNo;
    // The prompter that was installed before, restored on destruction.
    ui::Prompter* m_previous;
    // The number of messages open at this moment, nested ones included.
    int m_open = 0;
};

// A model not in the list, then a quick click on Add: the focus moves to the
// button, and the click comes before the model box's check has run, or while
// its question is open.
class QuickClickTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickClickTest, AsksOneQuestionAtATime)
{
    // false clicks before the model box's check; true clicks inside the question.
    const bool clickWhileAsking = GetParam();
    enter(u"N1"_s, QString(), u"Pinto"_s, u"100"_s);
    window->modelBox->setFocus();
    ASSERT_TRUE(window->modelBox->hasFocus());
    // The click runs only during the first question, like a click landing on a real open message
    // box.
    EventLoopPrompter questions([&] {
        if (clickWhileAsking)
            window->saveButton->click();
    });

    // The mouse-reason focus change takes focus off the model box, which starts its check of the
    // unlisted model.
    window->saveButton->setFocus(Qt::MouseFocusReason);
    if (!clickWhileAsking)
        window->saveButton->click();
    // Ten rounds let the deferred check and the queued click run.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();

    // Never two questions open at once, and only the model question asked; its No leaves nothing
    // stored.
    EXPECT_EQ(questions.mostOpen, 1);
    EXPECT_EQ(str(questions.texts.join(u" / "_s)),
              "Pinto model is not in the database.\rWould you like to add it?");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 0);
    EXPECT_EQ(window->focusWidget(), window->modelBox);
}

TEST_F(MainWindowTest, AClickRightAfterTypingAStoredStockNumberShowsThatVehicleFirst)
{
    fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5);
    // The stock number is typed in lower case over a stored one, with a different model and MSRP.
    enter(u"a100"_s, QString(), u"Civic"_s, u"100"_s);
    window->stockNumberEdit->setFocus();
    ASSERT_TRUE(window->stockNumberEdit->hasFocus());

    window->saveButton->setFocus(Qt::MouseFocusReason);
    window->saveButton->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(prompts.shown().empty()) << "nothing asked, nothing saved";
    EXPECT_TRUE(window->recordLoaded());
    // The loaded vehicle's 31250.5 is shown, proving it was loaded rather than overwritten.
    EXPECT_EQ(str(window->msrpEdit->text()), "31,250.50");
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE stocknum = 'A100'"_s).toString()), "F150");
}

INSTANTIATE_TEST_SUITE_P(Orders, QuickClickTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             // Names each instance after when the click arrives.
                             return std::string(info.param ? "ClickWhileAsking"
                                                           : "ClickBeforeTheCheck");
                         });

// Another workstation saves a vehicle of the same stock number while a question
// of the save is open: the database refuses the second, and the user is told
// why in words, with the entry kept.
TEST_F(MainWindowTest, AStockNumberTakenElsewhereDuringTheSaveIsRefusedInWords)
{
    core::Database otherWorkstation;
    fixture.home.openDatabase(otherWorkstation);
    // An invalid VIN makes a question open, and while it is open the other connection takes the
    // stock number.
    enter(u"n5"_s, badVin, u"Civic"_s, u"100"_s);
    // Yes continues with the invalid VIN, so the save reaches the database after their insert.
    EventLoopPrompter questions(
        [&] {
            // Stored upper-cased with status 0, as a finished vehicle from elsewhere.
            otherWorkstation.execute(u"INSERT INTO Data (compid, stocknum, model, msrp, status) "
                                     "VALUES (?, 'N5', 'Theirs', 1, 0)"_s,
                                     {context.CompID});
        },
        Answer::Yes);
    window->save();

    // The VIN question, then the refusal in plain words rather than a raw database error.
    EXPECT_EQ(str(questions.texts.join(u" / "_s)),
              "This VIN is Invalid\rContinue using Invalid Vin? / Stock Number N5 belongs to "
              "another vehicle. Nothing was saved; choose another stock number, or open that "
              "vehicle to change it.");
    // Their row is the only N5 and keeps its model.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = 'N5'"_s), 1);
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE stocknum = 'N5'"_s).toString()), "Theirs");
    // The entry stays as typed, in lower case.
    EXPECT_EQ(str(window->stockNumberEdit->text()), "n5") << "the entry stays on screen";
    EXPECT_EQ(str(window->msrpEdit->text()), "100");
    // The log keeps the stock number as typed, "n5".
    EXPECT_TRUE(fixture.home.errorLogLines().join(u'\n').contains(
        u"Stock number taken by another vehicle, not saved, Stock Number: n5"_s));
}

TEST_F(MainWindowTest, QuickSearchFindsTheLineByItsLeadingCharacters)
{
    // Sets the part number box and runs the search, as each keystroke would.
    const auto type = [this](const QString& text) {
        window->partNumberEdit->setText(text);
        window->findTypedPartNumber();
    };
    // "p" selects the first line starting with it regardless of case, PFP-100's.
    type(u"p"_s);
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"PFP-100"_s));
    type(u"n"_s);
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"NTF-04"_s));
    // Beyond 11 characters the description counts too.
    type(u"etc-01     et"_s);
    // The 11-character padded part number followed by "et" selects ETC-01's line.
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"ETC-01"_s));
    // "x" matches no description, so no line stays selected.
    type(u"etc-01     x"_s);
    EXPECT_TRUE(window->catalogueList->selectedItems().isEmpty());
    EXPECT_EQ(context.listSyncBusy, 0);

    // No line selected: leaving the box offers to add the part number.
    prompts.answer(Answer::No);
    // Called as leaving the box would call it; with no line selected, it asks to add the part
    // number.
    window->offerMissingPartNumber();
    EXPECT_EQ(str(prompts.shown().back().text),
              "Item Part Number does not exits.\rWould you like to add?");
    EXPECT_EQ(str(prompts.shown().back().title), "Part Number not Found");
}

TEST_F(MainWindowTest, AMissingPartNumberOpensTheCatalogueWithIt)
{
    // A part number not in the catalogue, typed in lower case.
    window->partNumberEdit->setText(u"new-9"_s);
    window->findTypedPartNumber();
    prompts.answer(Answer::Yes).answerModal([this](QWidget& w) {
        auto* items = dynamic_cast<catalogue::CatalogueWindow*>(&w);
        EXPECT_NE(items, nullptr);
        if (items) {
            // The catalogue window opens with the part number upper-cased.
            EXPECT_EQ(str(items->partNumberEdit->text()), "NEW-9");
        }
        EXPECT_FALSE(window->isVisible());
        // The item is added while the catalogue window is open.
        fixture.addItem(u"NEW-9"_s, u"New item"_s, 5, 30);
        return 0;
    });
    window->offerMissingPartNumber();
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_TRUE(window->isVisible());
    // After the window closes, the main catalogue list is rebuilt and shows NEW-9.
    EXPECT_GE(lineOf(u"NEW-9"_s), 0) << "the catalogue list is rebuilt";
}

TEST_F(MainWindowTest, MenusOpenTheirWindowsWhileTheMainWindowHides)
{
    // The handler receives the print window and checks that the main window is hidden meanwhile.
    prompts.answerModal([this](QWidget& w) {
        EXPECT_NE(dynamic_cast<printing::PrintBatchWindow*>(&w), nullptr);
        EXPECT_FALSE(window->isVisible());
        return 0;
    });
    // The main window shows again after the print window returns.
    window->printAction->trigger();
    EXPECT_TRUE(window->isVisible());

    prompts.answerModal([this](QWidget& w) {
        EXPECT_NE(dynamic_cast<catalogue::CatalogueWindow*>(&w), nullptr);
        // AAA-1 sorts ahead of every listed part number, so a rebuilt list puts it at row 0.
        fixture.addItem(u"AAA-1"_s, u"First"_s, 5, 10);
        return 0;
    });
    window->addItemsAction->trigger();
    EXPECT_EQ(lineOf(u"AAA-1"_s), 0);

    // The program directory is a folder of its own here; the build puts the
    // guide beside the executable, and Help finds it there.
    prompts.answer(Answer::Ok);
    // Help shows one message naming where the guide was found.
    window->helpAction->trigger();
    EXPECT_EQ(str(prompts.shown().back().text),
              "User Guide Located In Placard Directory\r" +
                  str(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                               u"/user-guide.md"_s)));
    // Every scripted reply and modal handler was used.
    EXPECT_TRUE(prompts.allAnswered());
}

// Only one of the two temporary folders holds the guide, so the search order matters only when
// neither does.
TEST(UserGuideTest, TheFirstFolderHoldingTheGuideIsNamedElseEveryFolderLookedIn)
{
    QTemporaryDir withGuide;
    QTemporaryDir without;
    // Both folders must exist before the search is tried.
    ASSERT_TRUE(withGuide.isValid() && without.isValid());
    QFile guide(withGuide.filePath(u"user-guide.md"_s));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    const QString found = QDir::toNativeSeparators(guide.fileName());

    // The folder order changes nothing when only one folder holds the file.
    EXPECT_EQ(str(vehicles::findUserGuide({without.path(), withGuide.path()})), str(found));
    EXPECT_EQ(str(vehicles::findUserGuide({withGuide.path(), without.path()})), str(found));
    // With no guide found, the message lists each folder searched.
    EXPECT_TRUE(vehicles::findUserGuide({without.path()}).isEmpty());
    EXPECT_EQ(str(vehicles::userGuideMessage({without.path(), withGuide.path()})),
              "User Guide Located In Placard Directory\r" + str(found));
    EXPECT_EQ(str(vehicles::userGuideMessage({without.path()})),
              "User Guide Not Found. Looked In:\r" + str(QDir::toNativeSeparators(without.path())));

    // The program directory comes first, the executable's folder after it.
    const QStringList folders = vehicles::userGuideFolders();
    // ASSERT, since first() and last() need at least one folder.
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(str(folders.first()), str(core::programDirectory()));
    EXPECT_EQ(str(folders.last()), str(QCoreApplication::applicationDirPath()));
}

TEST_F(MainWindowTest, ASavedCompanyRenamesTheWindowAndRefillsTheModels)
{
    // The new model is inserted directly, so it shows only if the box is refilled after the setup
    // window's save.
    context.db.execute(u"INSERT INTO Models (compid, model, cartruck) VALUES (1, 'Ranger', 1)"_s);
    // The company's own layout, so the setup window opens without questions.
    context.db.execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, "
                       "alignment, font, fontsize, bold, underline, border, borderwidth, caps) "
                       "SELECT 1, LabelID, seq, type, xl, xr, yb, yt, alignment, font, fontsize, "
                       "bold, underline, border, borderwidth, caps FROM DefPrintInfo WHERE "
                       "LabelID = 1"_s);
    prompts.answerModal([](QWidget& w) {
        auto* setupWindow = dynamic_cast<setup::CompanySetupWindow*>(&w);
        EXPECT_NE(setupWindow, nullptr);
        if (setupWindow) {
            // The signal makes the setup window report a save without filling in any field.
            Q_EMIT setupWindow->companySaved();
        }
        return 0;
    });
    window->setupAction->trigger();
    // The refilled model box now offers the new model.
    EXPECT_EQ(str(window->windowTitle()), "Placard, Riverside Motors");
    EXPECT_GE(window->modelBox->findText(u"Ranger"_s), 0);
}

// With no vehicle loaded, the menu entry and the button each request the exit once, without a
// question.
TEST_F(MainWindowTest, ExitEndsTheProgramFromTheMenuAndTheButton)
{
    int requests = 0;
    QObject::connect(window.get(), &vehicles::MainWindow::exitRequested,
                     [&requests] { ++requests; });
    window->exitAction->trigger();
    window->exitButton->click();
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(prompts.shown().empty());
}

// With a vehicle loaded, the exit button cancels the entry; only the second click, back in the
// new-entry state, requests the exit.
TEST_F(MainWindowTest, CancelDropsTheLoadedVehicleInsteadOfEndingTheProgram)
{
    fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5, {u"WLK-20"_s});
    int requests = 0;
    QObject::connect(window.get(), &vehicles::MainWindow::exitRequested,
                     [&requests] { ++requests; });
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    ASSERT_EQ(str(window->exitButton->text()), "&Cancel");
    // The changed MSRP must not be saved by Cancel.
    window->msrpEdit->setText(u"99"_s);

    window->exitButton->click();

    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(window->recordLoaded());
    EXPECT_TRUE(window->stockNumberEdit->text().isEmpty());
    EXPECT_EQ(str(window->saveButton->text()), "&Add");
    EXPECT_EQ(str(window->exitButton->text()), "E&xit");
    QSqlQuery& q = context.db.query(u"SELECT msrp FROM Data WHERE stocknum = 'A100'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 31250.5) << "nothing saved";
    q.finish();
    // Now reading E&xit, the button requests the exit.
    window->exitButton->click();
    EXPECT_EQ(requests, 1);
}

TEST_F(MainWindowTest, AnImportedVehicleCompletedHereWaitsForItsSticker)
{
    QFile file(fixture.home.file(u"export.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A header line and one vehicle, tab-separated, with CRLF endings and a dollar-formatted MSRP.
    file.write("Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n"
               "I200\t2024\tCivic\tSedan\t1HGCM82633A004352\t$24,100.00\r\n");
    file.close();
    importing::ImportFeedback quiet;
    // The import adds one vehicle.
    ASSERT_EQ(
        importing::importExportFile(context.db, context.CompID, 2, file.fileName(), quiet).added,
        1);
    const QString status = u"SELECT status FROM Data WHERE stocknum = 'I200'"_s;
    // Imported vehicles are stored with status -1.
    EXPECT_EQ(column(status).toInt(), -1);
    // Counts the vehicles a not-printed search finds; the search also positions context.vehicles.
    const auto waiting = [this] {
        printing::openVehicleSearch(context, printing::SearchMode::NotPrinted, {});
        return context.vehicles.recordCount();
    };
    // Status -1 keeps the imported vehicle out of the not-printed search.
    EXPECT_EQ(waiting(), 0) << "an imported vehicle is not offered before it is completed";

    window->stockNumberEdit->setText(u"I200"_s);
    window->lookUpStockNumber();
    // An imported vehicle loads like a stored one, with &Update on the button and its model shown.
    ASSERT_EQ(str(window->saveButton->text()), "&Update");
    EXPECT_EQ(str(window->modelBox->currentText()), "Civic");
    tick(u"PFP-100"_s, true);
    window->save();

    // Completing it sets status 0, and the not-printed search now finds it.
    EXPECT_EQ(column(status).toInt(), 0);
    EXPECT_EQ(waiting(), 1);
    // The search's record set sits on that vehicle, the only row in the table.
    EXPECT_EQ(str(context.vehicles.value(u"stocknum"_s).toString()), "I200");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
}

TEST(AboutBoxTest, ShowsTheVersionAndClosesByItself)
{
    vehicles::AboutBox about;
    EXPECT_TRUE(about.versionLabel->text().startsWith(u"Version "_s));
    // The version text must have exactly two dots.
    EXPECT_EQ(about.versionLabel->text().count(u'.'), 2);
    EXPECT_EQ(str(about.platformLabel->text()), "Platform 98,NT,2000,XP");
    // 60000 ms is one minute, and the timer is already running before show.
    EXPECT_EQ(about.closeTimer->interval(), 60000);
    EXPECT_TRUE(about.closeTimer->isActive());
    bool closed = false;
    QObject::connect(&about, &QDialog::finished, [&closed] { closed = true; });
    about.show();
    // Fire the timer now rather than wait the minute.
    about.closeTimer->start(0);
    // Processes events in rounds capped at 10 ms until finished fires or 1000 rounds pass.
    for (int i = 0; i < 1000 && !closed; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(closed);
}

} // namespace
