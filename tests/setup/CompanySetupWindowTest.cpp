/*
 * Tests the company setup dialog through the SetupWindowTest fixture. Each test calls open() to
 * build the window on the fixture's company, then drives its combo boxes and slots directly. It
 * then checks the fields, the working layout, the per-element marks, the prompts shown, and what
 * reached the database or settings. Answers are queued on the scripted prompter before the action
 * that raises the messages, so each path needs as many answers as it asks questions. Two
 * parameterised suites cover choosing the printer from the saved setting and the two ways of
 * refusing a new label stock.
 */
#include "setup/CompanySetupWindow.h"

#include "SetupWindowTest.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "printing/LoadLabels.h"
#include "setup/ElementEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;

using CompanySetupWindowTest = setup_testing::SetupWindowTest;
using Field = setup::CompanySetupWindow::Field;
using setup_testing::stock2Text;

// Baseline for company 1. "Add New" always heads the company box, so the current company sits at
// index 1. The X and Y offsets come from the workstation settings rather than the company row.
TEST_F(CompanySetupWindowTest, OpensOnTheCurrentCompany)
{
    open();
    EXPECT_EQ(str(form->windowTitle()), "Placard Setup");
    EXPECT_EQ(companyEntries(), (QStringList{u"Add New"_s, u"Riverside Motors"_s}));
    EXPECT_EQ(form->companyBox->currentIndex(), 1);
    EXPECT_EQ(form->chosenCompany(), 1);
    EXPECT_EQ(str(form->fieldText(Field::Address)), "100 Main Street");
    EXPECT_EQ(str(form->fieldText(Field::Disclaimer)), "Prices exclude tax.");
    EXPECT_EQ(str(form->fieldText(Field::ColumnDistance)), "4.25");
    // The workstation's offsets, not the company's.
    EXPECT_EQ(str(form->fieldText(Field::XAdj)), "0.25");
    EXPECT_EQ(str(form->fieldText(Field::YAdj)), "-0.125");
    EXPECT_TRUE(form->elementBoxes[0]->isChecked());
    EXPECT_FALSE(form->elementBoxes[4]->isChecked());
    EXPECT_FALSE(form->elementBoxes[7]->isChecked());
    EXPECT_EQ(str(form->printerBox->currentText()), "Laser A");
    EXPECT_EQ(form->labelStockBox->count(), 3);
    EXPECT_EQ(str(form->labelStockBox->currentText()), "1. Letter, 2 across (8.5 x 11 portrait)");
    // marks() holds one character per layout element, so a run of core::layoutElementCount dots
    // means no element has been changed yet.
    EXPECT_EQ(str(marks()), std::string(core::layoutElementCount, '.'));
    EXPECT_EQ(str(form->workingLayout()[3].font), "Company Font");
    // StopFlag is back at 0 once the window is open, so list events are handled from here on;
    // compare ListEventsDoNothingWhileStopFlagIsSet.
    EXPECT_EQ(fixture.context.StopFlag, 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(CompanySetupWindowTest, ACompanyNumberWithoutARowOpensOnAddNew)
{
    // No Companies row has pkey 7, so the window opens on Add New with every field and element box
    // empty and no label chosen.
    fixture.context.CompID = 7;
    open();
    EXPECT_EQ(str(form->companyBox->currentText()), "Add New");
    EXPECT_FALSE(form->chosenCompany());
    // Field(k) converts each index below fieldCount, so every field is checked without naming each
    // one.
    for (int k = 0; k < setup::CompanySetupWindow::fieldCount; ++k)
        EXPECT_TRUE(form->fieldText(Field(k)).isEmpty()) << k;
    for (QCheckBox* check : form->elementBoxes)
        EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(form->chosenLabelId());
    // No system default printer here: the first one serves.
    EXPECT_EQ(form->printerBox->currentIndex(), 0);
}

TEST_F(CompanySetupWindowTest, AnEmptyCompanyTableStillOffersAddNew)
{
    // With no company rows at all, the box still holds the Add New entry alone.
    db().execute(u"DELETE FROM Companies"_s);
    open();
    EXPECT_EQ(companyEntries(), QStringList{u"Add New"_s});
}

// One printer case: the saved Printer setting, the printer expected in the box, and the exact
// messages expected. The name field becomes the test's suffix.
struct PrinterCase {
    const char* name;
    QString setting;
    QString selected;
    QStringList messages;
};

class CompanySetupWindowPrinterTest : public CompanySetupWindowTest,
                                      public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(CompanySetupWindowPrinterTest, SelectsTheWorkstationsPrinter)
{
    const PrinterCase& c = GetParam();
    core::RegSaveValue(u"Printer"_s, c.setting);
    // One Ok is queued for each expected "not found" message.
    for (qsizetype i = 0; i < c.messages.size(); ++i)
        prompts.answer(Answer::Ok);
    open();
    EXPECT_EQ(str(form->printerBox->currentText()), str(c.selected));
    EXPECT_EQ(prompts.texts(), c.messages);
}

// An exact match is selected silently. A name that differs only in case, or is missing, is
// reported and the box ends on Laser B. A two-character or empty setting also ends on Laser B,
// with no message.
INSTANTIATE_TEST_SUITE_P(
    Settings, CompanySetupWindowPrinterTest,
    ::testing::Values(
        PrinterCase{"found", u"Laser B"_s, u"Laser B"_s, {}},
        PrinterCase{"case_differs", u"laser b"_s, u"Laser B"_s, {u"Printer: laser b not found"_s}},
        PrinterCase{
            "missing", u"Gone Printer"_s, u"Laser B"_s, {u"Printer: Gone Printer not found"_s}},
        PrinterCase{"too_short_to_mention", u"XY"_s, u"Laser B"_s, {}},
        PrinterCase{"empty", u""_s, u"Laser B"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompanySetupWindowTest, ACompanyWithoutItsOwnLayoutGetsTheDefaults)
{
    // With PrintInfo emptied the company has no stored layout. One Ok answers the notice, which is
    // also logged, and element 3 takes the default Arial instead of Company Font; the program
    // keeps running.
    db().execute(u"DELETE FROM PrintInfo"_s);
    prompts.answer(Answer::Ok);
    open();
    EXPECT_EQ(prompts.texts(),
              QStringList{u"Could not find PrintInfoLabel: 1, Loading Default Labels"_s});
    EXPECT_TRUE(logHas(u"Could not find PrintInfoLabel: 1, Loading Default Labels"_s));
    EXPECT_EQ(str(form->workingLayout()[3].font), "Arial");
    EXPECT_EQ(ended, 0);
}

TEST_F(CompanySetupWindowTest, AStockWithNeitherLayoutEndsTheProgram)
{
    // Label 99 has neither company rows nor default rows. The fatal message appends the support
    // settings after carriage returns, and ended counts one end of the program.
    fixture.setCompany(u"labelid"_s, 99);
    core::RegSaveValue(u"SupportContact"_s, u"Call Dana at Lot Systems"_s);
    core::RegSaveValue(u"SupportPhone"_s, u"(555) 010-2030"_s);
    prompts.answer(Answer::Ok);
    open();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.texts()[0]), "Could not find Label: 99 or Default Labels Exiting\r"
                                       "Call Dana at Lot Systems\r(555) 010-2030");
    EXPECT_TRUE(logHas(u"Could not find Label (i=ListCount): 99, Default Labels Loaded"_s));
    EXPECT_TRUE(logHas(u"Could not find PrintInfoLabel: 99, Loading Default Labels"_s));
    EXPECT_EQ(ended, 1);
}

TEST_F(CompanySetupWindowTest, ChoosingTheCompanysOwnStockAsksNothing)
{
    open();
    // Stock 1 is the company's own label, so choosing it asks nothing and marks nothing.
    chooseStock(1);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(str(marks()), std::string(core::layoutElementCount, '.'));
}

TEST_F(CompanySetupWindowTest, AStockWithStoredRowsIsTakenFromTheCompanyLayout)
{
    // Company 1 gets stored rows for stock 2. One Yes confirms the switch, every element is marked
    // 'c', and the working layout comes from those rows.
    storeLayout(1, 2, u"Stored Stock 2"_s);
    open();
    prompts.answer(Answer::Yes);
    chooseStock(2);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, u"Are you sure you want to load Label: "_s + stock2Text);
    EXPECT_EQ(str(prompts.shown()[0].title), "New Label Settings");
    EXPECT_EQ(str(marks()), std::string(core::layoutElementCount, 'c'));
    EXPECT_EQ(str(form->workingLayout()[0].font), "Stored Stock 2");
    EXPECT_EQ(fixture.context.StopFlag, 0);
    // The program keeps printing on its own stock until a save.
    EXPECT_EQ(fixture.context.labelStock.orientation, 1);
    // Choosing it again is the company's stock now.
    chooseStock(2);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(CompanySetupWindowTest, AStockWithoutStoredRowsOffersItsDefaults)
{
    // Stock 3 has no stored rows. The first Yes confirms the switch and the second accepts its
    // defaults, so every element is marked 'D' and label 3 is chosen.
    open();
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    chooseStock(3);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(str(prompts.shown()[1].text),
              "There are no Labels Defined for this Company Using this Label\r"
              "Would you like to load the Default Labels?");
    EXPECT_EQ(str(prompts.shown()[1].title), "No Defined Labels Found for Riverside Motors");
    EXPECT_EQ(str(marks()), std::string(core::layoutElementCount, 'D'));
    EXPECT_EQ(str(form->workingLayout()[0].font), "Times New Roman");
    EXPECT_EQ(form->chosenLabelId(), 3);
}

// The answers queued for a switch to stock 3 that ends refused.
struct RefusalCase {
    const char* name;
    std::vector<Answer> answers;
};

class CompanySetupWindowStockRefusalTest : public CompanySetupWindowTest,
                                           public ::testing::WithParamInterface<RefusalCase> {};

// Whichever question is refused, the chosen label returns to 1 and the marks and working layout
// are as before. allAnswered shows every queued answer was used.
TEST_P(CompanySetupWindowStockRefusalTest, ARefusedStockPutsTheCompanysBack)
{
    open();
    const core::LayoutTable before = form->workingLayout();
    for (Answer a : GetParam().answers)
        prompts.answer(a);
    chooseStock(3);
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(form->chosenLabelId(), 1);
    EXPECT_EQ(str(marks()), std::string(core::layoutElementCount, '.'));
    EXPECT_EQ(form->workingLayout(), before);
    EXPECT_EQ(fixture.context.StopFlag, 0);
}

// "not_sure" refuses the first question; "no_defaults" confirms the switch but declines the
// default layout.
INSTANTIATE_TEST_SUITE_P(Answers, CompanySetupWindowStockRefusalTest,
                         ::testing::Values(RefusalCase{"not_sure", {Answer::No}},
                                           RefusalCase{"no_defaults", {Answer::Yes, Answer::No}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompanySetupWindowTest, AStockWhoseDefaultsFailIsRefused)
{
    // Removing stock 3's default row for seq 4 makes its defaults fail to load after both Yes
    // answers. The Ok answers the error, and the switch is undone.
    db().execute(u"DELETE FROM DefPrintInfo WHERE LabelID = 3 AND seq = 4"_s);
    open();
    const core::LayoutTable before = form->workingLayout();
    prompts.answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Ok);
    chooseStock(3);
    EXPECT_EQ(str(prompts.texts().last()), "Error Loading Default Labels");
    EXPECT_EQ(form->chosenLabelId(), 1);
    EXPECT_EQ(form->workingLayout(), before);
}

// The column distance box follows the chosen stock and overrides what was typed: 3.667 from stock
// 2's stored rows, 4.25 from stock 3's defaults.
TEST_F(CompanySetupWindowTest, ChoosingAStockShowsItsOwnColumnDistance)
{
    storeLayout(1, 2, u"Stored Stock 2"_s);
    open();
    EXPECT_EQ(str(form->fieldText(Field::ColumnDistance)), "4.25")
        << "the company's own until a stock is chosen";
    form->setFieldText(Field::ColumnDistance, u"4.5"_s);
    prompts.answer(Answer::Yes);
    chooseStock(2);
    EXPECT_EQ(str(form->fieldText(Field::ColumnDistance)), "3.667");
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    chooseStock(3);
    EXPECT_EQ(str(form->fieldText(Field::ColumnDistance)), "4.25");
    // A stock refused leaves the box as it was.
    form->setFieldText(Field::ColumnDistance, u"4.3"_s);
    // Going back to stock 1 now asks again, because label 3 is the chosen one, and No refuses it.
    prompts.answer(Answer::No);
    chooseStock(1);
    EXPECT_EQ(str(form->fieldText(Field::ColumnDistance)), "4.3");
}

TEST_F(CompanySetupWindowTest, ListEventsDoNothingWhileStopFlagIsSet)
{
    open();
    // With StopFlag at 255, both the stock handler and the company handler return early: no prompt
    // appears and the address stays.
    fixture.context.StopFlag = 255;
    chooseStock(3);
    form->companyBox->setCurrentIndex(0);
    form->onCompanyChosen();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(str(form->fieldText(Field::Address)), "100 Main Street");
}

TEST_F(CompanySetupWindowTest, ChoosingAddNewEmptiesTheFieldsButKeepsTheWorkingLayout)
{
    open();
    // Add New clears even the workstation XAdj field, but the working layout and the printer
    // choice stay.
    form->companyBox->setCurrentIndex(0);
    form->onCompanyChosen();
    EXPECT_TRUE(form->fieldText(Field::Address).isEmpty());
    EXPECT_TRUE(form->fieldText(Field::XAdj).isEmpty());
    EXPECT_FALSE(form->elementBoxes[0]->isChecked());
    EXPECT_EQ(str(form->workingLayout()[3].font), "Company Font");
    EXPECT_EQ(str(form->printerBox->currentText()), "Laser A");
}

TEST_F(CompanySetupWindowTest, CancelStoresNothingAndReturnsToTheCurrentCompany)
{
    // A second company with its own layout is selected and edited. Cancel must then close without
    // saving or ending, point the context back at company 1, and write no company row.
    db().execute(u"INSERT INTO Companies (pkey, s0, labelid) VALUES (2, 'Second Lot', 1)"_s);
    storeLayout(2, 1, u"Second Font"_s);
    open();
    form->companyBox->setCurrentIndex(form->companyBox->findData(2));
    form->onCompanyChosen();
    form->setFieldText(Field::Address, u"changed"_s);
    // Snapshot of the settings file, to show that Cancel writes no setting.
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    form->onCancelClicked();

    EXPECT_TRUE(closed);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(fixture.context.CompID, 1);
    EXPECT_EQ(fixture.context.company.value(u"pkey"_s).toInt(), 1);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "100 Main Street");
    EXPECT_TRUE(company(2, u"s2"_s).isNull());
    EXPECT_EQ(fixture.home.read(u"placard.ini"_s), settingsBefore);
}

TEST_F(CompanySetupWindowTest, ClosingWithoutACompanyRowEndsTheProgram)
{
    // No company row exists for pkey 5, so closing the window reports and logs it and ends the
    // program. One Ok answers that message.
    fixture.context.CompID = 5;
    open();
    prompts.answer(Answer::Ok);
    form->reject();
    EXPECT_EQ(prompts.texts(), QStringList{u"Error Form3 Unload, No Company Info: 5"_s});
    EXPECT_TRUE(logHas(u"Error Form3 Unload, No Company Info: 5"_s));
    EXPECT_EQ(ended, 1);
    // The closing rules run once, whichever way the window closes.
    form->done(QDialog::Rejected);
    EXPECT_EQ(ended, 1);
}

TEST_F(CompanySetupWindowTest, AnElementButtonOpensTheEditorOnThatElement)
{
    open();
    QString title;
    QString font;
    // The lambda receives the modal editor widget. It reads the title and font, sets the size to
    // 17, saves, and returns Accepted as the dialog's result.
    prompts.answerModal([&](QWidget& w) {
        auto& editor = dynamic_cast<setup::ElementEditor&>(w);
        title = editor.titleLabel->text();
        font = editor.fontEdit->text();
        editor.fontSizeEdit->setText(u"17"_s);
        editor.onSaveClicked();
        return int(QDialog::Accepted);
    });
    form->onLayoutButtonClicked(5);
    EXPECT_EQ(str(title), "Text Top (Label)  Dealer: Riverside Motors");
    EXPECT_EQ(str(font), "Company Font");
    EXPECT_EQ(form->workingLayout()[5].fontsize, 17);
    // Both the button text and position 5 of marks show 'C' for an element changed in the editor.
    EXPECT_EQ(str(form->layoutButtons[5]->text()), "C");
    EXPECT_EQ(str(marks()),
              std::string(5, '.') + 'C' + std::string(core::layoutElementCount - 6, '.'));
    // Only a save carries the change to the program's layout.
    EXPECT_NE(fixture.context.layout[5].fontsize, 17);
    form->onSaveClicked();
    EXPECT_EQ(fixture.context.layout[5].fontsize, 17);
    // The save writes exactly one PrintInfo row for company 1, element 5, with fontsize 17.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND seq = 5 AND "
                    "fontsize = 17"_s),
              1);
}

} // namespace
