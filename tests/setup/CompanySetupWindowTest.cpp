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

#include "support/RefusedRows.h"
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
using setup_testing::stock2Text;

TEST_F(CompanySetupWindowTest, OpensOnTheCurrentCompany)
{
    open();
    EXPECT_EQ(str(form->windowTitle()), "Placard Setup");
    EXPECT_EQ(companyEntries(), (QStringList{u"Add New"_s, u"Riverside Motors"_s}));
    EXPECT_EQ(form->Combo2->currentIndex(), 1);
    EXPECT_EQ(form->chosenCompany(), 1);
    EXPECT_EQ(str(form->text1(1)), "100 Main Street");
    EXPECT_EQ(str(form->text1(13)), "Prices exclude tax.");
    EXPECT_EQ(str(form->text1(14)), "4.25");
    // The workstation's offsets, not the company's.
    EXPECT_EQ(str(form->text1(15)), "0.25");
    EXPECT_EQ(str(form->text1(16)), "-0.125");
    EXPECT_TRUE(form->Check1[0]->isChecked());
    EXPECT_FALSE(form->Check1[4]->isChecked());
    EXPECT_FALSE(form->Check1[7]->isChecked());
    EXPECT_EQ(str(form->Combo1->currentText()), "Laser A");
    EXPECT_EQ(form->Combo3->count(), 3);
    EXPECT_EQ(str(form->Combo3->currentText()), "1. Letter, 2 across (8.5 x 11 portrait)");
    EXPECT_EQ(str(marks()), std::string(23, '.'));
    EXPECT_EQ(str(form->workingLayout()[3].font), "Company Font");
    EXPECT_EQ(fixture.context.StopFlag, 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(CompanySetupWindowTest, ACompanyNumberWithoutARowOpensOnAddNew)
{
    fixture.context.CompID = 7;
    open();
    EXPECT_EQ(str(form->Combo2->currentText()), "Add New");
    EXPECT_FALSE(form->chosenCompany());
    for (int k = 0; k < 17; ++k)
        EXPECT_TRUE(form->text1(k).isEmpty()) << k;
    for (QCheckBox* check : form->Check1)
        EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(form->chosenLabelId());
    // No system default printer here: the first one serves.
    EXPECT_EQ(form->Combo1->currentIndex(), 0);
}

TEST_F(CompanySetupWindowTest, AnEmptyCompanyTableStillOffersAddNew)
{
    db().execute(u"DELETE FROM Companies"_s);
    open();
    EXPECT_EQ(companyEntries(), QStringList{u"Add New"_s});
}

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
    for (qsizetype i = 0; i < c.messages.size(); ++i)
        prompts.answer(Answer::Ok);
    open();
    EXPECT_EQ(str(form->Combo1->currentText()), str(c.selected));
    EXPECT_EQ(prompts.texts(), c.messages);
}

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
    chooseStock(1);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(str(marks()), std::string(23, '.'));
}

TEST_F(CompanySetupWindowTest, AStockWithStoredRowsIsTakenFromTheCompanyLayout)
{
    storeLayout(1, 2, u"Stored Stock 2"_s);
    open();
    prompts.answer(Answer::Yes);
    chooseStock(2);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, u"Are you sure you want to load Label: "_s + stock2Text);
    EXPECT_EQ(str(prompts.shown()[0].title), "New Label Settings");
    EXPECT_EQ(str(marks()), std::string(23, 'c'));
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
    open();
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    chooseStock(3);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(str(prompts.shown()[1].text),
              "There are no Labels Defined for this Company Using this Label\r"
              "Would you like to load the Default Labels?");
    EXPECT_EQ(str(prompts.shown()[1].title), "No Defined Labels Found for Riverside Motors");
    EXPECT_EQ(str(marks()), std::string(23, 'D'));
    EXPECT_EQ(str(form->workingLayout()[0].font), "Times New Roman");
    EXPECT_EQ(form->chosenLabelId(), 3);
}

struct RefusalCase {
    const char* name;
    std::vector<Answer> answers;
};

