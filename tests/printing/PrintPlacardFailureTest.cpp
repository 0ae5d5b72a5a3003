// Runs that fail: numbers no sticker can hold, a blank sticker, a database
// error, and output lost on its way to the printer.

#include "printing/PrintPlacard.h"

#include "PrintPlacardFixture.h"
#include "core/Database.h"
#include "support/RecordingPage.h"
#include "support/RefusedRows.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using testing_support::Sheet;
using testing_support::str;

namespace {

using namespace print_placard_testing;

TEST_F(PrintPlacardTest, NumbersThatCannotBeRightFailTheRunNamingThem)
{
    struct Case {
        const char* column;
        QVariant value;
        const char* reason;
    };
    const Case cases[] = {
        {"rcol", u"nan"_s, "rcol = nan"},
        {"rcol", 1e308, "rcol = 1e+308"},
        {"msrp", u"inf"_s, "Stock # B2: Amount is not a number: inf"},
        // Prints as a number, but no total that holds it can.
        {"msrp", 1e13, "Stock # B2: Amount too large to print: 10000000000000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fx.context.db.execute(u"DELETE FROM Data"_s);
        const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
        const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000);
        if (QString::fromUtf8(c.column) == u"rcol"_s) {
            fx.setCompany(u"rcol"_s, c.value);
        } else if (testing_support::onServer() && c.value.typeId() == QMetaType::QString) {
            // A server's currency column holds no infinity: such an amount is
            // refused when written and never reaches a sticker.
            EXPECT_THROW(
                fx.context.db.execute(u"UPDATE Data SET msrp = ? WHERE pkey = ?"_s, {c.value, b}),
                core::PlacardError);
            continue;
        } else {
            fx.context.db.execute(u"UPDATE Data SET msrp = ? WHERE pkey = ?"_s, {c.value, b});
        }
        listNotPrinted();
        prompts.answer(ui::Answer::Yes);
        EXPECT_EQ(run(1), -1);
        EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.reason))) << str(outcome.reason);
        EXPECT_EQ(status(a), 0);
        EXPECT_EQ(status(b), 0);
        fx.setCompany(u"rcol"_s, 4.25);
    }
}

// An imported VIN Code 39 cannot hold stops the run at its sticker: the
// vehicles before it on the sheet are not marked either, as nothing came out.
TEST_F(PrintPlacardTest, AVinTheBarcodeCannotHoldFailsTheRunAtItsSticker)
{
    fx.setCompany(u"t23"_s, 1);
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    const int b = fx.addVehicle(u"B2"_s, u"Sedan"_s, 0, 20000, {}, 0, u"1HGCM8263_A004352"_s);
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), -1);
    EXPECT_TRUE(outcome.reason.startsWith(
        u"Stock # B2: the VIN barcode cannot hold \"1HGCM8263_A004352\""_s))
        << str(outcome.reason);
    EXPECT_EQ(status(a), 0);
    EXPECT_EQ(status(b), 0);
    EXPECT_TRUE(recording().sheets.empty());
}

TEST_F(PrintPlacardTest, StickerThatComesOutBlankFailsTheRun)
{
    const int a = fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    // Every element refuses a null company offset, so nothing is drawn.
    fx.setCompany(u"xadj"_s, QVariant());
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);
    EXPECT_EQ(run(1), -1);
    EXPECT_EQ(str(outcome.reason),
              "Stock # A1: nothing could be printed on the sticker; see the error log");
    EXPECT_EQ(status(a), 0);
    EXPECT_TRUE(recording().sheets.empty());
}

TEST_F(PrintPlacardTest, DatabaseFailureIsReportedAsAFailedRun)
{
    fx.addVehicle(u"A1"_s, u"Sedan"_s, 0, 20000);
    listNotPrinted();
    fx.context.db.execute(u"DROP TABLE ItemDetails"_s);
    fx.context.db.execute(u"ALTER TABLE Items RENAME TO ItemsGone"_s);
    prompts.answer(ui::Answer::Yes);
    EXPECT_LT(run(1), 0);
    EXPECT_EQ(view.statusTexts.last(), u"Error Printing"_s);
    const QStringList log = fx.home.errorLogLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(u"Msg: PrintPlacard  Error: "_s)) << log.last().toStdString();
}

