/*
 * Tests the per-element editor opened from the company setup window. The fixture opens the window
 * on company 1 and points the editor at element 5. SetPrintInfo copies that element's working slot
 * into the controls, and onSaveClicked writes the controls back into the slot and marks the
 * element's button. onExitClicked leaves the slot as it was, and onDefaultsClicked fills only the
 * controls from the chosen stock's default row. Save is refused, with a message naming the
 * figures, when the element's box would leave the sheet.
 */
#include "setup/ElementEditor.h"

#include "SetupWindowTest.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

constexpr int textTop = 5; // default: Arial 12, bold, border 12, all caps, centred

// The setup window open on company 1; the editor on element 5 ("Text Top").
class ElementEditorTest : public setup_testing::SetupWindowTest {
protected:
    // The editor is pointed at element 5 before each test, and each test calls SetPrintInfo itself
    // to fill the controls.
    ElementEditorTest()
    {
        open();
        editor().setElement(textTop);
    }

    setup::ElementEditor& editor() { return form->editor(); }
    // A reference into the window's working layout, so assignments through it change what
    // SetPrintInfo shows.
    core::PrintInfoRecord& slot() { return form->workingLayout()[textTop]; }

    // Returns the index of the first checked radio button, or -1 when none is checked, so "no
    // option" can be told apart from option 0.
    template <size_t N> static int chosen(const std::array<QRadioButton*, N>& buttons)
    {
        for (size_t i = 0; i < N; ++i) {
            if (buttons[i]->isChecked())
                return int(i);
        }
        return -1;
    }
};

TEST_F(ElementEditorTest, SetPrintInfoShowsTheWorkingSlot)
{
    // Type 1, caps 1 and alignment 3 must appear as those checked button indices. The ASSERT stops
    // the test if SetPrintInfo returns nonzero.
    slot().type = 1;
    slot().caps = 1;
    slot().alignment = 3;
    slot().underline = 1;
    slot().xl = 0.5;
    ASSERT_EQ(editor().SetPrintInfo(), 0);
    EXPECT_EQ(str(editor().titleLabel->text()), "Text Top (Label)  Dealer: Riverside Motors");
    EXPECT_EQ(chosen(editor().typeButtons), 1);
    EXPECT_EQ(str(editor().fontEdit->text()), "Company Font");
    EXPECT_EQ(str(editor().fontSizeEdit->text()), "12");
    EXPECT_TRUE(editor().underlineBox->isChecked());
    EXPECT_TRUE(editor().boldBox->isChecked());
    EXPECT_TRUE(editor().borderBox->isChecked());
    EXPECT_EQ(str(editor().borderWidthEdit->text()), "12");
    EXPECT_EQ(chosen(editor().alignmentButtons), 3);
    EXPECT_EQ(chosen(editor().capsButtons), 1);
    EXPECT_EQ(str(editor().xLeftEdit->text()), "0.5");
    // XR, YT and YB are the slot's untouched stored values.
    EXPECT_EQ(str(editor().xRightEdit->text()), "3.9");
    EXPECT_EQ(str(editor().yTopEdit->text()), "2.53");
    EXPECT_EQ(str(editor().yBottomEdit->text()), "2.74");
}

TEST_F(ElementEditorTest, ValuesWithoutAnOptionChooseNone)
{
    // An earlier element's choices must not linger.
    editor().SetPrintInfo();
    // Type 7 and alignment 9 have no button, so the first call's choices must be cleared and none
    // left checked. Caps 4 ends on its first button instead.
    slot().type = 7;
    slot().alignment = 9;
    slot().caps = 4;
    editor().SetPrintInfo();
    EXPECT_EQ(chosen(editor().typeButtons), -1);
    EXPECT_EQ(chosen(editor().alignmentButtons), -1);
    EXPECT_EQ(chosen(editor().capsButtons), 0); // shown as typed
}

