// Saving the setup window: what is stored, what is refused, and what a failed
// or conflicting save leaves behind.

#include "setup/CompanySetupWindow.h"

#include "SetupWindowTest.h"
#include "core/AppContext.h"
#include "core/Settings.h"

#include <QCheckBox>
#include <QComboBox>

#include "support/RefusedRows.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;

using CompanySetupWindowTest = setup_testing::SetupWindowTest;
using Field = setup::CompanySetupWindow::Field;

// Company 1 also gets a stored stock 3 layout whose font is "Other Stock", so the save must keep
// that layout and not the stock 1 one. One Yes answer is queued, and allAnswered later confirms
// the window asked for it.
TEST_F(CompanySetupWindowTest, SavingTheCompanyStoresItAndMakesItCurrent)
{
    storeLayout(1, 3, u"Other Stock"_s);
    open();
    prompts.answer(Answer::Yes);
    chooseStock(3); // stored rows: no question about defaults
    form->setFieldText(Field::Address, u"  200 River Road  "_s);
    form->setFieldText(Field::Disclaimer, u"Line one\nLine two"_s);
    form->elementBoxes[4]->setChecked(true);
    form->elementBoxes[0]->setChecked(false);
    form->printerBox->setCurrentIndex(2);
    form->setFieldText(Field::ColumnDistance, u"3.5"_s);
    form->setFieldText(Field::XAdj, u"0.125"_s);
    form->setFieldText(Field::YAdj, u"-0.25"_s);
    form->setFieldText(Field::QrText, u" https://example.com/{stock} "_s);
    form->elementBoxes[core::qrCodeElement]->setChecked(true);
    // The typed address and QR text are stored trimmed, the multi-line disclaimer is stored as
    // typed, and each element box becomes its own t column.
    form->onSaveClicked();

    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(str(company(1, u"qrtext"_s).toString()), "https://example.com/{stock}");
    EXPECT_EQ(company(1, u"t23"_s).toInt(), 0);
    EXPECT_EQ(company(1, u"t24"_s).toInt(), 1);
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
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1"_s),
              core::layoutElementCount);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 3 "
                    "AND font = 'Other Stock'"_s),
              core::layoutElementCount);

    // Printer, company and offsets are written to the workstation settings as well as to the
    // context. The context layout now holds the stock 3 rows.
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

// Typing a name not in the list makes the save insert a company. Its other values come from what
// the window shows, which is company 1's address, stock and layout rows.
TEST_F(CompanySetupWindowTest, SavingATypedNameAddsACompanyWithTheWindowsValues)
{
    open();
    typeCompanyName(u"  Lakeside Auto  "_s);
    form->onSaveClicked();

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
              core::layoutElementCount);
    EXPECT_EQ(fixture.context.CompID, pkey);
    EXPECT_EQ(str(core::setting(u"CompID"_s)), str(QString::number(pkey)));
    EXPECT_EQ(fixture.context.company.value(u"pkey"_s).toInt(), pkey);
    // Until the window is opened again the list has no "Add New".
    EXPECT_EQ(companyEntries(), (QStringList{u"Riverside Motors"_s, u"Lakeside Auto"_s}));
    EXPECT_EQ(str(form->companyBox->currentText()), "Lakeside Auto");
}

// With no companies and no layouts, choosing a stock asks two questions. The second says the new
// company has no stored labels, and every element then carries the 'D' mark.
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
    EXPECT_EQ(str(marks()), std::string(core::layoutElementCount, 'D'));
    EXPECT_EQ(str(form->fieldText(Field::ColumnDistance)), "3.667")
        << "the stock's own column distance";
    // The save stores the stock 2 defaults as the new company's own layout rows and loads that
    // stock into the context.
    form->onSaveClicked();

    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ended, 0);
    const int pkey = count(u"SELECT MAX(pkey) FROM Companies"_s);
    EXPECT_EQ(fixture.context.CompID, pkey);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = ? AND LabelID = 2"_s, {pkey}),
              core::layoutElementCount);
    EXPECT_EQ(fixture.context.labelStock.orientation, 2);
}

// A blank column distance is stored as NULL rather than 0, so reopening the window shows the box
// empty and the stock's own distance applies.
TEST_F(CompanySetupWindowTest, AnEmptyColumnDistanceIsStoredAsTheStocksOwn)
{
    open();
    form->setFieldText(Field::ColumnDistance, u"  "_s);
    form->onSaveClicked();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(company(1, u"rcol"_s).isNull());
    EXPECT_TRUE(fixture.context.company.isNull(u"rcol"_s));
    // Opened again, the box is empty: nothing is set but the stock's own.
    open();
    EXPECT_EQ(str(form->fieldText(Field::ColumnDistance)), "");
}

