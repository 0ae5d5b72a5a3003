/*
 * Drives the catalogue window against a StickerFixture database: opening in add mode, loading and
 * clearing items, adding, refusing bad entries, includes lines, updating, deleting, and saves that
 * meet changes made through another connection. A fixture in the anonymous namespace builds the
 * window, calls its public slots and widgets as a user would, and reads the Items and ItemDetails
 * tables back through SQL. ScriptedPrompter hands out queued answers in order and records each
 * prompt shown, so every test queues its answers before the call that prompts. Each test then
 * checks the recorded prompts, focus, list rows and stored rows.
 */
#include "catalogue/CatalogueWindow.h"

#include "catalogue/ItemCatalogue.h"

#include "support/RefusedRows.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;

// One of the window's text boxes, for tables of cases.
using Box = QLineEdit* catalogue::CatalogueWindow::*;
// A pointer to member, so a case table can name a box before any window exists.
constexpr Box partNumber = &catalogue::CatalogueWindow::partNumberEdit;
constexpr Box description = &catalogue::CatalogueWindow::descriptionEdit;
constexpr Box includesLine = &catalogue::CatalogueWindow::includesLineEdit;
constexpr Box amount = &catalogue::CatalogueWindow::amountEdit;

// One Items row as stored() reads it; the tests use status 0 for a deleted item, 1 for an active
// one and 2 for a default one.
struct StoredItem {
    QString pn;
    QString desc;
    double amount = 0;
    int pos = 0;
    int status = 0;
    int icnt = 0;
};

// A company database with the catalogue window opened on it by open().
class CatalogueWindow : public ::testing::Test {
protected:
    // Replaces any earlier window; showing and activating it lets focusWidget() report where the
    // window puts focus.
    void open(const QString& pending = {})
    {
        form = std::make_unique<catalogue::CatalogueWindow>(context, pending);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    void fill(const QString& pn, const QString& desc, const QString& price)
    {
        form->partNumberEdit->setText(pn);
        form->descriptionEdit->setText(desc);
        form->amountEdit->setText(price);
    }

    void addLine(const QString& text)
    {
        form->includesLineEdit->setText(text);
        form->addIncludesLine();
    }

    // Loading is done by showSelectedItem, not by the row change alone; row 0 selects "Add New".
    void click(int row)
    {
        form->itemList->setCurrentRow(row);
        form->showSelectedItem();
    }

    void save() { form->addOrUpdate(); }

    // Applies the member pointer to the current form, e.g. box(amount) yields form->amountEdit.
    QLineEdit* box(Box field) const { return (*form).*field; }

    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < form->itemList->count(); ++i)
            out << form->itemList->item(i)->text();
        return out;
    }

    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < form->includesList->count(); ++i)
            out << form->includesList->item(i)->text();
        return out;
    }

    // -1 when no row comes back, so a failed read cannot pass for an empty table.
    int itemCount()
    {
        QSqlQuery& q = context.db.query(u"SELECT COUNT(*) FROM Items"_s);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    // Empty when no row has that pkey.
    std::optional<StoredItem> stored(int key)
    {
        QSqlQuery& q = context.db.query(
            u"SELECT pn, [desc], amount, pos, status, icnt FROM Items WHERE pkey = ?"_s, {key});
        std::optional<StoredItem> item;
        if (q.next())
            item = StoredItem{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                              q.value(3).toInt(),    q.value(4).toInt(),    q.value(5).toInt()};
        q.finish();
        return item;
    }

    // Exact match on pn, -1 when absent, which is why tests assert the key is above 0.
    int keyOf(const QString& pn)
    {
        QSqlQuery& q = context.db.query(u"SELECT pkey FROM Items WHERE pn = ?"_s, {pn});
        const int key = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return key;
    }

    // "seq:desc" per line in seq order, e.g. "1:Front", so numbering and text are checked
    // together.
    QStringList storedLines(int key)
    {
        QStringList out;
        QSqlQuery& q = context.db.query(
            u"SELECT seq, [desc] FROM ItemDetails WHERE pnkey = ? ORDER BY seq"_s, {key});
        while (q.next())
            out << q.value(0).toString() + u':' + q.value(1).toString();
        q.finish();
        return out;
    }

    // All four must hold: "Add New" selected, "&Add" on the button, part number box enabled and
    // empty.
    bool inAddMode() const
    {
        return form->itemList->currentRow() == 0 && form->saveButton->text() == u"&Add"_s &&
               form->partNumberEdit->isEnabled() && form->partNumberEdit->text().isEmpty();
    }

    // fixture comes before the reference into it, since members initialise in declaration order;
    // form, declared last, is destroyed first.
    testing_support::StickerFixture fixture;
    core::AppContext& context = fixture.context;
    ScriptedPrompter prompts;
    std::unique_ptr<catalogue::CatalogueWindow> form;
};

