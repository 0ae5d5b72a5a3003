// The catalogue list and the vehicle's item list: ticking, ordering, moving
// and finding a part number.

#include "vehicles/MainWindow.h"

#include "MainWindowFixture.h"
#include "catalogue/CatalogueWindow.h"
#include "support/TestText.h"

#include <QCheckBox>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using vehicles_testing::MainWindowTest;

TEST_F(MainWindowTest, OpensWithTheCatalogueAndTheDefaultItemsTicked)
{
    EXPECT_EQ(str(window->windowTitle()), "Placard ");
    ASSERT_EQ(window->catalogueList->count(), 4) << "deleted items are not offered";
    EXPECT_EQ(str(window->catalogueList->item(0)->text()),
              "ETC-01     Etching                 $199.00   Mid Y");
    EXPECT_TRUE(window->catalogueList->item(3)->text().startsWith(u"WLK-20 "_s));
    EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
    // Default items are listed in part-number order, whatever their bands.
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
    // Etching sits in band 30 and Wheel Locks in band 50, matching their addItem arguments.
    EXPECT_EQ(itemBands(), (QList<int>{30, 50}));
    // The move bar's maximum equals the entry count, here two default items.
    EXPECT_EQ(window->moveItemBar->maximum(), 2);
    EXPECT_EQ(window->moveItemBar->value(), 0);
    EXPECT_TRUE(inAddingState());
    EXPECT_EQ(str(window->exitButton->text()), "E&xit");
    // The fixture's company switches element 12 on.
    EXPECT_TRUE(window->serviceAgreementCheck->isChecked());
    EXPECT_TRUE(window->serviceAgreementEdit->isEnabled());
    EXPECT_EQ(str(window->serviceAgreementEdit->text()), "Yes");
    // A count of 0 means no list rewrite is still marked as running.
    EXPECT_EQ(context.listSyncBusy, 0);
}

TEST_F(MainWindowTest, WithoutTheServiceAgreementSwitchItsBoxIsDisabled)
{
    // Switching the company's element 12 off and refilling the list leaves the agreement box
    // enabled only while its check box is checked.
    fixture.setCompany(u"t12"_s, 0);
    window->serviceAgreementCheck->setChecked(false);
    window->FillItemList();
    EXPECT_FALSE(window->serviceAgreementEdit->isEnabled());
    window->serviceAgreementCheck->click();
    EXPECT_TRUE(window->serviceAgreementEdit->isEnabled());
    window->serviceAgreementCheck->click();
    EXPECT_FALSE(window->serviceAgreementEdit->isEnabled());
}

TEST_F(MainWindowTest, TickingPlacesItemsInBandOrderAndUntickingRemovesThem)
{
    // Paint Protection is in band 10, so it goes ahead of both band-30 Etching and band-50 Wheel
    // Locks.
    tick(u"PFP-100"_s, true);
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"ETC-01"_s, u"WLK-20"_s}));
    // NTF-04 shares band 30 with ETC-01, so it lands after ETC-01 and before WLK-20.
    tick(u"NTF-04"_s, true);
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"ETC-01"_s, u"NTF-04"_s, u"WLK-20"_s}))
        << "after the last entry of its own band";
    EXPECT_EQ(itemBands(), (QList<int>{10, 30, 30, 50}));
    // The maximum follows the entry count, now four.
    EXPECT_EQ(window->moveItemBar->maximum(), 4);
    tick(u"ETC-01"_s, false);
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"NTF-04"_s, u"WLK-20"_s}));
    EXPECT_EQ(context.listSyncBusy, 0);

    // Ticks made from code while the lists are rewritten do nothing.
    context.listSyncBusy = 255;
    tick(u"ETC-01"_s, true);
    context.listSyncBusy = 0;
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"NTF-04"_s, u"WLK-20"_s}));
}

TEST_F(MainWindowTest, TheScrollBarMovesTheSelectedItem)
{
    tick(u"PFP-100"_s, true);
    window->itemList->setCurrentRow(0);
    // Selecting an entry puts the bar at that entry's row and selects the item's line in the
    // catalogue.
    window->onItemListClicked();
    EXPECT_EQ(window->moveItemBar->value(), 0);
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"PFP-100"_s))
        << "the catalogue shows its line";

    // Moving the bar to 1 swaps PFP-100 with the entry below; the bands stay with the places, so
    // PFP-100 now carries 30 and ETC-01 carries 10.
    window->moveItemBar->setValue(1);
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"PFP-100"_s, u"WLK-20"_s}));
    EXPECT_EQ(itemBands(), (QList<int>{10, 30, 50})) << "each place keeps its band";
    EXPECT_EQ(window->itemList->currentRow(), 1);

    window->moveItemBar->setValue(2);
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s, u"PFP-100"_s}));
    EXPECT_EQ(window->itemList->currentRow(), 2);

    // The bar's maximum is the entry count: a value there only resets the bar.
    window->moveItemBar->setValue(3);
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s, u"PFP-100"_s}));
    EXPECT_EQ(window->moveItemBar->value(), 2);
    EXPECT_EQ(context.listSyncBusy, 0);
}

TEST_F(MainWindowTest, QuickSearchFindsTheLineByItsLeadingCharacters)
{
    const auto type = [this](const QString& text) {
        window->partNumberEdit->setText(text);
        window->findTypedPartNumber();
    };
    // Matching ignores case: "p" finds PFP-100 and "n" finds NTF-04.
    type(u"p"_s);
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"PFP-100"_s));
    type(u"n"_s);
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"NTF-04"_s));
    // Beyond 11 characters the description counts too.
    type(u"etc-01     et"_s);
    EXPECT_EQ(window->catalogueList->currentRow(), lineOf(u"ETC-01"_s));
    type(u"etc-01     x"_s);
    EXPECT_TRUE(window->catalogueList->selectedItems().isEmpty());
    EXPECT_EQ(context.listSyncBusy, 0);

    // No line selected: leaving the box offers to add the part number.
    prompts.answer(Answer::No);
    // With nothing selected, the question is asked; answering No leaves the catalogue untouched.
    window->offerMissingPartNumber();
    EXPECT_EQ(str(prompts.shown().back().text),
              "Item Part Number does not exits.\rWould you like to add?");
    EXPECT_EQ(str(prompts.shown().back().title), "Part Number not Found");
}

TEST_F(MainWindowTest, AMissingPartNumberOpensTheCatalogueWithIt)
{
    // Typed in lower case; the catalogue window receives it upper-cased as "NEW-9".
    window->partNumberEdit->setText(u"new-9"_s);
    window->findTypedPartNumber();
    // Answering Yes opens the catalogue window modally; while it is open the main window is
    // hidden. The item added here stands in for a user adding it there.
    prompts.answer(Answer::Yes).answerModal([this](QWidget& w) {
        auto* items = dynamic_cast<catalogue::CatalogueWindow*>(&w);
        EXPECT_NE(items, nullptr);
        if (items) {
            EXPECT_EQ(str(items->partNumberEdit->text()), "NEW-9");
        }
        EXPECT_FALSE(window->isVisible());
        fixture.addItem(u"NEW-9"_s, u"New item"_s, 5, 30);
        return 0;
    });
    window->offerMissingPartNumber();
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_TRUE(window->isVisible());
    // After the modal returns, the window is shown again and its catalogue list is rebuilt, so the
    // new part number has a line.
    EXPECT_GE(lineOf(u"NEW-9"_s), 0) << "the catalogue list is rebuilt";
}

} // namespace