struct OffSheetCase {
    const char* name;
    int labelId;
    QString rcol;
    QString xAdj;
    const char* message;
};

// Prints only the case name, so test output does not depend on how QString values would be
// printed.
void PrintTo(const OffSheetCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompanySetupWindowOffSheetTest : public CompanySetupWindowTest,
                                       public ::testing::WithParamInterface<OffSheetCase> {};

// Stocks other than 1 get a stored layout first, so choosing them asks only the queued question.
// The settings file is read before the save to show the refusal writes nothing there.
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
    form->setFieldText(Field::Address, u"changed"_s);
    form->setFieldText(Field::ColumnDistance, c.rcol);
    form->setFieldText(Field::XAdj, c.xAdj);
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    prompts.answer(Answer::Ok);
    form->onSaveClicked();

    ASSERT_FALSE(prompts.texts().isEmpty()) << "saved without a word";
    EXPECT_EQ(str(prompts.texts().last()), c.message);
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "100 Main Street");
    EXPECT_EQ(company(1, u"labelid"_s).toInt(), 1);
    EXPECT_EQ(fixture.home.read(u"placard.ini"_s), settingsBefore);
}

// The reach in the messages is X Adj plus the column's offset plus the element's XR. For example,
// 20 + 0 + 3.90 = 23.90 in the first case, and 0.25 + 4.4 + 3.90 = 8.55 in the last, where the
// workstation's 0.25 stays because "left" is no number.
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

// Values that do not parse keep what was there before. The workstation keeps its offsets 0.25 and
// -0.125, rcol keeps 4.25, and the company row keeps its own xadj of 9.0.
TEST_F(CompanySetupWindowTest, OffsetsThatAreNotNumbersLeaveTheWorkstationValues)
{
    open();
    form->setFieldText(Field::ColumnDistance, u"wide"_s);
    form->setFieldText(Field::XAdj, u"left a bit"_s);
    form->setFieldText(Field::YAdj, u"1e300"_s);
    form->onSaveClicked();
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

// The case lambdas receive only the base fixture, so they static_cast back to this type to reach
// the form and typeCompanyName. That holds because every instance of these cases runs in this
// fixture.
class CompanySetupWindowRefusedSaveTest : public CompanySetupWindowTest,
                                          public ::testing::WithParamInterface<RefusedSaveCase> {
public:
    setup::CompanySetupWindow& window() { return *form; }
    void typeName(const QString& name) { typeCompanyName(name); }
};

// Only the last prompt is compared, and the settings file, company row and count must all be
// unchanged.
TEST_P(CompanySetupWindowRefusedSaveTest, SaysWhatIsMissingAndStoresNothing)
{
    open();
    GetParam().arrange(*this);
    const QString before = fixture.home.read(u"placard.ini"_s);
    prompts.answer(Answer::Ok);
    form->onSaveClicked();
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
                            // Choosing entry 0 and running onCompanyChosen leaves the window with
                            // no company name to save.
                            auto& f = static_cast<CompanySetupWindowRefusedSaveTest&>(t).window();
                            f.companyBox->setCurrentIndex(0);
                            f.onCompanyChosen();
                            f.setFieldText(Field::Address, u"changed"_s);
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
                            f.printerBox->setCurrentIndex(-1);
                            f.setFieldText(Field::Address, u"changed"_s);
                        },
                        u"Must select a valid printer"_s},
        RefusedSaveCase{"no_label_stock",
                        [](CompanySetupWindowTest& t) {
                            auto& f = static_cast<CompanySetupWindowRefusedSaveTest&>(t).window();
                            f.labelStockBox->setCurrentIndex(-1);
                            f.setFieldText(Field::Address, u"changed"_s);
                        },
                        u"Must select a label"_s},
        RefusedSaveCase{"empty_working_layout",
                        [](CompanySetupWindowTest& t) {
                            // A zeroed working layout cannot be stored, so the user sees only the
                            // general save error.
                            auto& f = static_cast<CompanySetupWindowRefusedSaveTest&>(t).window();
                            f.workingLayout() = {};
                            f.setFieldText(Field::Address, u"changed"_s);
                        },
                        u"Error Saving"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// A second connection rewrites company 1's address and lupdate after the window was opened. Each
// save attempt must then be refused, and the second attempt shows a refusal does not clear the
// conflict.
TEST_F(CompanySetupWindowTest, ASaveOverAnotherWorkstationsSaveIsRefusedAndKeepsTheWindow)
{
    open();
    core::Database otherWorkstation;
    fixture.home.openDatabase(otherWorkstation);
    otherWorkstation.execute(
        u"UPDATE Companies SET s2 = '1 Their Road', lupdate = 'their save' WHERE pkey = 1"_s);
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    const core::LabelStock stockBefore = fixture.context.labelStock;
    form->setFieldText(Field::Address, u"2 My Street"_s);
    form->setFieldText(Field::CityStateZip, u"Lakeside"_s);
    const QString conflict =
        u"This company was changed at another workstation after you opened it. Nothing was saved; "
        "your changes are still on the screen. Choose the company again to see the other changes."_s;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        prompts.answer(Answer::Ok);
        form->onSaveClicked();

        // Each refusal is logged with the company name, and it leaves the form text, the other
        // workstation's row, the layout rows, the settings and the loaded stock untouched.
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_EQ(str(prompts.texts().last()), str(conflict));
        ASSERT_FALSE(fixture.home.errorLogLines().isEmpty());
        EXPECT_TRUE(fixture.home.errorLogLines().last().startsWith(
            u"Msg: Company changed at another workstation, not saved: Riverside Motors"_s))
            << str(fixture.home.errorLogLines().last());
        EXPECT_EQ(saved, 0);
        EXPECT_FALSE(closed);
        EXPECT_EQ(str(form->fieldText(Field::Address)), "2 My Street");
        EXPECT_EQ(str(form->fieldText(Field::CityStateZip)), "Lakeside");
        EXPECT_EQ(str(company(1, u"s2"_s).toString()), "1 Their Road");
        EXPECT_EQ(str(company(1, u"lupdate"_s).toString()), "their save");
        EXPECT_NE(str(company(1, u"s3"_s).toString()), "Lakeside");
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND font = "
                        "'Company Font'"_s),
                  core::layoutElementCount);
        EXPECT_EQ(fixture.home.read(u"placard.ini"_s), settingsBefore);
        EXPECT_EQ(fixture.context.labelStock, stockBefore);
    }

    // Chosen again, the company shows the other save and saves over it.
    form->onCompanyChosen();
    EXPECT_EQ(str(form->fieldText(Field::Address)), "1 Their Road");
    form->setFieldText(Field::Address, u"2 My Street"_s);
    form->onSaveClicked();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "2 My Street");
}

