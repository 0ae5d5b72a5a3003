// Includes lines, updating stored items, and saves that fail or meet
// another workstation's changes.

#include "catalogue/CatalogueWindow.h"

#include "CatalogueWindowFixture.h"
#include "catalogue/ItemCatalogue.h"
#include "support/RefusedRows.h"
#include "support/TestText.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using catalogue_testing::CatalogueWindow;
using catalogue_testing::StoredItem;
using testing_support::PrintTo;

TEST_F(CatalogueWindow, IncludesLinesAreAddedOnceAndRemovedOnConfirmation)
{
    open();
    prompts.answer(Answer::Ok);
    addLine(u""_s);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Enter valid text");
    // After the refusal the cursor is back in the line edit, ready for new text.
    EXPECT_EQ(form->focusWidget(), form->includesLineEdit);

    addLine(u"Hood"_s);
    addLine(u"Hood"_s);
    // "hood" differs from "Hood" only in case and is kept, while the second "Hood" adds nothing,
    // so the duplicate check is case-sensitive.
    addLine(u"hood"_s);
    addLine(u"Roof"_s);
    EXPECT_EQ(lines(), (QStringList{u"Hood"_s, u"hood"_s, u"Roof"_s}));
    EXPECT_TRUE(form->includesLineEdit->text().isEmpty());
    // Still one prompt: none of the four non-empty adds asked anything.
    EXPECT_EQ(prompts.shown().size(), 1u);

    // With no current row, removal does nothing and takes no queued answer, as the prompt count of
    // three below shows.
    form->includesList->clearSelection();
    form->includesList->setCurrentRow(-1);
    form->removeSelectedIncludesLine();

    form->includesList->setCurrentRow(1);
    // Answers are used in the order queued: the first removal gets No and keeps the line, the
    // second gets Yes.
    prompts.answer(Answer::No).answer(Answer::Yes);
    form->removeSelectedIncludesLine();
    EXPECT_EQ(lines().size(), 3);
    form->removeSelectedIncludesLine();
    EXPECT_EQ(lines(), (QStringList{u"Hood"_s, u"Roof"_s}));
    ASSERT_EQ(prompts.shown().size(), 3u);
    // The confirmation names the line on the current row, row 1, which is "hood".
    EXPECT_EQ(str(prompts.shown()[1].text), "Are you sure you want to remove hood");
    EXPECT_EQ(str(prompts.shown()[1].title), "Remove Includes Item");
    EXPECT_EQ(form->focusWidget(), form->includesLineEdit);
    // Editing lines alone stores no item.
    EXPECT_EQ(itemCount(), 0);
}

TEST_F(CatalogueWindow, IncludesLineTooLongToPrintIsRefused)
{
    // Item lines in a narrow box, so a line of a few words wraps into many.
    context.layout[21].xr = context.layout[21].xl + 0.8;
    open();
    QStringList words;
    // Forty five-letter words joined by single spaces make a 239-character line.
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

    // Ten words make 59 characters, which the narrowed box takes without a prompt.
    addLine(words.mid(0, 10).join(u' '));
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// Every editable field of the second item is changed, and only that item and its lines are
// rewritten.
TEST_F(CatalogueWindow, UpdatingRewritesTheShownItemAndItsLines)
{
    fixture.addItem(u"AAA"_s, u"First"_s, 1, 30, {u"a1"_s});
    // The last argument stores BBB with status 2, the default mark; checking defaultNoButton
    // should bring it to 1.
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 1234.5, 30, {u"b1"_s, u"b2"_s}, 2);
    open();
    // Row 0 is the new-item row, so row 2 is BBB, the second item in part-number order.
    click(2);
    form->descriptionEdit->setText(u"Second, better"_s);
    // Drop-down index 4 is the Bottom band, stored as position 50.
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
    // icnt follows the number of lines stored, here two.
    EXPECT_EQ(item->icnt, 2);
    EXPECT_EQ(storedLines(key), (QStringList{u"1:b2"_s, u"2:b3"_s}));
    EXPECT_EQ(str(stored(keyOf(u"AAA"_s))->desc), "First");
    EXPECT_EQ(storedLines(keyOf(u"AAA"_s)), QStringList{u"1:a1"_s});
    // The selection stays on the row that was updated.
    EXPECT_EQ(form->itemList->currentRow(), 2);
    EXPECT_TRUE(fixture.home.errorLogLines().isEmpty());
}

TEST_F(CatalogueWindow, UpdatingWithNoLinesRemovesTheStoredOnes)
{
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"b1"_s, u"b2"_s});
    open();
    click(1);
    // Clearing the list widget directly empties it without any confirmation prompt.
    form->includesList->clear();
    save();
    EXPECT_EQ(stored(key)->icnt, 0);
    EXPECT_TRUE(storedLines(key).isEmpty());
}