class CompanySetupWindowStockRefusalTest : public CompanySetupWindowTest,
                                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CompanySetupWindowStockRefusalTest, ARefusedStockPutsTheCompanysBack)
{
    open();
    const printing::LayoutTable before = form->workingLayout();
    for (Answer a : GetParam().answers)
        prompts.answer(a);
    chooseStock(3);
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(form->chosenLabelId(), 1);
    EXPECT_EQ(str(marks()), std::string(23, '.'));
    EXPECT_EQ(form->workingLayout(), before);
    EXPECT_EQ(fixture.context.StopFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CompanySetupWindowStockRefusalTest,
                         ::testing::Values(RefusalCase{"not_sure", {Answer::No}},
                                           RefusalCase{"no_defaults", {Answer::Yes, Answer::No}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompanySetupWindowTest, AStockWhoseDefaultsFailIsRefused)
{
    db().execute(u"DELETE FROM DefPrintInfo WHERE LabelID = 3 AND seq = 4"_s);
    open();
    const printing::LayoutTable before = form->workingLayout();
    prompts.answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Ok);
    chooseStock(3);
    EXPECT_EQ(str(prompts.texts().last()), "Error Loading Default Labels");
    EXPECT_EQ(form->chosenLabelId(), 1);
    EXPECT_EQ(form->workingLayout(), before);
}

TEST_F(CompanySetupWindowTest, ListEventsDoNothingWhileStopFlagIsSet)
{
    open();
    fixture.context.StopFlag = 255;
    chooseStock(3);
    form->Combo2->setCurrentIndex(0);
    form->Combo2_Click();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(str(form->text1(1)), "100 Main Street");
}

TEST_F(CompanySetupWindowTest, ChoosingAddNewEmptiesTheFieldsButKeepsTheWorkingLayout)
{
    open();
    form->Combo2->setCurrentIndex(0);
    form->Combo2_Click();
    EXPECT_TRUE(form->text1(1).isEmpty());
    EXPECT_TRUE(form->text1(15).isEmpty());
    EXPECT_FALSE(form->Check1[0]->isChecked());
    EXPECT_EQ(str(form->workingLayout()[3].font), "Company Font");
    EXPECT_EQ(str(form->Combo1->currentText()), "Laser A");
}

TEST_F(CompanySetupWindowTest, SavingTheCompanyStoresItAndMakesItCurrent)
{
    storeLayout(1, 3, u"Other Stock"_s);
    open();
    prompts.answer(Answer::Yes);
    chooseStock(3); // stored rows: no question about defaults
    form->setText1(1, u"  200 River Road  "_s);
    form->setText1(13, u"Line one\nLine two"_s);
    form->Check1[4]->setChecked(true);
    form->Check1[0]->setChecked(false);
    form->Combo1->setCurrentIndex(2);
    form->setText1(14, u"3.5"_s);
    form->setText1(15, u"0.125"_s);
    form->setText1(16, u"-0.25"_s);
    form->Command1_Click();

    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Companies"_s), 1);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "200 River Road");
    EXPECT_EQ(str(company(1, u"s14"_s).toString()), "Line one\nLine two");
    EXPECT_EQ(company(1, u"t0"_s).toInt(), 0);
    EXPECT_EQ(company(1, u"t4"_s).toInt(), 1);
    EXPECT_EQ(str(company(1, u"printer"_s).toString()), "Laser B");
    EXPECT_DOUBLE_EQ(company(1, u"rcol"_s).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(company(1, u"xadj"_s).toDouble(), 0.125);
    EXPECT_EQ(company(1, u"labelid"_s).toInt(), 3);
    EXPECT_FALSE(company(1, u"lupdate"_s).toString().isEmpty());
    // One layout remains: the chosen stock's.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1"_s), 23);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 3 "
                    "AND font = 'Other Stock'"_s),
              23);

    EXPECT_EQ(str(core::setting(u"Printer"_s)), "Laser B");
    EXPECT_EQ(str(core::setting(u"CompID"_s)), "1");
    EXPECT_EQ(str(core::setting(u"xAdj"_s)), "0.125");
    EXPECT_EQ(str(core::setting(u"yAdj"_s)), "-0.25");
    EXPECT_EQ(fixture.context.CompID, 1);
    EXPECT_DOUBLE_EQ(fixture.context.xAdj, 0.125);
    EXPECT_DOUBLE_EQ(fixture.context.yAdj, -0.25);
    EXPECT_EQ(str(fixture.context.layout[0].font), "Other Stock");
    EXPECT_EQ(fixture.context.labelStock.width, 0);
    EXPECT_EQ(fixture.context.company.value(u"labelid"_s).toInt(), 3);
}

TEST_F(CompanySetupWindowTest, SavingATypedNameAddsACompanyWithTheWindowsValues)
{
    open();
    typeCompanyName(u"  Lakeside Auto  "_s);
    form->Command1_Click();

    EXPECT_EQ(saved, 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Companies"_s), 2);
    const int pkey = count(u"SELECT MAX(pkey) FROM Companies"_s);
    EXPECT_EQ(str(company(pkey, u"s0"_s).toString()), "Lakeside Auto");
    EXPECT_EQ(str(company(pkey, u"s2"_s).toString()), "100 Main Street");
    EXPECT_EQ(company(pkey, u"labelid"_s).toInt(), 1);
    EXPECT_EQ(str(company(1, u"s0"_s).toString()), "Riverside Motors");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = ? AND font = "
                    "'Company Font'"_s,
                    {pkey}),
              23);
    EXPECT_EQ(fixture.context.CompID, pkey);
    EXPECT_EQ(str(core::setting(u"CompID"_s)), str(QString::number(pkey)));
    EXPECT_EQ(fixture.context.company.value(u"pkey"_s).toInt(), pkey);
    // Until the window is opened again the list has no "Add New".
    EXPECT_EQ(companyEntries(), (QStringList{u"Riverside Motors"_s, u"Lakeside Auto"_s}));
    EXPECT_EQ(str(form->Combo2->currentText()), "Lakeside Auto");
}

