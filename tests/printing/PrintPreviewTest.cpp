/*
 * Checks the print window's preview against the real print run: previewing shows the sheets from
 * the chosen start column and prints nothing or changes no status, the preview's print button runs
 * the same print as the window's, and a layout that would put a sticker off the sheet is refused
 * with the run's own message. The fixture saves the printer setting, adds three unprinted vehicles
 * on two-across stock, shows the window and lists them through searchOrPrint. Tests script the
 * preview dialog with prompts.answerModal, then read each vehicle's status and count the sheets
 * the recording printers received.
 */
#include "printing/PrintBatchWindow.h"

#include "core/Settings.h"
#include "printing/SheetPreviewDialog.h"
#include "printing/StickerView.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

// How much ink lies in each half of an image, left and right.
std::pair<int, int> inkByHalf(const QImage& image)
{
    // Converting to grayscale lets a pixel darker than 128 count as ink; columns from width / 2
    // onward count as the right half.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    int left = 0;
    int right = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (line[x] < 128)
                ++(x < gray.width() / 2 ? left : right);
        }
    }
    return {left, right};
}

// Three unprinted vehicles on a two-across stock, listed in the print window.
class PrintPreviewTest : public ::testing::Test {
protected:
    PrintPreviewTest()
        : window(context, printers)
    {
        core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
        for (const QString& stock : {u"N1"_s, u"N2"_s, u"N3"_s})
            keys.push_back(fixture.addVehicle(stock, u"Camry"_s, 0, 20000));
        window.show();
        QApplication::setActiveWindow(&window);
        // Lists the three vehicles, so each test starts with them in the window's list.
        window.searchOrPrint();
    }

    QList<int> statuses()
    {
        QList<int> out;
        for (int key : keys) {
            QSqlQuery& q = context.db.query(u"SELECT status FROM Data WHERE pkey = ?"_s, {key});
            // -1 marks a vehicle row that is no longer found.
            out << (q.next() ? q.value(0).toInt() : -1);
            q.finish();
        }
        return out;
    }

    int sheetsPrinted() const
    {
        int sheets = 0;
        // Counts sheets over every recording, so a print through any printer object is seen.
        for (const auto& recording : printers.recordings)
            sheets += int(recording->sheets.size());
        return sheets;
    }

    testing_support::StickerFixture fixture;
    core::AppContext& context = fixture.context;
    testing_support::RecordingPrinterSystem printers;
    testing_support::ScriptedPrompter prompts;
    printing::PrintBatchWindow window;
    std::vector<int> keys;
};

TEST_F(PrintPreviewTest, ShowsTheSheetsFromTheStartColumnAndChangesNothing)
{
    ASSERT_EQ(context.labelStock.columnsAcross(), 2);
    ASSERT_EQ(window.vehicleList->count(), 3);
    // Starting in the right column puts N1 on the right of sheet 1, leaving its left half without
    // ink.
    window.rightColumnButton->setChecked(true);
    QStringList labels;
    std::pair<int, int> firstSheetInk;
    prompts.answerModal([&](QWidget& shown) {
        auto& dialog = dynamic_cast<printing::SheetPreviewDialog&>(shown);
        const printing::StickerPreview& sheets = dialog.sheetView->preview();
        firstSheetInk = inkByHalf(sheets.page->image(0, 40));
        labels << dialog.sheetLabel->text();
        // Three stickers two across from column 2 make two sheets, so Next is disabled on the
        // second.
        dialog.nextButton->click();
        labels << dialog.sheetLabel->text();
        EXPECT_FALSE(dialog.nextButton->isEnabled());
        dialog.closeButton->click();
        return dialog.result();
    });
    window.preview();

    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(labels, (QStringList{u"Sheet 1 of 2"_s, u"Sheet 2 of 2"_s}));
    EXPECT_EQ(firstSheetInk.first, 0) << "the first sticker goes in the right column";
    EXPECT_GT(firstSheetInk.second, 0);
    EXPECT_EQ(statuses(), (QList<int>{0, 0, 0}));
    EXPECT_EQ(sheetsPrinted(), 0);
}

TEST_F(PrintPreviewTest, PrintThereRunsThePrintAsThePrintButtonDoes)
{
    prompts.answerModal([](QWidget& shown) {
        auto& dialog = dynamic_cast<printing::SheetPreviewDialog&>(shown);
        dialog.printButton->click();
        return dialog.result();
    });
    // Yes answers the load prompt that the print raises after the dialog's Print button is
    // clicked.
    prompts.answer(Answer::Yes);
    window.preview();

    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(statuses(), (QList<int>{1, 1, 1}));
    EXPECT_EQ(sheetsPrinted(), 2);
    EXPECT_EQ(str(window.statusLabel->text()), "3 Placards Printed");
}

TEST_F(PrintPreviewTest, AStickerOffTheSheetIsRefusedAsTheRunRefusesIt)
{
    context.xAdj = 20;
    // The preview's own check returns no page and a problem text instead of drawing.
    const printing::BatchPreview sheets = printing::previewBatch(context, window, 1);
    EXPECT_EQ(sheets.page, nullptr);
    EXPECT_FALSE(sheets.problem.isEmpty());

    prompts.answer(Answer::Ok);
    window.preview();
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The window shows the preview's problem text as its only prompt, and no vehicle is claimed.
    EXPECT_EQ(prompts.shown()[0].text, sheets.problem);
    EXPECT_EQ(statuses(), (QList<int>{0, 0, 0}));
}

} // namespace