TEST_F(ElementEditorTest, SaveStoresTheFieldsAndMarksTheElement)
{
    // The program's own layout gets size 33, which shows where the saved size comes from when the
    // typed one cannot be read.
    fixture.context.layout[textTop].fontsize = 33;
    editor().SetPrintInfo();
    editor().typeButtons[0]->setChecked(true);
    // A padded font name, a non-numeric size and a non-numeric XR show how save treats bad input.
    editor().fontEdit->setText(u" Courier New "_s);
    editor().fontSizeEdit->setText(u"big"_s);
    editor().borderBox->setChecked(false);
    editor().borderWidthEdit->setText(u"4"_s);
    editor().alignmentButtons[1]->setChecked(true);
    editor().capsButtons[0]->setChecked(true);
    editor().xLeftEdit->setText(u"1.25"_s);
    editor().xRightEdit->setText(u"far"_s);
    editor().onSaveClicked();

    // The font is trimmed and an unreadable XR keeps 3.9. With the border box off, the typed width
    // 4 is not taken and 12 remains.
    EXPECT_EQ(slot().type, 0);
    EXPECT_EQ(str(slot().font), "Courier New");
    EXPECT_EQ(slot().fontsize, 33); // the program's size, not the working copy's 12
    EXPECT_EQ(slot().border, 0);
    EXPECT_EQ(slot().borderwidth, 12);
    EXPECT_EQ(slot().alignment, 1);
    EXPECT_EQ(slot().caps, 0);
    EXPECT_DOUBLE_EQ(slot().xl, 1.25);
    EXPECT_DOUBLE_EQ(slot().xr, 3.9);
    // Save also writes the element number into seq.
    EXPECT_EQ(slot().seq, textTop);
    EXPECT_EQ(str(form->layoutButtons[textTop]->text()), "C");
    EXPECT_EQ(editor().result(), QDialog::Accepted);
}

// A code has no font, border or capitals to set: those controls are off for
// it, and on again for a text element.
TEST_F(ElementEditorTest, ACodeOffersItsBoxAndPlaceOnly)
{
    // The same checks run for the QR code element and for Text Top; text is false only for the
    // code.
    for (const int element : {core::qrCodeElement, int(textTop)}) {
        SCOPED_TRACE(element);
        const bool text = !core::isCodeElement(element);
        editor().setElement(element);
        ASSERT_EQ(editor().SetPrintInfo(), 0);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 editor().fontEdit, editor().fontSizeEdit, editor().boldBox, editor().borderBox,
                 editor().typeButtons[0], editor().capsButtons[2]})
            EXPECT_EQ(control->isEnabled(), text) << str(control->objectName());
        for (QWidget* control : std::initializer_list<QWidget*>{
                 editor().xLeftEdit, editor().yTopEdit, editor().alignmentButtons[2]})
            EXPECT_TRUE(control->isEnabled()) << str(control->objectName());
    }
}

// The workstation's X Adj is 0.25 and the company's column distance 4.25 on a
// sheet 8.5 inches wide, two across; the element's border is 12 dots.
TEST_F(ElementEditorTest, SaveRefusesABoxOffTheSheetAndKeepsTheSlot)
{
    // With XR 9, the X Adj of 0.25 and the 12-dot border give a right edge at 9.26 inches, past
    // the 8.50 inch sheet. A border width of 3000 instead puts the start 1.90 inches left of the
    // sheet.
    const struct {
        const char* xr;
        const char* borderWidth;
        const char* message;
    } cases[] = {
        {"9", "12",
         "The sticker in column 1 would not fit on the sheet: \"Text Top (Label)\" reaches 9.26 "
         "inches from the left edge of a sheet 8.50 inches wide. Check X Adj (0.25) and the "
         "element's XL and XR."},
        {"3.9", "3000",
         "The sticker in column 1 would not fit on the sheet: \"Text Top (Label)\" starts 1.90 "
         "inches left of the sheet's left edge. Its border width (B-Size 3000) is too wide."},
    };
    const core::PrintInfoRecord before = slot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        editor().SetPrintInfo();
        editor().xRightEdit->setText(QString::fromUtf8(c.xr));
        editor().borderWidthEdit->setText(QString::fromUtf8(c.borderWidth));
        // The result is preset to Rejected, so the later check shows the refused save did not
        // accept the dialog.
        editor().setResult(QDialog::Rejected);
        prompts.answer(Answer::Ok);
        editor().onSaveClicked();
        ASSERT_FALSE(prompts.texts().isEmpty()) << "saved without a word";
        EXPECT_EQ(str(prompts.texts().last()), c.message);
        EXPECT_EQ(slot(), before);
        EXPECT_TRUE(form->layoutButtons[textTop]->text().isEmpty());
        EXPECT_EQ(editor().result(), QDialog::Rejected) << "the editor stays open";
    }
    // The element switched off is still the one being placed.
    form->elementBoxes[textTop]->setChecked(false);
    editor().xRightEdit->setText(u"9"_s);
    editor().borderWidthEdit->setText(u"12"_s);
    prompts.answer(Answer::Ok);
    // The element box was unchecked, yet an off-sheet XR is still refused and the slot kept.
    editor().onSaveClicked();
    EXPECT_EQ(slot(), before);
    // Within the sheet it is taken.
    editor().xRightEdit->setText(u"3.75"_s);
    editor().onSaveClicked();
    EXPECT_DOUBLE_EQ(slot().xr, 3.75);
    EXPECT_EQ(str(form->layoutButtons[textTop]->text()), "C");
}