TEST_F(CompanySetupWindowTest, TheFirstCompanyIsAddedWithTheStocksDefaults)
{
    db().execute(u"DELETE FROM Companies"_s);
    db().execute(u"DELETE FROM PrintInfo"_s);
    fixture.context.CompID = 0;
    open();
    typeCompanyName(u"First Motors"_s);
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    chooseStock(2);
    EXPECT_EQ(str(prompts.shown()[1].title), "No Defined Labels Found for First Motors");
    EXPECT_EQ(str(marks()), std::string(23, 'D'));
    EXPECT_EQ(str(form->text1(14)), "3.667") << "the stock's own column distance";
    form->Command1_Click();

    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ended, 0);
    const int pkey = count(u"SELECT MAX(pkey) FROM Companies"_s);
    EXPECT_EQ(fixture.context.CompID, pkey);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = ? AND LabelID = 2"_s, {pkey}),
              23);
    EXPECT_EQ(fixture.context.labelStock.orientation, 2);
}

TEST_F(CompanySetupWindowTest, ChoosingAStockShowsItsOwnColumnDistance)
{
    storeLayout(1, 2, u"Stored Stock 2"_s);
    open();
    EXPECT_EQ(str(form->text1(14)), "4.25") << "the company's own until a stock is chosen";
    form->setText1(14, u"4.5"_s);
    prompts.answer(Answer::Yes);
    chooseStock(2);
    EXPECT_EQ(str(form->text1(14)), "3.667");
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    chooseStock(3);
    EXPECT_EQ(str(form->text1(14)), "4.25");
    // A stock refused leaves the box as it was.
    form->setText1(14, u"4.3"_s);
    prompts.answer(Answer::No);
    chooseStock(1);
    EXPECT_EQ(str(form->text1(14)), "4.3");
}

TEST_F(CompanySetupWindowTest, AnEmptyColumnDistanceIsStoredAsTheStocksOwn)
{
    open();
    form->setText1(14, u"  "_s);
    form->Command1_Click();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(company(1, u"rcol"_s).isNull());
    EXPECT_TRUE(fixture.context.company.isNull(u"rcol"_s));
    // Opened again, the box is empty: nothing is set but the stock's own.
    open();
    EXPECT_EQ(str(form->text1(14)), "");
}

struct OffSheetCase {
    const char* name;
    int labelId;
    QString rcol;
    QString xAdj;
    const char* message;
};

