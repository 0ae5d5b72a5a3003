// Deleting an item, and leaving the window.

#include "catalogue/CatalogueWindow.h"

#include "CatalogueWindowFixture.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using catalogue_testing::CatalogueWindow;

// Row 0 is "Add New", so deleting there shows no prompt. No keeps AAA; Yes sets status 0 but keeps
// icnt and its lines, drops it from the list and returns to add mode.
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
