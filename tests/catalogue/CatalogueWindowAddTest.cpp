// Opening the catalogue window, adding items, and the checks that stop an
// item from being stored.

#include "catalogue/CatalogueWindow.h"

#include "CatalogueWindowFixture.h"
#include "support/TestText.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using catalogue_testing::amount;
using catalogue_testing::Box;
using catalogue_testing::CatalogueWindow;
using catalogue_testing::description;
using catalogue_testing::includesLine;
using catalogue_testing::partNumber;
using catalogue_testing::StoredItem;
using testing_support::PrintTo;

// Seeds company 1 with a plain item, a default item at position 10 and a status 0 item, and
// company 2 with AA. Only company 1's items that are not deleted must be listed, after the "Add
// New" row, with PF ahead of WL although WL was added first.
TEST_F(CatalogueWindow, OpensInAddModeOnTheCompanysActiveItems)
{
    fixture.addItem(u"WL"_s, u"Wheel locks"_s, 49.5, 30);
    fixture.addItem(u"PF"_s, u"Paint film"_s, 1234.5, 10, {}, 2);
    fixture.addItem(u"GONE"_s, u"Deleted"_s, 5, 30, {}, 0);
    // The company is switched around this one addItem only, so AA belongs to another company; it
    // is set back to 1 before open() reads the list.
    context.CompID = 2;
    fixture.addItem(u"AA"_s, u"Other company"_s, 5, 30);
    context.CompID = 1;
    open();

    EXPECT_EQ(str(form->windowTitle()), "Placard Add Items");
    // Captions are compared exactly, trailing spaces included; two of them end in two spaces.
    const std::pair<QLabel*, const char*> labels[] = {
        {form->partNumberLabel, "Part Number : "}, {form->descriptionLabel, "Description : "},
        {form->amountLabel, "Amount : "},          {form->positionLabel, "Position : "},
        {form->defaultLabel, "Default :  "},       {form->includedItemsLabel, "Included Items :  "},
    };
    for (const auto& [label, caption] : labels)
        EXPECT_EQ(str(label->text()), caption);
    EXPECT_EQ(str(form->itemListHeading->text()),
              "Part Num  Description          Amount    Pos Def");
    EXPECT_EQ(str(form->addIncludesLineButton->text()), "&Includes");
    EXPECT_EQ(str(form->exitButton->text()), "E&xit");
    EXPECT_EQ(str(form->defaultYesButton->text()), "Yes");
    EXPECT_EQ(str(form->defaultNoButton->text()), "No");
    EXPECT_TRUE(form->defaultNoButton->isChecked());

    // Index i carries (i + 1) * 10 as data, e.g. index 2, "Middle", carries 30, and that band is
    // the one selected on open.
    ASSERT_EQ(form->positionBox->count(), 5);
    const char* bands[] = {"Top", "Middle (Top)", "Middle", "Middle (Lower)", "Bottom"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(str(form->positionBox->itemText(i)), bands[i]);
        EXPECT_EQ(form->positionBox->itemData(i).toInt(), (i + 1) * 10);
    }
    EXPECT_EQ(str(form->positionBox->currentText()), "Middle");

    // Rows are fixed-width text: 1234.5 shows as "1,234.50" right aligned, position 10 shows "Top"
    // and 30 "Mid", and "Y" shows only for PF, the item with status 2.
    EXPECT_EQ(listed(),
              (QStringList{u"Add New"_s, u"PF          Paint film           1,234.50      Top  Y"_s,
                           u"WL          Wheel locks             49.50      Mid"_s}));
    EXPECT_TRUE(inAddMode());
    EXPECT_TRUE(prompts.shown().empty());
}

// The pending part number must land in the enabled box with the button still on "&Add", ready to
// store.
TEST_F(CatalogueWindow, PendingPartNumberIsReadyToAdd)
{
    open(u"NEWPART"_s);
    EXPECT_EQ(str(form->partNumberEdit->text()), "NEWPART");
    EXPECT_TRUE(form->partNumberEdit->isEnabled());
    EXPECT_EQ(str(form->saveButton->text()), "&Add");
}