void PrintTo(const OffSheetCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompanySetupWindowOffSheetTest : public CompanySetupWindowTest,
                                       public ::testing::WithParamInterface<OffSheetCase> {};

TEST_P(CompanySetupWindowOffSheetTest, IsRefusedWithWhatDoesNotFit)
{
    const OffSheetCase& c = GetParam();
    if (c.labelId != 1)
        storeLayout(1, c.labelId, u"Stored"_s);
    open();
    if (c.labelId != 1) {
        prompts.answer(Answer::Yes);
        chooseStock(c.labelId);
    }
    form->setText1(1, u"changed"_s);
    form->setText1(14, c.rcol);
    form->setText1(15, c.xAdj);
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    prompts.answer(Answer::Ok);
    form->Command1_Click();

    ASSERT_FALSE(prompts.texts().isEmpty()) << "saved without a word";
    EXPECT_EQ(str(prompts.texts().last()), c.message);
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "100 Main Street");
    EXPECT_EQ(company(1, u"labelid"_s).toInt(), 1);
    EXPECT_EQ(fixture.home.read(u"placard.ini"_s), settingsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CompanySetupWindowOffSheetTest,
    ::testing::Values(
        OffSheetCase{"x_adj_typed_for_a_fraction", 1, u"4.25"_s, u"20"_s,
                     "The sticker in column 1 would not fit on the sheet: \"Dealer Name (Label)\" "
                     "reaches 23.90 inches from the left edge of a sheet 8.50 inches wide. Check X "
                     "Adj (20) and the element's XL and XR."},
        OffSheetCase{"two_across_distance_on_three_across_stock", 2, u"4.25"_s, u"0"_s,
                     "The sticker in column 3 would not fit on the sheet: \"Dealer Name (Label)\" "
                     "reaches 12.00 inches from the left edge of a sheet 11.00 inches wide. The "
                     "column distance (R Col) of 4.25 inches does not suit 3 stickers across this "
                     "sheet (this stock's own is 3.667)."},
        // An offset that is no number leaves the workstation's 0.25.
        OffSheetCase{"distance_too_wide_with_the_workstations_offset", 1, u"4.4"_s, u"left"_s,
                     "The sticker in column 2 would not fit on the sheet: \"Dealer Name (Label)\" "
                     "reaches 8.55 inches from the left edge of a sheet 8.50 inches wide. The "
                     "column distance (R Col) of 4.4 inches does not suit 2 stickers across this "
                     "sheet (this stock's own is 4.25)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompanySetupWindowTest, OffsetsThatAreNotNumbersLeaveTheWorkstationValues)
{
    open();
    form->setText1(14, u"wide"_s);
    form->setText1(15, u"left a bit"_s);
    form->setText1(16, u"1e300"_s);
    form->Command1_Click();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(str(core::setting(u"xAdj"_s)), "0.25");
    EXPECT_EQ(str(core::setting(u"yAdj"_s)), "-0.125");
    EXPECT_DOUBLE_EQ(fixture.context.xAdj, 0.25);
    EXPECT_DOUBLE_EQ(fixture.context.yAdj, -0.125);
    EXPECT_DOUBLE_EQ(company(1, u"rcol"_s).toDouble(), 4.25);
    EXPECT_DOUBLE_EQ(company(1, u"xadj"_s).toDouble(), 9.0);
}

struct RefusedSaveCase {
    const char* name;
    std::function<void(CompanySetupWindowTest&)> arrange;
    QString message;
};

class CompanySetupWindowRefusedSaveTest : public CompanySetupWindowTest,
                                          public ::testing::WithParamInterface<RefusedSaveCase> {
public:
    setup::CompanySetupWindow& window() { return *form; }
    void typeName(const QString& name) { typeCompanyName(name); }
};

TEST_P(CompanySetupWindowRefusedSaveTest, SaysWhatIsMissingAndStoresNothing)
{
    open();
    GetParam().arrange(*this);
    const QString before = fixture.home.read(u"placard.ini"_s);
    prompts.answer(Answer::Ok);
    form->Command1_Click();
    EXPECT_EQ(prompts.texts().last(), GetParam().message);
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Companies"_s), 1);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "100 Main Street");
    EXPECT_EQ(fixture.home.read(u"placard.ini"_s), before);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CompanySetupWindowRefusedSaveTest,
    ::testing::Values(
        RefusedSaveCase{"add_new",
                        [](CompanySetupWindowTest& t) {
                            auto& f = static_cast<CompanySetupWindowRefusedSaveTest&>(t).window();
                            f.Combo2->setCurrentIndex(0);
                            f.Combo2_Click();
                            f.setText1(1, u"changed"_s);
                        },
                        u"Must Have a Company Name"_s},
        RefusedSaveCase{"blank_name",
                        [](CompanySetupWindowTest& t) {
                            static_cast<CompanySetupWindowRefusedSaveTest&>(t).typeName(u"   "_s);
                        },
                        u"Must Have a Company Name"_s},
        RefusedSaveCase{"no_printer",
                        [](CompanySetupWindowTest& t) {
                            auto& f = static_cast<CompanySetupWindowRefusedSaveTest&>(t).window();
                            f.Combo1->setCurrentIndex(-1);
                            f.setText1(1, u"changed"_s);
                        },
                        u"Must select a valid printer"_s},
        RefusedSaveCase{"no_label_stock",
                        [](CompanySetupWindowTest& t) {
                            auto& f = static_cast<CompanySetupWindowRefusedSaveTest&>(t).window();
                            f.Combo3->setCurrentIndex(-1);
                            f.setText1(1, u"changed"_s);
                        },
                        u"Must select a label"_s},
        RefusedSaveCase{"empty_working_layout",
                        [](CompanySetupWindowTest& t) {
                            auto& f = static_cast<CompanySetupWindowRefusedSaveTest&>(t).window();
                            f.workingLayout() = {};
                            f.setText1(1, u"changed"_s);
                        },
                        u"Error Saving"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompanySetupWindowTest, ASaveOverAnotherWorkstationsSaveIsRefusedAndKeepsTheWindow)
{
    open();
    core::Database otherWorkstation;
    fixture.home.openDatabase(otherWorkstation);
    otherWorkstation.execute(
        u"UPDATE Companies SET s2 = '1 Their Road', lupdate = 'their save' WHERE pkey = 1"_s);
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    const printing::LabelStock stockBefore = fixture.context.labelStock;
    form->setText1(1, u"2 My Street"_s);
    form->setText1(2, u"Lakeside"_s);
    const QString conflict =
        u"This company was changed at another workstation after you opened it. Nothing was saved; "
        "your changes are still on the screen. Choose the company again to see the other changes."_s;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        prompts.answer(Answer::Ok);
        form->Command1_Click();

        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_EQ(str(prompts.texts().last()), str(conflict));
        ASSERT_FALSE(fixture.home.errorLogLines().isEmpty());
        EXPECT_TRUE(fixture.home.errorLogLines().last().startsWith(
            u"Msg: Company changed at another workstation, not saved: Riverside Motors"_s))
            << str(fixture.home.errorLogLines().last());
        EXPECT_EQ(saved, 0);
        EXPECT_FALSE(closed);
        EXPECT_EQ(str(form->text1(1)), "2 My Street");
        EXPECT_EQ(str(form->text1(2)), "Lakeside");
        EXPECT_EQ(str(company(1, u"s2"_s).toString()), "1 Their Road");
        EXPECT_EQ(str(company(1, u"lupdate"_s).toString()), "their save");
        EXPECT_NE(str(company(1, u"s3"_s).toString()), "Lakeside");
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND font = "
                        "'Company Font'"_s),
                  23);
        EXPECT_EQ(fixture.home.read(u"placard.ini"_s), settingsBefore);
        EXPECT_EQ(fixture.context.labelStock, stockBefore);
    }

    // Chosen again, the company shows the other save and saves over it.
    form->Combo2_Click();
    EXPECT_EQ(str(form->text1(1)), "1 Their Road");
    form->setText1(1, u"2 My Street"_s);
    form->Command1_Click();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "2 My Street");
}

TEST_F(CompanySetupWindowTest, ASaveIsRefusedOnceTheCompanyWasWrittenWhateverReadItSince)
{
    open();
    // Another workstation writes the company row through the program's own layer.
    core::AppContext elsewhere;
    fixture.home.openDatabase(elsewhere.db);
    elsewhere.company.open(u"SELECT * FROM Companies WHERE pkey = 1"_s, {}, u"Companies"_s);
    elsewhere.company.setValue(u"s2"_s, u"1 Their Road"_s);
    elsewhere.company.update();
    // Another window here reads the shared company row again meanwhile.
    fixture.context.company.open(u"SELECT * FROM Companies WHERE pkey = 1"_s, {}, u"Companies"_s);
    form->setText1(2, u"Lakeside"_s);
    prompts.answer(Answer::Ok);
    form->Command1_Click();

    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().last().startsWith(
        u"This company was changed at another workstation after you opened it."_s))
        << str(prompts.texts().last());
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "1 Their Road");
    EXPECT_NE(str(company(1, u"s3"_s).toString()), "Lakeside");
}