TEST_F(ElementEditorTest, ExitLeavesTheSlotAsItWas)
{
    // Exit drops the typed font and XL: the slot is unchanged, the button carries no mark, and the
    // result is Rejected.
    const core::PrintInfoRecord before = slot();
    editor().SetPrintInfo();
    editor().fontEdit->setText(u"Changed"_s);
    editor().xLeftEdit->setText(u"2"_s);
    editor().onExitClicked();
    EXPECT_EQ(slot(), before);
    EXPECT_TRUE(form->layoutButtons[textTop]->text().isEmpty());
    EXPECT_EQ(editor().result(), QDialog::Rejected);
}

TEST_F(ElementEditorTest, DefaultsFillTheFieldsNotTheSlot)
{
    // The default caps value 7 has no button. The slot's caps 1 and XL 0.75 differ from the
    // defaults, so it is clear where each shown value came from.
    db().execute(u"UPDATE DefPrintInfo SET caps = 7 WHERE LabelID = 1 AND seq = 5"_s);
    slot().caps = 1;
    slot().xl = 0.75;
    const core::PrintInfoRecord before = slot();
    editor().SetPrintInfo();
    editor().onDefaultsClicked();

    EXPECT_EQ(str(editor().fontEdit->text()), "Arial");
    EXPECT_EQ(str(editor().xLeftEdit->text()), "0.35");
    // A default caps value without its own option chooses none.
    EXPECT_EQ(chosen(editor().capsButtons), -1);
    EXPECT_EQ(slot(), before);
    EXPECT_TRUE(form->layoutButtons[textTop]->text().isEmpty());
    EXPECT_TRUE(prompts.shown().empty());

    // Saved, the defaults' caps leave the slot's own.
    editor().onSaveClicked();
    EXPECT_EQ(str(slot().font), "Arial");
    EXPECT_DOUBLE_EQ(slot().xl, 0.35);
    EXPECT_EQ(slot().caps, 1);
}

TEST_F(ElementEditorTest, DefaultsOfTheChosenStock)
{
    // After switching to stock 2, Defaults reads stock 2's default row.
    storeLayout(1, 2, u"Stored Stock 2"_s);
    prompts.answer(Answer::Yes);
    chooseStock(2);
    editor().SetPrintInfo();
    editor().onDefaultsClicked();
    QSqlQuery& q = db().query(u"SELECT xl FROM DefPrintInfo WHERE LabelID = 2 AND seq = 5"_s);
    ASSERT_TRUE(q.next());
    // The expected XL is read straight from DefPrintInfo and formatted with 15 significant digits,
    // the form the edit must show.
    const QString expected = QString::number(q.value(0).toDouble(), 'g', 15);
    // finish() ends the query before the database is used again.
    q.finish();
    EXPECT_EQ(str(editor().xLeftEdit->text()), str(expected));
    EXPECT_EQ(str(editor().fontEdit->text()), "Arial");
}

TEST_F(ElementEditorTest, AMissingDefaultRowIsReportedAndChangesNothing)
{
    // With stock 1's default row for element 5 deleted, Defaults prompts and logs the label and
    // seq. Every field, including the typed font, stays as it was.
    db().execute(u"DELETE FROM DefPrintInfo WHERE LabelID = 1 AND seq = 5"_s);
    editor().SetPrintInfo();
    editor().fontEdit->setText(u"Typed Font"_s);
    const setup::PrintInfoFields before = editor().fields();
    prompts.answer(Answer::Ok);
    editor().onDefaultsClicked();
    EXPECT_EQ(prompts.texts(), QStringList{u"Error Loading Defaults"_s});
    EXPECT_TRUE(logHas(u"Error Loading PrintInfoDefaults: 1 Seq: 5"_s));
    EXPECT_EQ(editor().fields(), before);
}

TEST_F(ElementEditorTest, ABrokenDefaultRowIsLoggedWithoutAMessage)
{
    // A NULL fontsize in the default row is logged under error 2 with no prompt, and the fields
    // are left alone.
    db().execute(u"UPDATE DefPrintInfo SET fontsize = NULL WHERE LabelID = 1 AND seq = 5"_s);
    editor().SetPrintInfo();
    const setup::PrintInfoFields before = editor().fields();
    editor().onDefaultsClicked();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(logHas(u"Error in Save Exit, Save or Defaults in PrintInfo Form: 2"_s));
    EXPECT_EQ(editor().fields(), before);
}

TEST_F(ElementEditorTest, SetPrintInfoOutsideTheLayoutFails)
{
    // An element past the layout's end makes SetPrintInfo return -1 and log the error.
    editor().setElement(core::layoutElementCount + 1);
    EXPECT_EQ(editor().SetPrintInfo(), -1);
    EXPECT_TRUE(logHas(u"Error in SetPrintInfo"_s));
}

} // namespace