// Row 2 is PF because row 0 is "Add New" and AA sorts before it. Loading fills every field, locks
// the part number, switches to "&Update" and leaves the shared items set on PF; position 40 reads
// as "Middle (Lower)".
TEST_F(CatalogueWindow, SelectingAnItemLoadsItAndAddNewClearsIt)
{
    fixture.addItem(u"AA"_s, u"First"_s, 10, 30);
    fixture.addItem(u"PF"_s, u"Paint film"_s, 1234.5, 40, {u"Hood"_s, u"Mirrors"_s}, 2);
    open();

    click(2);
    EXPECT_EQ(str(form->partNumberEdit->text()), "PF");
    EXPECT_FALSE(form->partNumberEdit->isEnabled());
    EXPECT_EQ(str(form->descriptionEdit->text()), "Paint film");
    EXPECT_EQ(str(form->amountEdit->text()), "1,234.50");
    EXPECT_EQ(str(form->positionBox->currentText()), "Middle (Lower)");
    EXPECT_TRUE(form->defaultYesButton->isChecked());
    EXPECT_EQ(lines(), (QStringList{u"Hood"_s, u"Mirrors"_s}));
    EXPECT_EQ(str(form->saveButton->text()), "&Update");
    EXPECT_EQ(str(context.items.value(u"pn"_s).toString()), "PF");

    // AA has status 1 and no lines, so loading it must set No and empty the includes list left
    // over from PF.
    click(1);
    EXPECT_EQ(str(form->partNumberEdit->text()), "AA");
    EXPECT_TRUE(form->defaultNoButton->isChecked());
    EXPECT_TRUE(lines().isEmpty());

    // Text still typed in the includes box must also be cleared when "Add New" is chosen.
    form->includesLineEdit->setText(u"typed"_s);
    click(0);
    EXPECT_TRUE(inAddMode());
    for (QLineEdit* edit : {form->descriptionEdit, form->includesLineEdit, form->amountEdit})
        EXPECT_TRUE(edit->text().isEmpty()) << str(edit->objectName());
    EXPECT_EQ(str(form->positionBox->currentText()), "Middle");
    EXPECT_TRUE(form->defaultNoButton->isChecked());
}

// " abc's " must be stored trimmed and uppercased as "ABC'S", keeping the apostrophe. "1,019.95"
// parses to 1019.95, index 0 stores position 10, Yes stores status 2, and icnt counts the two
// lines stored as seq 1 and 2.
TEST_F(CatalogueWindow, AddingStoresTheItemWithItsLinesAndSelectsIt)
{
    fixture.addItem(u"ZZ"_s, u"Last"_s, 1, 30);
    open();
    fill(u" abc's "_s, u"Door edge guards"_s, u"1,019.95"_s);
    form->positionBox->setCurrentIndex(0);
    form->defaultYesButton->setChecked(true);
    addLine(u"Front"_s);
    addLine(u"Rear's"_s);
    save();

    const int key = keyOf(u"ABC'S"_s);
    ASSERT_GT(key, 0);
    const std::optional<StoredItem> item = stored(key);
    ASSERT_TRUE(item);
    EXPECT_EQ(str(item->pn), "ABC'S");
    EXPECT_EQ(str(item->desc), "Door edge guards");
    EXPECT_DOUBLE_EQ(item->amount, 1019.95);
    EXPECT_EQ(item->pos, 10);
    EXPECT_EQ(item->status, 2);
    EXPECT_EQ(item->icnt, 2);
    EXPECT_EQ(storedLines(key), (QStringList{u"1:Front"_s, u"2:Rear's"_s}));

    // ABC'S sorts before ZZ, so after the add the window must select it at row 1 and stay on it in
    // update mode.
    EXPECT_EQ(form->itemList->currentRow(), 1);
    EXPECT_TRUE(listed()[1].endsWith(u"  Top  Y"_s)) << str(listed()[1]);
    EXPECT_EQ(str(form->saveButton->text()), "&Update");
    EXPECT_FALSE(form->partNumberEdit->isEnabled());
    EXPECT_EQ(lines(), (QStringList{u"Front"_s, u"Rear's"_s}));
    EXPECT_TRUE(prompts.shown().empty());
}

// One refusal: the entry typed, the exact message expected and the box that must get focus
// afterwards.
struct RefusalCase {
    const char* name;
    QString pn;
    QString desc;
    QString price;
    const char* message;
    Box field;
};

// Boxes holding only spaces count as empty. "19,95" has its comma where a group separator cannot
// stand, "five" is no number, and 1000000000000 must be refused as well.
const RefusalCase refusalCases[] = {
    {"NoPartNumber", u""_s, u"Guards"_s, u"5"_s, "Must have a valid Part Number", partNumber},
    {"BlankPartNumber", u"   "_s, u"Guards"_s, u"5"_s, "Must have a valid Part Number", partNumber},
    {"NoDescription", u"P1"_s, u""_s, u"5"_s, "Must have a valid Description", description},
    {"BlankDescription", u"P1"_s, u"  "_s, u"5"_s, "Must have a valid Description", description},
    {"NoAmount", u"P1"_s, u"Guards"_s, u""_s, "Must have a valid Amount", amount},
    {"WordForAmount", u"P1"_s, u"Guards"_s, u"five"_s, "Must have a valid Amount", amount},
    {"MisplacedGroupSeparator", u"P1"_s, u"Guards"_s, u"19,95"_s, "Must have a valid Amount",
     amount},
    {"JustBeyondTheSticker", u"P1"_s, u"Guards"_s, u"1000000000000"_s, "Must have a valid Amount",
     amount},
};