// Only company 1's items that are not deleted are listed, after "Add New", with PF ahead of WL
// although WL was added first.
TEST_F(CatalogueWindow, OpensInAddModeOnTheCompanysActiveItems)
{
    fixture.addItem(u"WL"_s, u"Wheel locks"_s, 49.5, 30);
    fixture.addItem(u"PF"_s, u"Paint film"_s, 1234.5, 10, {}, 2);
    fixture.addItem(u"GONE"_s, u"Deleted"_s, 5, 30, {}, 0);
    // Only AA is stored under company 2; the company is set back before open() reads the list.
    context.CompID = 2;
    fixture.addItem(u"AA"_s, u"Other company"_s, 5, 30);
    context.CompID = 1;
    open();

    EXPECT_EQ(str(form->windowTitle()), "Placard Add Items");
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

    // Data runs 10 to 50 by tens, (i + 1) * 10, and "Middle" (30) is selected on open.
    ASSERT_EQ(form->positionBox->count(), 5);
    const char* bands[] = {"Top", "Middle (Top)", "Middle", "Middle (Lower)", "Bottom"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(str(form->positionBox->itemText(i)), bands[i]);
        EXPECT_EQ(form->positionBox->itemData(i).toInt(), (i + 1) * 10);
    }
    EXPECT_EQ(str(form->positionBox->currentText()), "Middle");

    // 1234.5 shows as "1,234.50" right aligned; position 10 reads "Top", 30 reads "Mid", and only
    // status 2 shows "Y".
    EXPECT_EQ(listed(),
              (QStringList{u"Add New"_s, u"PF          Paint film           1,234.50      Top  Y"_s,
                           u"WL          Wheel locks             49.50      Mid"_s}));
    EXPECT_TRUE(inAddMode());
    EXPECT_TRUE(prompts.shown().empty());
}

// The pending number waits in the enabled box with "&Add" on the button.
TEST_F(CatalogueWindow, PendingPartNumberIsReadyToAdd)
{
    open(u"NEWPART"_s);
    EXPECT_EQ(str(form->partNumberEdit->text()), "NEWPART");
    EXPECT_TRUE(form->partNumberEdit->isEnabled());
    EXPECT_EQ(str(form->saveButton->text()), "&Add");
}

// PF at row 2 loads every field, locks the part number and leaves the shared set on PF; AA then
// resets default to No and empties the lines.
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

    click(1);
    EXPECT_EQ(str(form->partNumberEdit->text()), "AA");
    EXPECT_TRUE(form->defaultNoButton->isChecked());
    EXPECT_TRUE(lines().isEmpty());

    // Text left in the includes box is cleared too when returning to "Add New".
    form->includesLineEdit->setText(u"typed"_s);
    click(0);
    EXPECT_TRUE(inAddMode());
    for (QLineEdit* edit : {form->descriptionEdit, form->includesLineEdit, form->amountEdit})
        EXPECT_TRUE(edit->text().isEmpty()) << str(edit->objectName());
    EXPECT_EQ(str(form->positionBox->currentText()), "Middle");
    EXPECT_TRUE(form->defaultNoButton->isChecked());
}

// " abc's " is stored as "ABC'S"; "1,019.95" as 1019.95; index 0 as position 10; Yes as status 2;
// the two lines as seq 1 and 2 with icnt 2.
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

    // The new item sorts before ZZ, so it is selected at row 1 in update mode.
    EXPECT_EQ(form->itemList->currentRow(), 1);
    EXPECT_TRUE(listed()[1].endsWith(u"  Top  Y"_s)) << str(listed()[1]);
    EXPECT_EQ(str(form->saveButton->text()), "&Update");
    EXPECT_FALSE(form->partNumberEdit->isEnabled());
    EXPECT_EQ(lines(), (QStringList{u"Front"_s, u"Rear's"_s}));
    EXPECT_TRUE(prompts.shown().empty());
}