// Stock numbers of the stickers on the sheets that came out.
QStringList stocksOn(const std::vector<Sheet>& sheets, const QStringList& among)
{
    QStringList out;
    for (const Sheet& sheet : sheets) {
        for (const QString& text : testing_support::texts(sheet)) {
            if (among.contains(text))
                out << text;
        }
    }
    return out;
}

struct LostOutputCase {
    const char* name;
    int sheetsPerCommit; // 1: each sheet a print job of its own; 100: one file
    int failAtSheet;     // 0: never
    int failClaimOf;     // 1-based vehicle whose marking the database refuses; 0: none
    int printed;
};

class PrintPlacardLostOutput : public PrintPlacardTest,
                               public ::testing::WithParamInterface<LostOutputCase> {};

// Six vehicles on three two-across sheets; whatever fails, a vehicle is marked
// exactly when its sticker came out, and the count says how many did.
TEST_P(PrintPlacardLostOutput, MarksExactlyTheStickersThatCameOut)
{
    const LostOutputCase& c = GetParam();
    const QStringList stocks{u"A1"_s, u"B2"_s, u"C3"_s, u"D4"_s, u"E5"_s, u"F6"_s};
    std::vector<int> keys;
    for (const QString& stock : stocks)
        keys.push_back(fx.addVehicle(stock, u"Sedan"_s, 0, 20000));
    if (c.failClaimOf > 0)
        testing_support::refuseRows(fx.context.db, u"UPDATE OF status"_s, u"Data"_s,
                                    u"NEW.pkey = %1"_s.arg(keys[size_t(c.failClaimOf - 1)]),
                                    u"disk I/O error"_s);
    printers.sheetsPerCommit = c.sheetsPerCommit;
    printers.failAtSheet = c.failAtSheet;
    listNotPrinted();
    prompts.answer(ui::Answer::Yes);

    run(1);

    const bool fails = c.failAtSheet > 0 || c.failClaimOf > 0;
    EXPECT_EQ(outcome.failed, fails);
    EXPECT_EQ(outcome.printed, c.printed);
    const QStringList out = stocksOn(recording().sheets, stocks);
    EXPECT_EQ(out, stocks.mid(0, c.printed));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(status(keys[i]), out.contains(stocks[int(i)]) ? 1 : 0) << str(stocks[int(i)]);
        EXPECT_EQ(historyRows(keys[i]), status(keys[i]))
            << str(stocks[int(i)]) << ": its history row goes with its claim";
    }
    EXPECT_TRUE(recording().pending.empty()) << "nothing left half sent";
    if (fails) {
        EXPECT_EQ(view.statusTexts.last(), u"Error Printing"_s);
        EXPECT_FALSE(outcome.reason.isEmpty());
    }
    EXPECT_EQ(view.entryCount(), 6 - c.printed) << "the list shows what is left";
}

const LostOutputCase lostOutputCases[] = {
    {"JobsAllAccepted", 1, 0, 0, 6},
    {"FirstJobRefused", 1, 1, 0, 0},
    {"MiddleJobRefused", 1, 2, 0, 2},
    {"LastJobRefused", 1, 3, 0, 4},
    {"FileComplete", 100, 0, 0, 6},
    {"FileFailsAtFirstSheet", 100, 1, 0, 0},
    {"FileFailsAtMiddleSheet", 100, 2, 0, 0},
    {"FileFailsAtLastSheet", 100, 3, 0, 0},
    {"FilesOfTwoSheetsLastFails", 2, 3, 0, 4},
    {"MarkingRefusedMidRun", 1, 0, 5, 4},
    {"MarkingRefusedInAFile", 100, 0, 5, 0},
};

INSTANTIATE_TEST_SUITE_P(Faults, PrintPlacardLostOutput, ::testing::ValuesIn(lostOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