TEST_F(CatalogueWindow, FailedSaveStoresNothingAndSaysSo)
{
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"kept"_s});
    // Any ItemDetails row whose text is "bad" is refused by the database, so storing this item
    // fails.
    testing_support::refuseRows(context.db, u"INSERT"_s, u"ItemDetails"_s, u"NEW.[desc] = 'bad'"_s,
                                u"refused"_s);
    open();
    click(1);
    form->descriptionEdit->setText(u"Changed"_s);
    addLine(u"bad"_s);
    // Ok answers the "Error" prompt that the failed save raises.
    prompts.answer(Answer::Ok);
    save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Error");
    const QStringList log = fixture.home.errorLogLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(u"Msg: Error in Add/Update Items"_s)) << str(log.last());
    // Neither the description nor the old line changed, so nothing of the failed store was kept.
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
    // Only BBB remains; the failed new item left no row.
    EXPECT_EQ(itemCount(), 1);
}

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
    // The active items are now AA0, AB0, BBB and CCC, which with the new-item row makes five lines
    // and moves CCC from row 2 to row 4.
    ASSERT_EQ(listed().size(), 5);
    EXPECT_EQ(form->itemList->currentRow(), 4);
    EXPECT_TRUE(listed()[4].startsWith(u"CCC"_s)) << str(listed()[4]);
    // The button still reads Update, so the entry stays bound to CCC and is not treated as a new
    // item.
    EXPECT_EQ(str(form->saveButton->text()), "&Update");

    // Saved again without the refused line, it updates that item and no other.
    form->includesList->setCurrentRow(1);
    prompts.answer(Answer::Yes);
    form->removeSelectedIncludesLine();
    save();
    EXPECT_EQ(str(stored(key)->desc), "Third, changed");
    EXPECT_EQ(storedLines(key), QStringList{u"1:kept"_s});
    EXPECT_EQ(str(stored(between)->pn), "AB0");
    EXPECT_EQ(str(stored(between)->desc), "Between");
    // Five rows, deleted AAA among them: the save updated CCC and added nothing.
    EXPECT_EQ(itemCount(), 5);
    EXPECT_EQ(form->itemList->currentRow(), 4);
}

TEST_F(CatalogueWindow, ASaveOverAnotherWorkstationsSaveIsRefusedAndKeepsTheEntry)
{
    fixture.addItem(u"AAA"_s, u"First"_s, 1, 30);
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"kept"_s});
    const int gone = fixture.addItem(u"CCC"_s, u"Third"_s, 7, 30);
    open();
    click(2);
    // A separate connection to the same database makes the change outside this window's items set.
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
    // The includes list keeps the unsaved "mine" line after the refusal.
    EXPECT_EQ(lines(), (QStringList{u"kept"_s, u"mine"_s}));
    EXPECT_EQ(form->itemList->currentRow(), 2);
    EXPECT_TRUE(listed()[2].contains(u"Theirs"_s));
    EXPECT_EQ(str(form->saveButton->text()), "&Update");

    // Saved again, knowing, it replaces the other save.
    save();
    EXPECT_EQ(str(stored(key)->desc), "Mine");
    EXPECT_EQ(storedLines(key), (QStringList{u"1:kept"_s, u"2:mine"_s}));

    // An item deleted elsewhere leaves the entry as a new item.
    click(3);
    otherWorkstation.execute(u"UPDATE Items SET status = 0 WHERE pkey = ?"_s, {gone});
    form->descriptionEdit->setText(u"Third, changed"_s);
    prompts.answer(Answer::Ok);
    save();
    // The row deleted elsewhere is neither revived nor changed by the save.
    EXPECT_EQ(stored(gone)->status, 0);
    EXPECT_EQ(str(stored(gone)->desc), "Third");
    // Only AAA and BBB remain active, plus the new-item row.
    EXPECT_EQ(listed().size(), 3);
    // The selection moves to the new-item row, with Add on the button and the part number editable
    // and kept, so saving again would add CCC as a new item.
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
    bool onlyIncludesLines;
    // When set, openItemList reads context.items again after the other window's save and before
    // this window saves.
    bool listReadAgain;
};

class OtherItemSaveTest : public CatalogueWindow,
                          public ::testing::WithParamInterface<OtherItemSaveCase> {};

// A second window on its own connection saves the same item first; this window's later save must
// be refused whether the other change touched only lines or the amount.
TEST_P(OtherItemSaveTest, IsNeverOverwrittenByAnEarlierReading)
{
    fixture.addItem(u"AAA"_s, u"First"_s, 1, 30);
    const int key = fixture.addItem(u"BBB"_s, u"Second"_s, 5, 30, {u"kept"_s});
    open();
    click(2);

    // The second context copies the company and sticker setup so the other window lists the same
    // items and accepts the same lines.
    core::AppContext elsewhere;
    fixture.home.openDatabase(elsewhere.db);
    elsewhere.CompID = context.CompID;
    // The includes box checks a line against the sticker's layout.
    elsewhere.layout = context.layout;
    elsewhere.labelStock = context.labelStock;
    catalogue::CatalogueWindow other(elsewhere, QString());
    other.itemList->setCurrentRow(2);
    other.showSelectedItem();
    if (GetParam().onlyIncludesLines) {
        other.includesList->setCurrentRow(0);
        // The prompt queue serves both windows, so this Yes confirms the other window's removal of
        // "kept".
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
    ASSERT_EQ(theirLines.contains(u"1:theirs"_s), GetParam().onlyIncludesLines);

    if (GetParam().listReadAgain)
        catalogue::openItemList(context);
    form->descriptionEdit->setText(u"Mine"_s);
    prompts.answer(Answer::Ok);
    save();

    // Every queued answer was used, including the Ok for the refusal.
    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.startsWith(
        u"This item was changed at another workstation after you selected it."_s))
        << str(prompts.shown().back().text);
    // The stored item and its lines are exactly what the other window wrote.
    EXPECT_EQ(str(stored(key)->desc), "Second");
    EXPECT_DOUBLE_EQ(stored(key)->amount, theirs->amount);
    EXPECT_EQ(storedLines(key), theirLines);
    EXPECT_EQ(str(form->descriptionEdit->text()), "Mine");
}

// Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(Saves, OtherItemSaveTest,
                         ::testing::Values(OtherItemSaveCase{"OnlyIncludesLines", true, false},
                                           OtherItemSaveCase{"AmountThenTheListIsReadAgain", false,
                                                             true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