// One refusal: entry, exact message, and the box that must receive focus.
struct RefusalCase {
    const char* name;
    QString pn;
    QString desc;
    QString price;
    const char* message;
    Box field;
};

// Space-only entries count as empty; "19,95" places its comma where a group separator cannot
// stand; 1000000000000 is refused too.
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

// Ok answers the one prompt; nothing is stored and the window stays on "Add New".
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

// Case names become test name suffixes, e.g.
// Fields/CatalogueRefusals.NothingIsStoredAndTheFieldGetsTheFocus/NoAmount.
INSTANTIATE_TEST_SUITE_P(Fields, CatalogueRefusals, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs where the workstation writes amounts as 1.234,50: the German run of
// this binary in CMakeLists.txt.
TEST_F(CatalogueWindow, AmountsAreReadInTheWorkstationsFormAndAsTheListWritesThem)
{
    // Runs only where the decimal point is a comma; "21.500,00" must then read as 21500.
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

    // In this locale "19,95" is the workstation's own form and reads as 19.95 without a prompt.
    form->amountEdit->setText(u"19,95"_s);
    save();
    EXPECT_DOUBLE_EQ(stored(key)->amount, 19.95);
    EXPECT_TRUE(prompts.shown().empty());
}

// 255 characters, the box's limit, are stored whole.
TEST_F(CatalogueWindow, LongestDescriptionIsKept)
{
    open();
    fill(u"P1"_s, QString(255, u'd'), u"5"_s);
    save();
    const std::optional<StoredItem> item = stored(keyOf(u"P1"_s));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->desc, QString(255, u'd'));
}

// No stores nothing and refocuses the amount box; Yes stores 0, which the list shows as ".00".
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

// One character more than the table length is refused, so each box's maximum length matches its
// column.
TEST_P(CatalogueBoxLimits, TakeNoMoreThanTheColumnStores)
{
    const BoxLimitCase& c = GetParam();
    open();
    QLineEdit* edit = box(c.field);
    edit->setText(QString(c.length, u'a'));
    // Moves the cursor to the end without selecting, so insert appends.
    edit->end(false);
    edit->insert(u"b"_s);
    EXPECT_EQ(str(edit->text()), str(QString(c.length, u'a')));
}

INSTANTIATE_TEST_SUITE_P(Boxes, CatalogueBoxLimits, ::testing::ValuesIn(boxLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored number is the first 25 characters, uppercased, and that item is selected.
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
    // Its first 25 characters match the stored number, so it collides; Ok answers the one prompt
    // and nothing is added.
    fill(u"ABCDEFGHIJKLMNOPQRSTUVWXY-other"_s, u"Long"_s, u"5"_s);
    prompts.answer(Answer::Ok);
    save();
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// "abc" matches the active "ABC" regardless of case; the stored row keeps its values and focus
// returns to the part number box.
TEST_F(CatalogueWindow, ActivePartNumberIsADuplicateAndStaysAsStored)
{
    const int key = fixture.addItem(u"ABC"_s, u"Original"_s, 10, 30);
    open();
    fill(u"abc"_s, u"Another"_s, u"20"_s);
    prompts.answer(Answer::Ok);
    save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text),
              "Duplicate Part Number!\rYou can change the Part Number\rOR\r"
              "Click on the existing Part Number below and Update It.");
    EXPECT_EQ(str(prompts.shown()[0].title), str(ui::programTitle));
    EXPECT_EQ(form->focusWidget(), form->partNumberEdit);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(str(stored(key)->pn), "ABC");
    EXPECT_EQ(str(stored(key)->desc), "Original");
}

// No leaves OLD deleted. Yes reactivates it with its stored description, amount, position and
// line, dropping what was typed.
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
    // Still two items: the deleted row is reused, not inserted again.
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

