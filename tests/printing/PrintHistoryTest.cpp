// The record of each printed sticker, and which printed stickers are out of
// date: what changed since, in words, and a reprint that makes them current.

#include "printing/PrintHistory.h"

#include "PrintPlacardFixture.h"
#include "core/Database.h"
#include "printing/PrintText.h"
#include "printing/StaleStickers.h"
#include "printing/StickerComposer.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;
using testing_support::Sheet;
using testing_support::str;

namespace {

using namespace print_placard_testing;

// Stock number to the changes named for it.
using Changes = std::map<std::string, std::string>;

// Builds a map from stock number to that sticker's changes, joined with ", ", so comparisons
// ignore the order staleStickers returns; for example, changes {"VIN barcode", "QR code"} become
// "VIN barcode, QR code". If two entries share a stock number, only the later one is kept.
Changes changesOf(const std::vector<printing::StaleSticker>& stale)
{
    Changes out;
    for (const printing::StaleSticker& s : stale)
        out[str(s.stockNumber)] = str(s.changes.join(u", "_s));
    return out;
}

// Four printed vehicles: A1 with the sealant (and its includes lines) and the
// locks, B2 with the locks, C3 with the mats, D4 with nothing.
class PrintHistoryTest : public PrintPlacardTest {
protected:
    // Item positions 10, 20 and 30 set the item order, and only the sealant has an includes line.
    // Every test starts with the four vehicles printed in one run, so each has one history row and
    // no sticker is stale.
    void SetUp() override
    {
        sealant = fx.addItem(u"P1"_s, u"Paint sealant"_s, 399, 10, {u"Exterior coat"_s});
        locks = fx.addItem(u"P2"_s, u"Wheel locks"_s, 49.5, 20);
        mats = fx.addItem(u"P3"_s, u"Floor mats"_s, 150, 30);
        a1 = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000, {u"P1"_s, u"P2"_s});
        b2 = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 21000, {u"P2"_s});
        c3 = fx.addVehicle(u"C3"_s, u"Sedan"_s, 0, 22000, {u"P3"_s});
        d4 = fx.addVehicle(u"D4"_s, u"Sedan"_s, 0, 23000);
        listNotPrinted();
        // The Yes answer is scripted before run(1), which reads it. If the run does not print all
        // four, the assertion stops the test and shows the outcome's reason.
        prompts.answer(ui::Answer::Yes);
        ASSERT_EQ(run(1), 4) << str(outcome.reason);
    }

    // Checks every vehicle, because no key list is passed.
    Changes stale() { return changesOf(printing::staleStickers(fx.context)); }

    // Lists the out-of-date stickers and reprints them, as `print --stale` does.
    int reprintStale()
    {
        // Replaces the listed vehicles with those whose stickers are stale. With notPrinted off,
        // refillList shows that set and not the not-printed filter, so run(1) prints exactly them.
        view.listed = printing::openStaleVehicles(fx.context);
        view.notPrinted = false;
        view.refillList();
        prompts.answer(ui::Answer::Yes);
        return run(1);
    }

    void sql(const QString& statement, const QVariantList& params = {})
    {
        // Changes the data behind the printed stickers so that staleness can be checked against
        // the history.
        fx.context.db.execute(statement, params);
    }

    // Keys returned by addItem and addVehicle in SetUp.
    int sealant = 0, locks = 0, mats = 0;
    int a1 = 0, b2 = 0, c3 = 0, d4 = 0;
};

TEST_F(PrintHistoryTest, EachPrintedStickerIsRecordedWithWhatItShowed)
{
    QSqlQuery& q = fx.context.db.query(
        u"SELECT luser, lupdate, printer, fingerprint, content FROM PrintHistory "
        "WHERE vehicle = ?"_s,
        {a1});
    ASSERT_TRUE(q.next());
    // The row keeps the logon user, a non-empty update stamp and the fixture printer's name.
    EXPECT_EQ(q.value(0).toString(), fx.context.logonUser);
    EXPECT_FALSE(q.value(1).toString().isEmpty());
    EXPECT_EQ(q.value(2).toString(), u"Test Printer"_s);
    EXPECT_EQ(q.value(3).toString().size(), 64) << "a SHA-256 in hex";
    // The content is tab-separated name and value lines, and empty lines are dropped. The total is
    // 20000 + 399 + 49.50 = $20,448.50.
    const QStringList lines = q.value(4).toString().split(u'\n', Qt::SkipEmptyParts);
    q.finish();
    for (const QString& line :
         {u"stock\tA1"_s, u"msrp\t$20,000.00"_s, u"item %1#1\tPaint sealant"_s.arg(sealant),
          u"price %1#1\t$399.00"_s.arg(sealant), u"includes %1#1\tExterior coat"_s.arg(sealant),
          u"item %1#1\tWheel locks"_s.arg(locks), u"total\t$20,448.50"_s})
        EXPECT_TRUE(lines.contains(line)) << str(line) << "\n" << str(lines.join(u'\n'));
    // One run gives one row per vehicle, including D4, which has no items.
    for (int vehicle : {a1, b2, c3, d4})
        EXPECT_EQ(historyRows(vehicle), 1);
}

