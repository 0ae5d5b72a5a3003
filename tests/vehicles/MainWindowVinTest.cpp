// What a valid VIN says: its year and maker beside the box, and the year
// stored with a vehicle that has none.

#include "vehicles/MainWindow.h"

#include "MainWindowFixture.h"
#include "support/TestText.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;

namespace {

using vehicles_testing::badVin;
using vehicles_testing::goodVin;
using vehicles_testing::MainWindowTest;

TEST_F(MainWindowTest, AValidVinShowsItsYearAndMakerWhenItLeavesItsBox)
{
    // Each case pairs a typed VIN with the label text expected once the box is left: the
    // lower-cased VIN reads the same as the upper-cased one, while the bad VIN and a 16-character
    // cut leave the label empty.
    const struct {
        QString vin;
        QString shown;
    } cases[] = {
        {goodVin, u"2003 Honda"_s},
        {goodVin.toLower(), u"2003 Honda"_s},
        {badVin, QString()},
        {goodVin.left(16), QString()},
    };
    for (const auto& c : cases) {
        window->vinEdit->setText(c.vin);
        // Emitting editingFinished stands in for leaving the box, which is when the label is
        // filled in.
        Q_EMIT window->vinEdit->editingFinished();
        EXPECT_EQ(str(window->vinDescriptionLabel->text()), str(c.shown)) << str(c.vin);
    }
    // Typing any text into the box empties the label before the box is left.
    window->vinEdit->setText(u"1"_s);
    EXPECT_TRUE(window->vinDescriptionLabel->text().isEmpty()) << "typing clears it";
}

TEST_F(MainWindowTest, AVehicleWithoutAYearTakesItsVinsAndAStoredYearStays)
{
    // No year is entered, so the year saved with the vehicle comes from the valid VIN.
    enter(u"Y100"_s, goodVin, u"Civic"_s, u"20000"_s);
    window->save();
    EXPECT_EQ(str(column(u"SELECT yr FROM Data WHERE stocknum = 'Y100'"_s).toString()), "2003");

    // The stored year is changed behind the window's back; reloading still shows the VIN's year,
    // but saving with Yes keeps 1999.
    context.db.execute(u"UPDATE Data SET yr = '1999' WHERE stocknum = 'Y100'"_s);
    window->stockNumberEdit->setText(u"Y100"_s);
    window->lookUpStockNumber();
    ASSERT_TRUE(window->recordLoaded());
    EXPECT_EQ(str(window->vinDescriptionLabel->text()), "2003 Honda");
    prompts.answer(ui::Answer::Yes);
    window->save();
    EXPECT_EQ(str(column(u"SELECT yr FROM Data WHERE stocknum = 'Y100'"_s).toString()), "1999");

    // An invalid VIN gives no year, so yr is left null.
    enter(u"Y101"_s, badVin, u"Civic"_s, u"20000"_s);
    prompts.answer(ui::Answer::Yes); // keep the invalid VIN
    window->save();
    EXPECT_TRUE(column(u"SELECT yr FROM Data WHERE stocknum = 'Y101'"_s).isNull());
}

} // namespace