// An empty line gets "Enter valid text" and focus stays in the box. "Hood" twice is kept once, but
// "hood" is kept apart, so this check heeds case, unlike part numbers. Each accepted line clears
// the box and shows no prompt.
TEST_F(CatalogueWindow, IncludesLinesAreAddedOnceAndRemovedOnConfirmation)
{
    open();
    prompts.answer(Answer::Ok);
    addLine(u""_s);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Enter valid text");
    EXPECT_EQ(form->focusWidget(), form->includesLineEdit);

    addLine(u"Hood"_s);
    addLine(u"Hood"_s);
    addLine(u"hood"_s);
    addLine(u"Roof"_s);
    EXPECT_EQ(lines(), (QStringList{u"Hood"_s, u"hood"_s, u"Roof"_s}));
    EXPECT_TRUE(form->includesLineEdit->text().isEmpty());
    EXPECT_EQ(prompts.shown().size(), 1u);

    // With no current row, removing does nothing and asks nothing, so no answer is queued.
    form->includesList->clearSelection();
    form->includesList->setCurrentRow(-1);
    form->removeSelectedIncludesLine();

    form->includesList->setCurrentRow(1);
    // Both answers queue at once: No keeps all three lines, then Yes removes "hood" at row 1.
    prompts.answer(Answer::No).answer(Answer::Yes);
    form->removeSelectedIncludesLine();
    EXPECT_EQ(lines().size(), 3);
    form->removeSelectedIncludesLine();
    EXPECT_EQ(lines(), (QStringList{u"Hood"_s, u"Roof"_s}));
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(str(prompts.shown()[1].text), "Are you sure you want to remove hood");
    EXPECT_EQ(str(prompts.shown()[1].title), "Remove Includes Item");
    EXPECT_EQ(form->focusWidget(), form->includesLineEdit);
    // Lines live only in the window until a save; nothing has been stored.
    EXPECT_EQ(itemCount(), 0);
}

// A line is measured against the sticker layout, not counted in characters. Forty words are
// refused, and the list stays empty while the text and focus stay in the box; ten of the same
// words fit without a prompt.
TEST_F(CatalogueWindow, IncludesLineTooLongToPrintIsRefused)
{
    // Item lines in a narrow box, so a line of a few words wraps into many.
    context.layout[21].xr = context.layout[21].xl + 0.8;
    open();
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << u"Wheel"_s;
    const QString tooLong = words.join(u' ');

    prompts.answer(Answer::Ok);
    addLine(tooLong);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text),
              "This line is too long to print under the item on the sticker. Shorten it, or "
              "split it into two lines.");
    EXPECT_TRUE(lines().isEmpty());
    // The text stays to be shortened.
    EXPECT_EQ(str(form->includesLineEdit->text()), str(tooLong));
    EXPECT_EQ(form->focusWidget(), form->includesLineEdit);

    addLine(words.mid(0, 10).join(u' '));
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(CatalogueWindow, UpdatingRewritesTheShownItemAndItsLines)
{
    fixture.addItem(u"AAA"_s, u"First"_s, 1, 30, {u"a1"_s});
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 1234.5, 30, {u"b1"_s, u"b2"_s}, 2);
    open();
    click(2);
    form->descriptionEdit->setText(u"Second, better"_s);
    form->positionBox->setCurrentIndex(4);
    form->defaultNoButton->setChecked(true);
    form->includesList->setCurrentRow(0);
    prompts.answer(Answer::Yes);
    form->removeSelectedIncludesLine();
    addLine(u"b3"_s);
    // Another reader moved the shared set; the row on screen is still the one written.
    context.items.moveFirst();
    save();

    const std::optional<StoredItem> item = stored(key);
    EXPECT_EQ(str(item->pn), "BBB");
    EXPECT_EQ(str(item->desc), "Second, better");
    EXPECT_DOUBLE_EQ(item->amount, 1234.5);
    EXPECT_EQ(item->pos, 50);
    EXPECT_EQ(item->status, 1);
    EXPECT_EQ(item->icnt, 2);
    EXPECT_EQ(storedLines(key), (QStringList{u"1:b2"_s, u"2:b3"_s}));
    EXPECT_EQ(str(stored(keyOf(u"AAA"_s))->desc), "First");
    EXPECT_EQ(storedLines(keyOf(u"AAA"_s)), QStringList{u"1:a1"_s});
    EXPECT_EQ(form->itemList->currentRow(), 2);
    EXPECT_TRUE(fixture.home.errorLogLines().isEmpty());
}

// Clearing the list directly and saving must delete every stored line and set icnt to 0.
TEST_F(CatalogueWindow, UpdatingWithNoLinesRemovesTheStoredOnes)
{
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"b1"_s, u"b2"_s});
    open();
    click(1);
    form->includesList->clear();
    save();
    EXPECT_EQ(stored(key)->icnt, 0);
    EXPECT_TRUE(storedLines(key).isEmpty());
}

