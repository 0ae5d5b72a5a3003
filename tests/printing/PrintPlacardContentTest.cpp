// What a printed sticker shows: its items in order, their prices and total,
// and the logo.

#include "printing/PrintPlacard.h"

#include "PrintPlacardFixture.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using testing_support::RecordedOp;
using testing_support::Sheet;
using testing_support::str;

namespace {

using namespace print_placard_testing;

// Bands are 10 for locks, 30 for sealant and alarm, 40 for mats and 50 for nitrogen. P6's last
// argument 0 keeps "Retired" off the sheet. Nitrogen's icnt 0 hides its includes line. Mats, with
// icnt 1 and no includes lines, still gets an "Includes:" caption, and the alarm comes before the
// sealant within band 30.
TEST_F(PrintPlacardTest, ItemsRunInBandOrderWithIncludesLines)
{
    fx.addItem(u"P1"_s, u"Paint sealant"_s, 399, 30, {u"Exterior coat"_s, u"Fabric guard"_s});
    fx.addItem(u"P2"_s, u"Wheel locks"_s, 49.5, 10);
    fx.addItem(u"P3"_s, u"Alarm"_s, 299, 30);
    fx.addItem(u"P4"_s, u"Nitrogen"_s, 99, 50, {u"never shown"_s});
    fx.context.db.execute(u"UPDATE Items SET icnt = 0 WHERE pn = 'P4'"_s);
    fx.addItem(u"P5"_s, u"Mats"_s, 150, 40);
    fx.context.db.execute(u"UPDATE Items SET icnt = 1 WHERE pn = 'P5'"_s);
    fx.addItem(u"P6"_s, u"Retired"_s, 10, 20, {}, 0);
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000,
                  {u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s, u"P5"_s, u"P6"_s});
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const Sheet& sheet = recording().sheets.at(0);
    QStringList items;
    // Layout values are in inches and are scaled by 1440 to the recorded units. Only texts in the
    // 300-unit column that starts at the description x and lies below element 19 are kept.
    const double descX = fx.context.layout[21].xl * 1440;
    for (const RecordedOp& op : sheet) {
        if (op.kind == RecordedOp::Text && op.x >= descX && op.x < descX + 300 &&
            op.y > fx.context.layout[19].yb * 1440)
            items << op.text;
    }
    const QStringList expected{u"Wheel locks"_s, u"Alarm"_s,         u"Paint sealant"_s,
                               u"Includes:"_s,   u"Exterior coat"_s, u"Fabric guard"_s,
                               u"Mats"_s,        u"Includes:"_s,     u"Nitrogen"_s};
    // Only the first texts are compared, so later texts in that column do not matter.
    EXPECT_EQ(items.mid(0, expected.size()), expected);
    EXPECT_FALSE(testing_support::find(sheet, u"never shown"_s));
    EXPECT_FALSE(testing_support::find(sheet, u"Retired"_s));
    EXPECT_TRUE(testing_support::find(sheet, u"$49.50"_s));
    // Each price stands level with its description.
    const auto alarm = textsAt(sheet, u"Alarm"_s).at(0);
    const auto alarmPrice = textsAt(sheet, u"$299.00"_s).at(0);
    const auto mats = textsAt(sheet, u"Mats"_s).at(0);
    const auto matsPrice = textsAt(sheet, u"$150.00"_s).at(0);
    EXPECT_EQ(alarm.y, alarmPrice.y);
    EXPECT_EQ(mats.y, matsPrice.y);
    // The mark stands before each description.
    EXPECT_EQ(textsAt(sheet, u"*"_s).size(), 1u + 5u) << "MSRP caption and five items";
}

// P1's price rises to 349.50 and P3 is retired after A1 was saved. The sticker uses the current
// values, so A1's total is 20000 + 349.50 + 150.25 = $20,499.75, and B2's total is its MSRP,
// $18,500.50.
TEST_F(PrintPlacardTest, TotalIsTheMsrpPlusTheLinesPrinted)
{
    fx.addItem(u"P1"_s, u"Alarm"_s, 299, 10);
    fx.addItem(u"P2"_s, u"Mats"_s, 150.25, 20);
    fx.addItem(u"P3"_s, u"Retired"_s, 10, 30);
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000, {u"P1"_s, u"P2"_s, u"P3"_s});
    fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 18500.5);
    // After the vehicles were saved: a price goes up and an item is deleted.
    fx.context.db.execute(u"UPDATE Items SET amount = 349.5 WHERE pn = 'P1'"_s);
    fx.context.db.execute(u"UPDATE Items SET status = 0 WHERE pn = 'P3'"_s);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 2);
    const Sheet& sheet = recording().sheets.at(0);
    // The amounts on the total's line, in the half inch above its bottom.
    const double totalBottom = fx.context.layout[20].yb * 1440;
    QStringList totals;
    for (const RecordedOp& op : sheet) {
        if (op.kind == RecordedOp::Text && op.text.startsWith(u'$') && op.y < totalBottom &&
            op.y > totalBottom - 720)
            totals << op.text;
    }
    EXPECT_EQ(str(totals.join(u" | "_s)), "$20,499.75 | $18,500.50")
        << "the lines printed are $349.50 and $150.25";
    EXPECT_TRUE(testing_support::find(sheet, u"$349.50"_s));
    EXPECT_FALSE(testing_support::find(sheet, u"Retired"_s));
    // A1 is marked as printed.
    EXPECT_EQ(status(a), 1);
}