// The shared context.company record is reread after the other write, and the save is still
// refused. The check uses what the window read when it opened, not the shared record.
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
    form->setFieldText(Field::CityStateZip, u"Lakeside"_s);
    prompts.answer(Answer::Ok);
    form->onSaveClicked();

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
    // The fault hits the last layout row, after the company row and earlier rows may have been
    // written, while the save also changes stock, printer and offset.
    testing_support::refuseRows(db(), u"INSERT"_s, u"PrintInfo"_s, u"NEW.seq = 24"_s,
                                u"disk full"_s);
    const QString settingsBefore = fixture.home.read(u"placard.ini"_s);
    const core::LayoutTable layoutBefore = fixture.context.layout;
    const core::LabelStock stockBefore = fixture.context.labelStock;
    prompts.answer(Answer::Yes);
    chooseStock(2);
    form->setFieldText(Field::Address, u"changed"_s);
    form->printerBox->setCurrentIndex(2);
    form->setFieldText(Field::XAdj, u"0.125"_s);
    prompts.answer(Answer::Ok);
    form->onSaveClicked();

    // Everything in the database, the settings file and the context stays as it was, and the
    // window stays open.
    EXPECT_EQ(str(prompts.texts().last()), "Error Saving");
    EXPECT_TRUE(logHas(u"Error in Save Setup"_s));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(str(company(1, u"s2"_s).toString()), "100 Main Street");
    EXPECT_EQ(company(1, u"labelid"_s).toInt(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 1"_s),
              core::layoutElementCount);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 2"_s),
              core::layoutElementCount);
    EXPECT_EQ(fixture.home.read(u"placard.ini"_s), settingsBefore);
    EXPECT_EQ(fixture.context.layout, layoutBefore);
    EXPECT_EQ(fixture.context.labelStock, stockBefore);
    EXPECT_EQ(fixture.context.company.value(u"pkey"_s).toInt(), 1);

    // Once the fault is gone the same window saves.
    testing_support::stopRefusingRows(db(), u"PrintInfo"_s);
    // The same window saves once refused rows are allowed again, so a failed save leaves it able
    // to retry with the stock 2 choice intact.
    form->onSaveClicked();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(company(1, u"labelid"_s).toInt(), 2);
}

} // namespace