// refuseRows makes the database reject inserting an ItemDetails row whose desc is 'bad'. The
// update with that line shows one "Error" prompt, logs "Msg: Error in Add/Update Items", and keeps
// none of the save: the description and lines stay as stored.
TEST_F(CatalogueWindow, FailedSaveStoresNothingAndSaysSo)
{
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"kept"_s});
    testing_support::refuseRows(context.db, u"INSERT"_s, u"ItemDetails"_s, u"NEW.[desc] = 'bad'"_s,
                                u"refused"_s);
    open();
    click(1);
    form->descriptionEdit->setText(u"Changed"_s);
    addLine(u"bad"_s);
    prompts.answer(Answer::Ok);
    save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Error");
    const QStringList log = fixture.home.errorLogLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(u"Msg: Error in Add/Update Items"_s)) << str(log.last());
    EXPECT_EQ(str(stored(key)->desc), "Second");
    EXPECT_EQ(storedLines(key), QStringList{u"1:kept"_s});
    // The window still shows the user's entry on its row, and the list what is stored.
    EXPECT_EQ(str(form->descriptionEdit->text()), "Changed");
    EXPECT_EQ(form->itemList->currentRow(), 1);
    EXPECT_TRUE(listed()[1].contains(u"Second"_s));

    // A new item that fails is not stored at all.
    click(0);
    fill(u"NEW"_s, u"New"_s, u"5"_s);
    addLine(u"bad"_s);
    prompts.answer(Answer::Ok);
    save();
    // Still one item, so the NEW row does not survive its refused line.
    EXPECT_EQ(itemCount(), 1);
}

// After CCC is selected, AAA is deleted and AA0, AB0 and BBB are added, all sorting before it.
// After the failed save the list reads Add New, AA0, AB0, BBB, CCC, and CCC must stay selected at
// row 4.
TEST_F(CatalogueWindow, AfterAFailedSaveTheEntryStaysWithItsItemAsOthersComeAndGo)
{
    const int first = fixture.addItem(u"AAA"_s, u"First"_s, 1, 30);
    const int key = fixture.addItem(u"CCC"_s, u"Third"_s, 5, 30, {u"kept"_s});
    testing_support::refuseRows(context.db, u"INSERT"_s, u"ItemDetails"_s, u"NEW.[desc] = 'bad'"_s,
                                u"refused"_s);
    open();
    click(2);
    // Meanwhile another workstation adds an item before it and deletes one.
    context.db.execute(u"UPDATE Items SET status = 0 WHERE pkey = ?"_s, {first});
    fixture.addItem(u"AA0"_s, u"Zeroth"_s, 3, 30);
    const int between = fixture.addItem(u"AB0"_s, u"Between"_s, 4, 30);
    fixture.addItem(u"BBB"_s, u"Second"_s, 2, 30);
    form->descriptionEdit->setText(u"Third, changed"_s);
    addLine(u"bad"_s);
    prompts.answer(Answer::Ok);
    save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Error");
    ASSERT_EQ(listed().size(), 5);
    EXPECT_EQ(form->itemList->currentRow(), 4);
    EXPECT_TRUE(listed()[4].startsWith(u"CCC"_s)) << str(listed()[4]);
    EXPECT_EQ(str(form->saveButton->text()), "&Update");

    // Saved again without the refused line, it updates that item and no other.
    form->includesList->setCurrentRow(1);
    prompts.answer(Answer::Yes);
    form->removeSelectedIncludesLine();
    save();
    // Only CCC changes. AB0 now sits at CCC's old row 2 and must keep its values; the count of 5
    // includes the deleted AAA.
    EXPECT_EQ(str(stored(key)->desc), "Third, changed");
    EXPECT_EQ(storedLines(key), QStringList{u"1:kept"_s});
    EXPECT_EQ(str(stored(between)->pn), "AB0");
    EXPECT_EQ(str(stored(between)->desc), "Between");
    EXPECT_EQ(itemCount(), 5);
    EXPECT_EQ(form->itemList->currentRow(), 4);
}