class CatalogueRefusals : public CatalogueWindow,
                          public ::testing::WithParamInterface<RefusalCase> {};

// Ok is queued before save so the one prompt is answered. Afterwards nothing is stored, the window
// is still on "Add New" in add mode, and focus sits in the field that failed.
TEST_P(CatalogueRefusals, NothingIsStoredAndTheFieldGetsTheFocus)
{
    const RefusalCase& c = GetParam();
    open();
    fill(c.pn, c.desc, c.price);
    prompts.answer(Answer::Ok);
    save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), c.message);
    EXPECT_EQ(str(prompts.shown()[0].title), str(ui::programTitle));
    EXPECT_EQ(form->focusWidget(), box(c.field));
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(form->itemList->currentRow(), 0);
    EXPECT_EQ(str(form->saveButton->text()), "&Add");
}

// The case name becomes the test name, e.g.
// Fields/CatalogueRefusals.NothingIsStoredAndTheFieldGetsTheFocus/NoAmount.
INSTANTIATE_TEST_SUITE_P(Fields, CatalogueRefusals, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs where the workstation writes amounts as 1.234,50: the German run of
// this binary in CMakeLists.txt.
TEST_F(CatalogueWindow, AmountsAreReadInTheWorkstationsFormAndAsTheListWritesThem)
{
    // Other locales skip the test; with a comma as decimal point, "21.500,00" must parse as 21500.
    if (QLocale::system().decimalPoint() != u","_s)
        GTEST_SKIP() << "the workstation's amounts are written in the C form";
    open();
    fill(u"DE1"_s, u"Guards"_s, u"21.500,00"_s);
    save();
    const int key = keyOf(u"DE1"_s);
    ASSERT_GT(key, 0);
    EXPECT_DOUBLE_EQ(stored(key)->amount, 21500);

    // Loaded, the amount shows as the list writes it, and saves unchanged.
    EXPECT_EQ(str(form->amountEdit->text()), "21,500.00");
    save();
    EXPECT_DOUBLE_EQ(stored(key)->amount, 21500);

    // "19,95" is the workstation's own form here, so it reads as 19.95 without a prompt, in the
    // same box that accepted "21,500.00".
    form->amountEdit->setText(u"19,95"_s);
    save();
    EXPECT_DOUBLE_EQ(stored(key)->amount, 19.95);
    EXPECT_TRUE(prompts.shown().empty());
}

// 255 characters is the most the description box takes, and the stored text must come back whole.
TEST_F(CatalogueWindow, LongestDescriptionIsKept)
{
    open();
    fill(u"P1"_s, QString(255, u'd'), u"5"_s);
    save();
    const std::optional<StoredItem> item = stored(keyOf(u"P1"_s));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->desc, QString(255, u'd'));
}

// No to the zero-cost prompt stores nothing and puts focus back in the amount box; Yes stores 0,
// which the list shows as ".00" with no leading zero.
TEST_F(CatalogueWindow, ZeroAmountIsStoredOnlyWhenConfirmed)
{
    open();
    fill(u"FREE"_s, u"Floor mats"_s, u"0.00"_s);
    prompts.answer(Answer::No);
    save();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Do you want to add a ZERO Cost Item?");
    EXPECT_EQ(str(prompts.shown()[0].title), "ZERO AMOUNT ENTERED");
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(form->focusWidget(), form->amountEdit);

    prompts.answer(Answer::Yes);
    save();
    const std::optional<StoredItem> item = stored(keyOf(u"FREE"_s));
    ASSERT_TRUE(item);
    EXPECT_DOUBLE_EQ(item->amount, 0);
    EXPECT_EQ(str(listed()[1]), "FREE        Floor mats                .00      Mid");
}

struct BoxLimitCase {
    const char* name;
    Box field;
    int length;
};

const BoxLimitCase boxLimitCases[] = {
    {"PartNumber", partNumber, 25},
    {"Description", description, 255},
    {"IncludesLine", includesLine, 255},
};

class CatalogueBoxLimits : public CatalogueWindow,
                           public ::testing::WithParamInterface<BoxLimitCase> {};