TEST_F(CompanySetupWindowTest, AFailedSaveStoresNothingAndKeepsTheWindowOpen)
{
    storeLayout(1, 2, u"Stored Stock 2"_s);
    open();
    testing_support::refuseRows(db(), u"INSERT"_s, u"PrintInfo"_s, u"NEW.seq = 22"_s,
                                u"disk full"_s);
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    const printing::LayoutTable layoutBefore = fixture.context.layout;
    const printing::LabelStock stockBefore = fixture.context.labelStock;
    prompts.answer(Answer::Yes);
    chooseStock(2);
    form->setText1(1, u"changed"_s);
    form->Combo1->setCurrentIndex(2);
    form->setText1(15, u"0.125"_s);
    prompts.answer(Answer::Ok);
    form->Command1_Click();

    EXPECT_EQ(str(prompts.texts().last()), "Error Saving");
    EXPECT_TRUE(logHas(u"Error in Save Setup"_s));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "100 Main Street");
    EXPECT_EQ(company(1, u"labelid"_s).toInt(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 1"_s), 23);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 2"_s), 23);
    EXPECT_EQ(fixture.home.read(u"placard.ini"_s), settingsBefore);
    EXPECT_EQ(fixture.context.layout, layoutBefore);
    EXPECT_EQ(fixture.context.labelStock, stockBefore);
    EXPECT_EQ(fixture.context.company.value(u"pkey"_s).toInt(), 1);

    // Once the fault is gone the same window saves.
    testing_support::stopRefusingRows(db(), u"PrintInfo"_s);
    form->Command1_Click();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(company(1, u"labelid"_s).toInt(), 2);
}