// Another connection changes BBB after it was selected. The save is refused with one prompt and a
// log line naming BBB, and the stored values stay theirs.
TEST_F(CatalogueWindow, ASaveOverAnotherWorkstationsSaveIsRefusedAndKeepsTheEntry)
{
    fixture.addItem(u"AAA"_s, u"First"_s, 1, 30);
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"kept"_s});
    const int gone = fixture.addItem(u"CCC"_s, u"Third"_s, 7, 30);
    open();
    click(2);
    // A second Database opened by fixture.home, so this change does not go through context.db.
    core::Database otherWorkstation;
    fixture.home.openDatabase(otherWorkstation);
    otherWorkstation.execute(u"UPDATE Items SET [desc] = 'Theirs', amount = 6 WHERE pkey = ?"_s,
                             {key});
    form->descriptionEdit->setText(u"Mine"_s);
    addLine(u"mine"_s);
    prompts.answer(Answer::Ok);
    save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(
        u"This item was changed at another workstation after you selected it. Nothing was saved"_s))
        << str(prompts.shown()[0].text);
    ASSERT_FALSE(fixture.home.errorLogLines().isEmpty());
    EXPECT_TRUE(fixture.home.errorLogLines().last().startsWith(
        u"Msg: Item changed at another workstation, not saved: BBB"_s));
    EXPECT_EQ(str(stored(key)->desc), "Theirs");
    EXPECT_DOUBLE_EQ(stored(key)->amount, 6);
    EXPECT_EQ(storedLines(key), QStringList{u"1:kept"_s});
    // The entry stays on its item's line; the list shows the other save.
    EXPECT_EQ(str(form->descriptionEdit->text()), "Mine");
    EXPECT_EQ(lines(), (QStringList{u"kept"_s, u"mine"_s}));
    // The list row shows the other save while the boxes keep this user's entry.
    EXPECT_EQ(form->itemList->currentRow(), 2);
    EXPECT_TRUE(listed()[2].contains(u"Theirs"_s));
    EXPECT_EQ(str(form->saveButton->text()), "&Update");

    // Saved again, knowing, it replaces the other save.
    save();
    EXPECT_EQ(str(stored(key)->desc), "Mine");
    EXPECT_EQ(storedLines(key), (QStringList{u"1:kept"_s, u"2:mine"_s}));

    // An item deleted elsewhere leaves the entry as a new item.
    click(3);
    // CCC is deleted elsewhere after it was selected; the save must leave it deleted with its old
    // description.
    otherWorkstation.execute(u"UPDATE Items SET status = 0 WHERE pkey = ?"_s, {gone});
    form->descriptionEdit->setText(u"Third, changed"_s);
    prompts.answer(Answer::Ok);
    save();
    EXPECT_EQ(stored(gone)->status, 0);
    EXPECT_EQ(str(stored(gone)->desc), "Third");
    // The list drops to Add New, AAA and BBB, and the window returns to add mode with "CCC" and
    // the typed description still in the boxes.
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(form->itemList->currentRow(), 0);
    EXPECT_EQ(str(form->saveButton->text()), "&Add");
    EXPECT_TRUE(form->partNumberEdit->isEnabled());
    EXPECT_EQ(str(form->partNumberEdit->text()), "CCC");
    EXPECT_EQ(str(form->descriptionEdit->text()), "Third, changed");
}

// What another workstation changes in the item this window shows, and
// whether the shared items set is read again before this window saves.
struct OtherItemSaveCase {
    const char* name;
    // True when the other window only swaps BBB's one line for "theirs", leaving the Items fields
    // alone.
    bool onlyIncludesLines;
    // True when the shared items set is read again before this window saves.
    bool listReadAgain;
};

class OtherItemSaveTest : public CatalogueWindow,
                          public ::testing::WithParamInterface<OtherItemSaveCase> {};