// Inserting one character into a box already at the table length must leave it unchanged, so each
// box's maximum length matches its column.
TEST_P(CatalogueBoxLimits, TakeNoMoreThanTheColumnStores)
{
    const BoxLimitCase& c = GetParam();
    open();
    QLineEdit* edit = box(c.field);
    edit->setText(QString(c.length, u'a'));
    // Moves the cursor to the end without selecting, so insert appends instead of replacing
    // selected text.
    edit->end(false);
    edit->insert(u"b"_s);
    EXPECT_EQ(str(edit->text()), str(QString(c.length, u'a')));
}

INSTANTIATE_TEST_SUITE_P(Boxes, CatalogueBoxLimits, ::testing::ValuesIn(boxLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 30-character entry must be stored as its first 25 characters, uppercased, and that item
// selected in update mode.
TEST_F(CatalogueWindow, LongPartNumberIsKeptToTheColumnAndItsItemSelected)
{
    open();
    fill(u"abcdefghijklmnopqrstuvwxyz0123"_s, u"Long"_s, u"5"_s);
    save();
    EXPECT_GT(keyOf(u"ABCDEFGHIJKLMNOPQRSTUVWXY"_s), 0);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(form->itemList->currentRow(), 1);
    EXPECT_EQ(str(form->saveButton->text()), "&Update");

    // The same number again would be stored the same way, so it is a duplicate.
    click(0);
    // The first 25 characters of this entry match the stored number, so after the same cut it
    // collides; Ok answers the one duplicate prompt.
    fill(u"ABCDEFGHIJKLMNOPQRSTUVWXY-other"_s, u"Long"_s, u"5"_s);
    prompts.answer(Answer::Ok);
    save();
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// "abc" collides with the active "ABC", so the duplicate check ignores case. The stored row keeps
// its part number and description, and focus returns to the part number box.
TEST_F(CatalogueWindow, ActivePartNumberIsADuplicateAndStaysAsStored)
{
    const int key = fixture.addItem(u"ABC"_s, u"Original"_s, 10, 30);
    open();
    fill(u"abc"_s, u"Another"_s, u"20"_s);
    prompts.answer(Answer::Ok);
    save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    // The prompt's lines are separated by carriage returns.
    EXPECT_EQ(str(prompts.shown()[0].text),
              "Duplicate Part Number!\rYou can change the Part Number\rOR\r"
              "Click on the existing Part Number below and Update It.");
    EXPECT_EQ(str(prompts.shown()[0].title), str(ui::programTitle));
    EXPECT_EQ(form->focusWidget(), form->partNumberEdit);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(str(stored(key)->pn), "ABC");
    EXPECT_EQ(str(stored(key)->desc), "Original");
}

// OLD is stored with status 0 and one line. No to the reactivation prompt leaves it deleted. Yes
// sets status 1 and keeps every stored field and line; the typed "New text", 99, Yes and "New
// line" are dropped.
TEST_F(CatalogueWindow, DeletedPartNumberCanBeMadeActiveAgain)
{
    const int key = fixture.addItem(u"OLD"_s, u"Old guards"_s, 10, 50, {u"Kept"_s}, 0);
    fixture.addItem(u"AAA"_s, u"First"_s, 1, 30);
    open();
    fill(u"old"_s, u"New text"_s, u"99"_s);
    form->defaultYesButton->setChecked(true);
    addLine(u"New line"_s);

    prompts.answer(Answer::No);
    save();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text),
              "This Part Number has been previously deleted!\rWould you like to make it active "
              "again?");
    EXPECT_EQ(str(prompts.shown()[0].title), "Found Deleted Part Number");
    EXPECT_EQ(stored(key)->status, 0);
    EXPECT_EQ(form->focusWidget(), form->partNumberEdit);

    prompts.answer(Answer::Yes);
    save();
    const std::optional<StoredItem> item = stored(key);
    // Two items, not three: the old row is made active again, not inserted anew.
    EXPECT_EQ(itemCount(), 2);
    EXPECT_EQ(item->status, 1);
    EXPECT_EQ(str(item->pn), "OLD");
    EXPECT_EQ(str(item->desc), "Old guards");
    EXPECT_DOUBLE_EQ(item->amount, 10);
    EXPECT_EQ(item->pos, 50);
    EXPECT_EQ(storedLines(key), QStringList{u"1:Kept"_s});
    EXPECT_EQ(form->itemList->currentRow(), 2);
    EXPECT_EQ(str(form->descriptionEdit->text()), "Old guards");
    EXPECT_EQ(lines(), QStringList{u"Kept"_s});
}

} // namespace