TEST_F(PrintPlacardTest, ItemWithoutDescriptionStillListsItsIncludes)
{
    // With no description, the includes line and the price still print, but without the
    // "Includes:" caption.
    fx.addItem(u"P1"_s, QString(), 100, 10, {u"Part one"_s});
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000, {u"P1"_s});
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const Sheet& sheet = recording().sheets.at(0);
    EXPECT_TRUE(testing_support::find(sheet, u"Part one"_s));
    EXPECT_TRUE(testing_support::find(sheet, u"$100.00"_s));
    EXPECT_FALSE(testing_support::find(sheet, u"Includes:"_s));
}

TEST_F(PrintPlacardTest, PriceFollowsAWrappedDescription)
{
    fx.addItem(u"P1"_s,
               u"Premium protection package covering paint fabric leather and "
               "wheels against the elements"_s,
               899, 10);
    fx.addItem(u"P2"_s, u"Wheel locks"_s, 49.5, 20);
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000, {u"P1"_s, u"P2"_s});
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const Sheet& sheet = recording().sheets.at(0);
    const auto locks = textsAt(sheet, u"Wheel locks"_s).at(0);
    const auto price = textsAt(sheet, u"$49.50"_s).at(0);
    const auto first = textsAt(sheet, u"$899.00"_s).at(0);
    EXPECT_EQ(locks.y, price.y);
    // The long description wraps, so the locks line and its price share a height more than 456
    // units below the first price.
    EXPECT_GT(price.y - first.y, 2 * 9.5 * 24) << "pushed down past the wrapped lines";
}

TEST_F(PrintPlacardTest, VehicleWithoutItemsPrintsEverythingElse)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 1);
    const QStringList texts = testing_support::texts(recording().sheets.at(0));
    // The sticker still carries its captions, the vehicle fields, the MSRP, the total and the
    // company texts. Each is compared without regard to case.
    for (const QString& t :
         {u"STOCK #:"_s, u"A1"_s, u"Model:"_s, u"Sedan"_s, u"VIN:"_s, u"1HGCM82633A004352"_s,
          u"$20,000.00"_s, u"TOTAL"_s, u"RIVERSIDE MOTORS"_s.toLower(), u"100 Main Street"_s})
        EXPECT_TRUE(texts.contains(t, Qt::CaseInsensitive)) << t.toStdString();
}

TEST_F(PrintPlacardTest, LogoIsDrawnWhenItsFileExistsAndSkippedOtherwise)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000);
    const QString logo = fx.home.file(u"logo.png"_s);
    // A 40 by 20 image is saved so that the logo file exists.
    QImage(40, 20, QImage::Format_RGB32).save(logo);
    fx.setCompany(u"s1"_s, logo);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(run(1), 2);
    int pictures = 0;
    for (const RecordedOp& op : recording().sheets.at(0)) {
        if (op.kind == RecordedOp::Picture) {
            ++pictures;
            const auto& r = fx.context.layout[1];
            // Each logo fills element 1's height from its top.
            EXPECT_EQ(op.rect.top(), r.yt * 1440);
            EXPECT_EQ(op.rect.height(), (r.yb - r.yt) * 1440);
        }
    }
    EXPECT_EQ(pictures, 2);

    // Prints one more vehicle; true when its sheet holds a picture.
    const auto nextStickerHasLogo = [&](const QString& stock) {
        fx.addVehicle(stock, u"Sedan"_s, 0, 20000);
        listNotPrinted();
        prompts.answer(ui::Answer::Yes);
        EXPECT_EQ(run(1), 1);
        const Sheet& sheet = printers.recordings.back()->sheets.at(0);
        return std::any_of(sheet.begin(), sheet.end(),
                           [](const RecordedOp& op) { return op.kind == RecordedOp::Picture; });
    };
    // A logo switch that is null does not count as on.
    fx.setCompany(u"t1"_s, QVariant());
    EXPECT_FALSE(nextStickerHasLogo(u"N1"_s));
    fx.setCompany(u"t1"_s, 1);
    fx.setCompany(u"s1"_s, fx.home.file(u"missing.png"_s));
    EXPECT_FALSE(nextStickerHasLogo(u"C3"_s));
    // A missing logo file writes nothing to the error log.
    EXPECT_TRUE(fx.home.errorLogLines().isEmpty());
}

} // namespace
