/*
 * Checks the main window's sticker preview against what saving would store. The fixture provides
 * four catalogue items and one model; tick checks catalogue lines, and settle lets the window's
 * timers redraw. described flattens a StickerContent into strings, so the preview's content and
 * the one StickerItems rebuilds from the saved row compare line by line. Other tests require a new
 * page after each keystroke or tick, that hiding the preview is saved in the ShowPreview setting
 * and read by the next window, and that without a company no page is drawn and a reason is given.
 */
#include "vehicles/MainWindow.h"

#include "core/Settings.h"
#include "printing/StickerView.h"
#include "setup/ModelList.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;

namespace {

// The lines of a sticker as "desc $amount [includes...]".
QStringList described(const printing::StickerContent& content)
{
    // The header fields come first, with the MSRP fixed to two decimals, so 21500 becomes
    // "21500.00".
    QStringList out{content.stockNumber.toString(), content.vin.toString(),
                    content.model.toString(), content.serviceAgreement.toString(),
                    QString::number(content.msrp.toDouble(), 'f', 2)};
    for (const printing::StickerLine& line : content.lines) {
        // Amounts use QString::number's shortest form, so 495 prints as "$495". Bracketed includes
        // are added only when hasIncludes is set.
        QString text = line.desc.toString() + u" $"_s + QString::number(line.amount.toDouble());
        if (line.hasIncludes)
            text += u" ["_s + QVariant(line.includes).toStringList().join(u", "_s) + u']';
        out << text;
    }
    return out;
}

class MainWindowPreviewTest : public ::testing::Test {
protected:
    MainWindowPreviewTest()
    {
        // The arguments after the description are price, band and includes. The 2 at the end marks
        // the items ticked by default, ETC-01 and WLK-20, which is why the sticker test lists
        // Etching and Wheel Locks without ticking them.
        fixture.addItem(u"WLK-20"_s, u"Wheel Locks"_s, 45, 50, {}, 2);
        fixture.addItem(u"PFP-100"_s, u"Paint Protection"_s, 495, 10,
                        {u"Paint sealant"_s, u"Fabric guard"_s});
        fixture.addItem(u"ETC-01"_s, u"Etching"_s, 199, 30, {}, 2);
        fixture.addItem(u"NTF-04"_s, u"Nitrogen"_s, 99, 30);
        context.db.execute(u"INSERT INTO Models (compid, model, cartruck) VALUES (?, 'Civic', 0)"_s,
                           {context.CompID});
        window = std::make_unique<vehicles::MainWindow>(context, printers);
        setup::fillModelList(context, *window->modelBox, QString());
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    void tick(const QString& pn)
    {
        QListWidget& list = *window->catalogueList;
        for (int i = 0; i < list.count(); ++i) {
            // Matching the part number plus a space keeps PFP-100 from also ticking a longer part
            // number that starts with it.
            if (list.item(i)->text().startsWith(pn + u' '))
                list.item(i)->setCheckState(Qt::Checked);
        }
    }

    // Lets the window's own timers run, as the event loop between keystrokes does.
    static void settle() { QCoreApplication::processEvents(); }

    testing_support::StickerFixture fixture;
    core::AppContext& context = fixture.context;
    testing_support::RecordingPrinterSystem printers;
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<vehicles::MainWindow> window;
};

TEST_F(MainWindowPreviewTest, ShowsTheStickerThatTheSavedVehicleWillPrint)
{
    tick(u"NTF-04"_s);
    tick(u"PFP-100"_s);
    // The leading space and lower case are entered on purpose: the sticker shows "A100", trimmed
    // and upper-cased, and the MSRP "21,500.00" comes out as 21500.00.
    window->stockNumberEdit->setText(u" a100"_s);
    window->vinEdit->setText(u"1HGCM82633A004352"_s);
    window->modelBox->setCurrentIndex(window->modelBox->findText(u"Civic"_s));
    window->msrpEdit->setText(u"21,500.00"_s);
    settle();

    const printing::StickerContent shown = window->stickerContent();
    // Lines come out in band order: 10, 30, 30, 50. The service agreement reads "Yes", from the
    // company's default.
    EXPECT_EQ(described(shown),
              (QStringList{u"A100"_s, u"1HGCM82633A004352"_s, u"Civic"_s, u"Yes"_s, u"21500.00"_s,
                           u"Paint Protection $495 [Paint sealant, Fabric guard]"_s,
                           u"Etching $199"_s, u"Nitrogen $99"_s, u"Wheel Locks $45"_s}));
    // On failure, the stream prints the preview's problem text, which says why no page was drawn.
    ASSERT_NE(window->stickerView->preview().page, nullptr)
        << str(window->stickerView->preview().problem);

    window->save();
    // No question is shown at all, since the VIN, model and MSRP are all acceptable.
    ASSERT_TRUE(prompts.shown().empty());
    context.vehicles.open(u"SELECT * FROM Data WHERE stocknum = 'A100'"_s);
    ASSERT_FALSE(context.vehicles.eof());
    printing::StickerItems stored(context.db, context.CompID);
    stored.expect({context.vehicles.value(u"pkey"_s)});
    // The sticker rebuilt from the stored row and its lines must equal the preview shown before
    // the save.
    EXPECT_EQ(described(stored.contentOf(context.vehicles)), described(shown));
}

TEST_F(MainWindowPreviewTest, FollowsEachKeystrokeAndTick)
{
    settle();
    const auto shownStock = [this] { return window->stickerContent().stockNumber.toString(); };
    window->stockNumberEdit->setText(u"N3"_s);
    settle();
    EXPECT_EQ(shownStock(), u"N3"_s);
    // A different page object after the change means the preview was drawn again, not just left in
    // place.
    const auto* before = window->stickerView->preview().page.get();
    window->stockNumberEdit->setText(u"N30"_s);
    settle();
    EXPECT_NE(window->stickerView->preview().page.get(), before) << "not drawn again";

    before = window->stickerView->preview().page.get();
    tick(u"NTF-04"_s);
    settle();
    EXPECT_NE(window->stickerView->preview().page.get(), before) << "not drawn again";
}

TEST_F(MainWindowPreviewTest, HidingIsKeptForTheNextStart)
{
    ASSERT_TRUE(window->previewAction->isChecked());
    ASSERT_TRUE(window->stickerView->isVisible());

    window->previewAction->trigger();
    EXPECT_FALSE(window->stickerView->isVisible());
    // The choice is stored as "0" at once, not when the window closes.
    EXPECT_EQ(core::setting(u"ShowPreview"_s), u"0"_s);

    // A second window on the same context reads the stored setting when it is built, so it starts
    // with the preview hidden.
    vehicles::MainWindow next(context, printers);
    next.show();
    EXPECT_FALSE(next.previewAction->isChecked());
    EXPECT_FALSE(next.stickerView->isVisible());
    next.previewAction->trigger();
    EXPECT_TRUE(next.stickerView->isVisible());
    EXPECT_EQ(core::setting(u"ShowPreview"_s), u"1"_s);
}

TEST_F(MainWindowPreviewTest, SaysWhyThereIsNoStickerWithoutACompany)
{
    // Closing the company record set leaves updatePreview with no company to draw for.
    context.company.close();
    window->updatePreview();
    EXPECT_EQ(window->stickerView->preview().page, nullptr);
    EXPECT_TRUE(window->stickerView->preview().problem.startsWith(u"No company is set up yet"_s))
        << str(window->stickerView->preview().problem);
}

} // namespace