// A second context and window on another connection select BBB and save first. This window's later
// save of "Mine" must be refused, keep what the other window stored, and keep "Mine" on screen. A
// change to the lines alone counts as a change, and reading the list again does not stand in for
// reselecting the item.
TEST_P(OtherItemSaveTest, IsNeverOverwrittenByAnEarlierReading)
{
    fixture.addItem(u"AAA"_s, u"First"_s, 1, 30);
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"kept"_s});
    open();
    click(2);

    core::AppContext elsewhere;
    fixture.home.openDatabase(elsewhere.db);
    elsewhere.CompID = context.CompID;
    // The includes box checks a line against the sticker's layout.
    elsewhere.layout = context.layout;
    elsewhere.labelStock = context.labelStock;
    // An empty string: no pending part number.
    catalogue::CatalogueWindow other(elsewhere, QString());
    other.itemList->setCurrentRow(2);
    other.showSelectedItem();
    if (GetParam().onlyIncludesLines) {
        other.includesList->setCurrentRow(0);
        // prompts also answers the other window's remove prompt, which allAnswered below confirms.
        prompts.answer(Answer::Yes);
        other.removeSelectedIncludesLine();
        other.includesLineEdit->setText(u"theirs"_s);
        other.addIncludesLine();
    } else {
        other.amountEdit->setText(u"6"_s);
    }
    other.addOrUpdate();
    const std::optional<StoredItem> theirs = stored(key);
    const QStringList theirLines = storedLines(key);
    ASSERT_TRUE(theirs);
    // Shows the other save landed first: "1:theirs" is stored only in the lines-only case.
    ASSERT_EQ(theirLines.contains(u"1:theirs"_s), GetParam().onlyIncludesLines);

    // openItemList reads the shared items set of this context again.
    if (GetParam().listReadAgain)
        catalogue::openItemList(context);
    form->descriptionEdit->setText(u"Mine"_s);
    prompts.answer(Answer::Ok);
    save();

    // Every queued answer was used, including the Ok for this window's refusal.
    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.startsWith(
        u"This item was changed at another workstation after you selected it."_s))
        << str(prompts.shown().back().text);
    EXPECT_EQ(str(stored(key)->desc), "Second");
    EXPECT_DOUBLE_EQ(stored(key)->amount, theirs->amount);
    EXPECT_EQ(storedLines(key), theirLines);
    EXPECT_EQ(str(form->descriptionEdit->text()), "Mine");
}

// Both cases run under their names.
INSTANTIATE_TEST_SUITE_P(Saves, OtherItemSaveTest,
                         ::testing::Values(OtherItemSaveCase{"OnlyIncludesLines", true, false},
                                           OtherItemSaveCase{"AmountThenTheListIsReadAgain", false,
                                                             true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 0 shows no prompt. No keeps AAA; Yes sets status 0, keeps icnt and its lines, removes it
// from the list and returns to add mode, so the next save adds CCC and leaves BBB alone.
TEST_F(CatalogueWindow, DeletingAnItemHidesItAndReturnsToAddNew)
{
    const int key = fixture.addItem(u"AAA"_s, u"First"_s, 1, 30, {u"a1"_s});
    fixture.addItem(u"BBB"_s, u"Second"_s, 2, 30);
    context.logonUser = u"clerk"_s;
    open();

    form->itemList->setCurrentRow(0);
    form->deleteSelectedItem();
    EXPECT_TRUE(prompts.shown().empty());

    click(1);
    prompts.answer(Answer::No);
    form->deleteSelectedItem();
    EXPECT_EQ(stored(key)->status, 1);
    EXPECT_EQ(form->itemList->count(), 3);

    prompts.answer(Answer::Yes);
    form->deleteSelectedItem();
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(str(prompts.shown()[1].text), "Delete Item AAA");
    EXPECT_EQ(str(prompts.shown()[1].title), "Delete Item");
    EXPECT_EQ(stored(key)->status, 0);
    EXPECT_EQ(stored(key)->icnt, 1);
    EXPECT_EQ(storedLines(key), QStringList{u"1:a1"_s});
    EXPECT_EQ(listed().size(), 2);
    EXPECT_TRUE(listed()[1].startsWith(u"BBB"_s));
    EXPECT_TRUE(inAddMode());

    // Add mode now: a save adds, it does not overwrite BBB with AAA's fields.
    fill(u"CCC"_s, u"Third"_s, u"3"_s);
    save();
    EXPECT_EQ(str(stored(keyOf(u"BBB"_s))->desc), "Second");
    EXPECT_EQ(itemCount(), 3);
}

// closeWindow must emit finished and hide the window, while the shared items set stays open.
TEST_F(CatalogueWindow, ExitClosesTheWindow)
{
    open();
    bool closed = false;
    QObject::connect(form.get(), &QDialog::finished, [&closed] { closed = true; });
    form->closeWindow();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(context.items.isOpen());
}

} // namespace