TEST_F(PrintHistoryTest, ChangesPutExactlyTheStickersThatShowThemOutOfDate)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        Changes expected;
    };
    // Each case makes one change and names every stock number it makes stale, with the wording of
    // its change.
    const Case cases[] = {
        {"nothing at all", [] {}, {}},
        {"MSRP",
         [this] { sql(u"UPDATE Data SET msrp = 20500 WHERE pkey = ?"_s, {b2}); },
         {{"B2", "MSRP"}}},
        {"item ticked",
         [this] {
             // Ticks the mats onto D4, which had no items, so only D4 is stale.
             sql(u"INSERT INTO Details (compid, id, pos, pn, stocknum) "
                 "VALUES (1, ?, 30, 'P3', 'D4')"_s,
                 {d4});
         },
         {{"D4", "item added: Floor mats"}}},
        {"item unticked",
         [this] { sql(u"DELETE FROM Details WHERE id = ? AND pn = 'P2'"_s, {a1}); },
         {{"A1", "item removed: Wheel locks"}}},
        {"catalogue description",
         [this] { sql(u"UPDATE Items SET [desc] = 'Locking lug nuts' WHERE pkey = ?"_s, {locks}); },
         {{"A1", "description of Wheel locks"}, {"B2", "description of Wheel locks"}}},
        {"catalogue price",
         [this] { sql(u"UPDATE Items SET amount = 175 WHERE pkey = ?"_s, {mats}); },
         {{"C3", "price of Floor mats"}}},
        {"includes line",
         [this] {
             // Changes the sealant's includes line, which only A1 prints.
             sql(u"UPDATE ItemDetails SET [desc] = 'Ceramic coat' WHERE pnkey = ?"_s, {sealant});
         },
         {{"A1", "includes of Paint sealant"}}},
        {"the company's disclaimer",
         [this] { fx.setCompany(u"s14"_s, u"Prices exclude tax and fees."_s); },
         {{"A1", "company texts"},
          {"B2", "company texts"},
          {"C3", "company texts"},
          {"D4", "company texts"}}},
        {"MSRP switched off",
         [this] { fx.setCompany(u"t19"_s, 0); },
         {{"A1", "MSRP"}, {"B2", "MSRP"}, {"C3", "MSRP"}, {"D4", "MSRP"}}},
        {"codes switched on",
         [this] {
             // t23 brings the VIN barcode and t24 with a qrtext brings the QR code. The next case
             // shows that t24 alone, with no qrtext, changes nothing.
             fx.setCompany(u"t23"_s, 1);
             fx.setCompany(u"t24"_s, 1);
             fx.setCompany(u"qrtext"_s, u"https://example.com/{stock}"_s);
         },
         {{"A1", "VIN barcode, QR code"},
          {"B2", "VIN barcode, QR code"},
          {"C3", "VIN barcode, QR code"},
          {"D4", "VIN barcode, QR code"}}},
        {"a QR code with nothing to carry", [this] { fx.setCompany(u"t24"_s, 1); }, {}},
        {"a change the sticker does not show",
         [this] { sql(u"UPDATE Data SET lupdate = 'later', yr = '2027' WHERE pkey = ?"_s, {c3}); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change is rolled back so that the cases do not build on one another.
        fx.context.db.beginTransaction();
        c.change();
        EXPECT_EQ(stale(), c.expected);
        fx.context.db.rollback();
        // Company settings are reloaded after the rollback; otherwise the next case would still
        // see the values this case set.
        fx.context.company.requery();
        EXPECT_EQ(stale(), Changes()) << "undone, every sticker is current again";
    }
}

TEST_F(PrintHistoryTest, ReprintMakesTheStickersCurrent)
{
    // D4's MSRP and the description that A1 and B2 print make three stale stickers, and C3 stays
    // current.
    sql(u"UPDATE Data SET msrp = 20500 WHERE pkey = ?"_s, {d4});
    sql(u"UPDATE Items SET [desc] = 'Locking lug nuts' WHERE pkey = ?"_s, {locks});
    EXPECT_EQ(stale().size(), 3u);

    EXPECT_EQ(reprintStale(), 3) << str(outcome.reason);
    // Only the stale vehicles are marked, in stock-number order. Each reprint adds a history row,
    // so C3 keeps one row and the others reach two.
    EXPECT_EQ(outcome.marked, (QStringList{u"A1"_s, u"B2"_s, u"D4"_s}));
    EXPECT_EQ(stale(), Changes());
    for (const auto& [vehicle, rows] : {std::pair{a1, 2}, {b2, 2}, {c3, 1}, {d4, 2}})
        EXPECT_EQ(historyRows(vehicle), rows) << vehicle;
    int shown = 0;
    // Only the reprint's recording is searched, so the two matches come from the new description
    // on A1 and B2.
    for (const Sheet& sheet : printers.recordings.back()->sheets)
        shown +=
            int(testing_support::texts(sheet).filter(u"lug nuts"_s, Qt::CaseInsensitive).size());
    EXPECT_EQ(shown, 2) << "the reprint shows the new description on A1 and B2";
}

// A window asks about the vehicles it shows; only those are checked, and in
// stock-number order whatever order they were asked in.
TEST_F(PrintHistoryTest, OnlyTheVehiclesAskedAboutAreChecked)
{
    // The locks' price makes A1 and B2 stale, and C3's MSRP makes C3 stale. D4 stays current.
    sql(u"UPDATE Items SET amount = 55 WHERE pkey = ?"_s, {locks});
    sql(u"UPDATE Data SET msrp = 22100 WHERE pkey = ?"_s, {c3});
    const auto stockNumbers = [](const std::vector<printing::StaleSticker>& stale) {
        QStringList out;
        for (const printing::StaleSticker& s : stale)
            out << s.stockNumber;
        return out;
    };
    // A1 is left out because it was not asked about, and D4 because it is current; B2 comes before
    // C3 despite the order asked.
    EXPECT_EQ(stockNumbers(printing::staleStickers(fx.context, {c3, b2, d4})),
              (QStringList{u"B2"_s, u"C3"_s}));
    EXPECT_EQ(stockNumbers(printing::staleStickers(fx.context, {d4})), QStringList());
    EXPECT_EQ(stockNumbers(printing::staleStickers(fx.context)),
              (QStringList{u"A1"_s, u"B2"_s, u"C3"_s}));
}

// A vehicle reprinted or written by another workstation after it was listed
// is not printed again; the others are.
TEST_F(PrintHistoryTest, ReprintSkipsAVehicleChangedSinceItWasListed)
{
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"reprinted",
         [this] {
             printing::recordPrintedStickers(fx.context.db, {{a1, {u"stock\tA1\n"_s, u"x"_s}}},
                                             u"other"_s, u"Other Printer"_s);
         }},
        {"written",
         [this] { sql(u"UPDATE Data SET rowversion = rowversion + 1 WHERE pkey = ?"_s, {a1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Raising the locks' price makes A1 and B2 stale again in every case, including after the
        // previous case's reprint.
        sql(u"UPDATE Items SET amount = amount + 1 WHERE pkey = ?"_s, {locks});
        view.listed = printing::openStaleVehicles(fx.context);
        // Only A1 and B2 are listed.
        ASSERT_EQ(view.listed->size(), 2);
        view.notPrinted = false;
        view.refillList();
        // The change comes after listing and before the run, so the run finds A1 different from
        // when it was listed.
        c.meanwhile();
        // The count is taken after the change, so a row written by the "reprinted" case counts as
        // already there.
        const int a1Rows = historyRows(a1);
        prompts.answer(ui::Answer::Yes);
        // B2 prints; A1 is counted as skipped, not as a failure.
        EXPECT_EQ(run(1), 1) << str(outcome.reason);
        EXPECT_EQ(outcome.skipped, 1);
        EXPECT_EQ(outcome.marked, QStringList{u"B2"_s});
        EXPECT_EQ(historyRows(a1), a1Rows) << "A1 not printed again";
        // Whatever the other workstation did, the next check tells A1 afresh.
        view.listed.reset();
        reprintStale();
        EXPECT_EQ(stale(), Changes());
    }
}

TEST_F(PrintHistoryTest, FingerprintFollowsWhatPrintsNotWhereItComesFrom)
{
    // The recorder is built from the company's current sticker setup.
    const printing::StickerSetup setup = printing::stickerSetupOf(fx.context);
    const printing::StickerRecorder recorder(setup);
    printing::StickerContent content{
        u"A1"_s,  u"Sedan"_s, u"1HGCM82633A004352"_s,
        u"Yes"_s, 20000,      {{49.5, u"Wheel locks"_s, false, {}, locks}}};
    // The record holds the fingerprint and the content lines that are compared later.
    const printing::StickerRecord first = recorder.recordOf(content);
    EXPECT_EQ(recorder.recordOf(content).fingerprint, first.fingerprint) << "the same each time";

    printing::StickerContent otherItem = content;
    // Pointing the line at another item with the same texts leaves the fingerprint unchanged.
    otherItem.lines[0].itemKey = mats;
    EXPECT_EQ(recorder.recordOf(otherItem).fingerprint, first.fingerprint)
        << "another item printing the same texts";

    printing::StickerContent tabbed = content;
    // A tab inside the description changes the fingerprint, but stickerChanges still reports only
    // the description. The tab therefore does not start a new field in the tab-separated content.
    tabbed.lines[0].desc = u"Wheel\tlocks"_s;
    const printing::StickerRecord record = recorder.recordOf(tabbed);
    EXPECT_NE(record.fingerprint, first.fingerprint);
    EXPECT_EQ(printing::stickerChanges(first.content, record.content),
              QStringList{u"description of Wheel locks"_s})
        << "a tab in a text stays inside its line";

    printing::StickerContent unprintable = content;
    // An unprintable MSRP still produces a record, and it differs from the first only in the MSRP.
    unprintable.msrp = u"inf"_s;
    const printing::StickerRecord bad = recorder.recordOf(unprintable);
    EXPECT_EQ(printing::stickerChanges(first.content, bad.content), QStringList{u"MSRP"_s});
}

} // namespace