TEST_F(CompanySetupWindowTest, CancelStoresNothingAndReturnsToTheCurrentCompany)
{
    db().execute(u"INSERT INTO Companies (pkey, s0, labelid) VALUES (2, 'Second Lot', 1)"_s);
    storeLayout(2, 1, u"Second Font"_s);
    open();
    form->Combo2->setCurrentIndex(form->Combo2->findData(2));
    form->Combo2_Click();
    form->setText1(1, u"changed"_s);
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    form->Command2_Click();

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
    prompts.answerModal([&](QWidget& w) {
        auto& editor = dynamic_cast<setup::ElementEditor&>(w);
        title = editor.Label2->text();
        font = editor.Text1[0]->text();
        editor.Text1[1]->setText(u"17"_s);
        editor.Command1_Click(1);
        return int(QDialog::Accepted);
    });
    form->Command3_Click(5);
    EXPECT_EQ(str(title), "Text Top (Label)  Dealer: Riverside Motors");
    EXPECT_EQ(str(font), "Company Font");
    EXPECT_EQ(form->workingLayout()[5].fontsize, 17);
    EXPECT_EQ(str(form->Command3[5]->text()), "C");
    EXPECT_EQ(str(marks()), std::string(5, '.') + 'C' + std::string(17, '.'));
    // Only a save carries the change to the program's layout.
    EXPECT_NE(fixture.context.layout[5].fontsize, 17);
    form->Command1_Click();
    EXPECT_EQ(fixture.context.layout[5].fontsize, 17);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND seq = 5 AND "
                    "fontsize = 17"_s),
              1);
}

} // namespace
