// Deleting the shown vehicle, the menus, the user guide, leaving the window
// and the about box.

#include "vehicles/MainWindow.h"

#include "MainWindowFixture.h"
#include "catalogue/CatalogueWindow.h"
#include "core/Paths.h"
#include "printing/PrintBatchWindow.h"
#include "setup/CompanySetupWindow.h"
#include "support/TestText.h"
#include "vehicles/AboutBox.h"
#include "vehicles/UserGuide.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using vehicles_testing::goodVin;
using vehicles_testing::MainWindowTest;

// Two rounds against one loaded vehicle. The first question is answered No, and both the stored
// row and the loaded record must survive it. Only the second round, answered Yes, deletes. Each
// prompts.answer scripts the reply to the next question the window asks.
TEST_F(MainWindowTest, DeletesTheVehicleWithItsLinesAfterAsking)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();

    prompts.answer(Answer::No);
    window->deleteShownVehicle();
    // The title is "Delete Record: " followed by the stock number, a space and the VIN. The text
    // joins its lines with carriage returns.
    EXPECT_EQ(str(prompts.shown().back().title), "Delete Record: A100 " + str(goodVin));
    EXPECT_EQ(str(prompts.shown().back().text),
              "Are you sure you want to delete this record?\rStock Number: A100\rVIN: " +
                  str(goodVin) + "\rDelete it?");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    EXPECT_TRUE(window->recordLoaded());

    prompts.answer(Answer::Yes);
    window->deleteShownVehicle();
    // Counting the whole Data table works here because the fixture stores no other vehicle in this
    // test.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 0);
    // Details lines are keyed by the vehicle's pkey, so the single PFP-100 line has to go with the
    // row.
    EXPECT_TRUE(storedLines(key).isEmpty());
    EXPECT_TRUE(inAddingState());
    // After a delete the entry starts over as a new vehicle, with the two default items ticked and
    // listed again.
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
}

// After loading, the boxes are edited so they name a different stored vehicle. The delete must
// still go by the loaded record: N3001 and its line are removed, while N1001 keeps its row and its
// PFP-100 line at band 10.
TEST_F(MainWindowTest, DeleteRemovesTheLoadedVehicleWhateverTheStockBoxSays)
{
    const int loaded = fixture.addVehicle(u"N3001"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s}, 0,
                                          u"5YJSA1E14HF000001"_s);
    const int typed = fixture.addVehicle(u"N1001"_s, u"Civic"_s, 0, 20000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"N3001"_s);
    window->lookUpStockNumber();
    window->stockNumberEdit->setText(u"N1001"_s);
    window->vinEdit->setText(goodVin);

    prompts.answer(Answer::Yes);
    window->deleteShownVehicle();

    // The question quotes the loaded vehicle's stock number and VIN, not the N1001 and the VIN now
    // typed in the boxes.
    EXPECT_EQ(str(prompts.shown().back().text),
              "Are you sure you want to delete this record?\rStock Number: N3001\r"
              "VIN: 5YJSA1E14HF000001\rDelete it?");
    EXPECT_EQ(str(prompts.shown().back().title), "Delete Record: N3001 5YJSA1E14HF000001");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey = ?"_s, {loaded}), 0);
    EXPECT_TRUE(storedLines(loaded).isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE pkey = ?"_s, {typed}), 1);
    EXPECT_EQ(storedLines(typed), QStringList{u"PFP-100/10"_s});
    EXPECT_TRUE(inAddingState());
}

TEST_F(MainWindowTest, ADeleteThatFindsNothingSaysSoAndStillResets)
{
    // An empty QString as the last argument stores the vehicle without a VIN, and the empty list
    // gives it no item lines.
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {}, 0, QString());
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // Another workstation deletes it meanwhile.
    context.db.execute(u"DELETE FROM Data WHERE pkey = ?"_s, {key});
    // Two replies in order: Yes to the delete question, then Ok to the error shown when the row
    // turns out to be gone.
    prompts.answer(Answer::Yes).answer(Answer::Ok);
    window->deleteShownVehicle();
    // texts().first() is the first question shown. With no VIN stored, its VIN line is left out
    // entirely.
    EXPECT_EQ(str(prompts.texts().first()),
              "Are you sure you want to delete this record?\rStock Number: A100\rDelete it?")
        << "a vehicle without a VIN";
    EXPECT_EQ(str(prompts.shown().back().text), "Error Deleting Record, Stock Number: A100");
    // A failed delete still clears the entry, so the window never stays on a vehicle that no
    // longer exists.
    EXPECT_TRUE(inAddingState());
}

TEST_F(MainWindowTest, MenusOpenTheirWindowsWhileTheMainWindowHides)
{
    // answerModal takes the next modal window the main window opens and runs this handler on it
    // instead. The int the handler returns is handed back as that window's result.
    prompts.answerModal([this](QWidget& w) {
        EXPECT_NE(dynamic_cast<printing::PrintBatchWindow*>(&w), nullptr);
        // This is checked inside the handler because the main window is hidden only while the
        // print window is open; it must be visible again once the handler returns.
        EXPECT_FALSE(window->isVisible());
        return 0;
    });
    window->printAction->trigger();
    EXPECT_TRUE(window->isVisible());

    prompts.answerModal([this](QWidget& w) {
        EXPECT_NE(dynamic_cast<catalogue::CatalogueWindow*>(&w), nullptr);
        // An item added while the catalogue window is open must appear in the main catalogue list
        // once it closes. AAA-1 sorts before every other part number, so it takes row 0.
        fixture.addItem(u"AAA-1"_s, u"First"_s, 5, 10);
        return 0;
    });
    window->addItemsAction->trigger();
    EXPECT_EQ(lineOf(u"AAA-1"_s), 0);

    // The program directory is a folder of its own here; the build puts the
    // guide beside the executable, and Help finds it there.
    prompts.answer(Answer::Ok);
    window->helpAction->trigger();
    EXPECT_EQ(str(prompts.shown().back().text),
              "User Guide Located In Placard Directory\r" +
                  str(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                               u"/user-guide.md"_s)));
    // Requires that the Ok and both modal handlers were each used, so no menu skipped its window
    // or its message.
    EXPECT_TRUE(prompts.allAnswered());
}

// findUserGuide returns the guide's path, with native separators, from the first folder that holds
// it, or an empty string. userGuideMessage turns that into Help's text, listing every folder
// looked in when none holds the guide.
TEST(UserGuideTest, TheFirstFolderHoldingTheGuideIsNamedElseEveryFolderLookedIn)
{
    QTemporaryDir withGuide;
    QTemporaryDir without;
    // Both temporary folders are removed when they go out of scope at the end of the test.
    ASSERT_TRUE(withGuide.isValid() && without.isValid());
    QFile guide(withGuide.filePath(u"user-guide.md"_s));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    // Closing at once leaves an empty file; only its presence matters to the search.
    guide.close();
    const QString found = QDir::toNativeSeparators(guide.fileName());

    EXPECT_EQ(str(vehicles::findUserGuide({without.path(), withGuide.path()})), str(found));
    // Either order gives the same path, since only one of the two folders holds the file.
    EXPECT_EQ(str(vehicles::findUserGuide({withGuide.path(), without.path()})), str(found));
    EXPECT_TRUE(vehicles::findUserGuide({without.path()}).isEmpty());
    EXPECT_EQ(str(vehicles::userGuideMessage({without.path(), withGuide.path()})),
              "User Guide Located In Placard Directory\r" + str(found));
    EXPECT_EQ(str(vehicles::userGuideMessage({without.path()})),
              "User Guide Not Found. Looked In:\r" + str(QDir::toNativeSeparators(without.path())));

    // The program directory comes first, the executable's folder after it.
    const QStringList folders = vehicles::userGuideFolders();
    // ASSERT rather than EXPECT, because first() and last() on an empty list would be undefined.
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(str(folders.first()), str(core::programDirectory()));
    EXPECT_EQ(str(folders.last()), str(QCoreApplication::applicationDirPath()));
}

TEST_F(MainWindowTest, ASavedCompanyRenamesTheWindowAndRefillsTheModels)
{
    // The new model goes straight into the table, so it can reach the model box only if the window
    // refills its list after the setup window reports a save.
    context.db.execute(u"INSERT INTO Models (compid, model, cartruck) VALUES (1, 'Ranger', 1)"_s);
    // The company's own layout, so the setup window opens without questions.
    context.db.execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, "
                       "alignment, font, fontsize, bold, underline, border, borderwidth, caps) "
                       "SELECT 1, LabelID, seq, type, xl, xr, yb, yt, alignment, font, fontsize, "
                       "bold, underline, border, borderwidth, caps FROM DefPrintInfo WHERE "
                       "LabelID = 1"_s);
    prompts.answerModal([](QWidget& w) {
        auto* setupWindow = dynamic_cast<setup::CompanySetupWindow*>(&w);
        EXPECT_NE(setupWindow, nullptr);
        if (setupWindow) {
            // Emitting the signal here makes the setup window report a save without any field
            // being filled in.
            Q_EMIT setupWindow->companySaved();
        }
        return 0;
    });
    window->setupAction->trigger();
    // The title now carries the company's name after a comma, where at start it had only the
    // program name and a space.
    EXPECT_EQ(str(window->windowTitle()), "Placard, Riverside Motors");
    EXPECT_GE(window->modelBox->findText(u"Ranger"_s), 0);
}

// With no vehicle loaded, the Exit menu entry and the exit button each emit exitRequested once,
// and neither asks a question first.
TEST_F(MainWindowTest, ExitEndsTheProgramFromTheMenuAndTheButton)
{
    int requests = 0;
    QObject::connect(window.get(), &vehicles::MainWindow::exitRequested,
                     [&requests] { ++requests; });
    window->exitAction->trigger();
    window->exitButton->click();
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainWindowTest, CancelDropsTheLoadedVehicleInsteadOfEndingTheProgram)
{
    fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5, {u"WLK-20"_s});
    int requests = 0;
    QObject::connect(window.get(), &vehicles::MainWindow::exitRequested,
                     [&requests] { ++requests; });
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // While a vehicle is loaded, the exit button reads &Cancel instead of E&xit.
    ASSERT_EQ(str(window->exitButton->text()), "&Cancel");
    // This changed MSRP must not reach the database; the stored 31250.5 is checked after the
    // click.
    window->msrpEdit->setText(u"99"_s);

    window->exitButton->click();

    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(window->recordLoaded());
    EXPECT_TRUE(window->stockNumberEdit->text().isEmpty());
    EXPECT_EQ(str(window->saveButton->text()), "&Add");
    EXPECT_EQ(str(window->exitButton->text()), "E&xit");
    QSqlQuery& q = context.db.query(u"SELECT msrp FROM Data WHERE stocknum = 'A100'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 31250.5) << "nothing saved";
    // finish releases the query's result before the next click touches the database again.
    q.finish();
    // Back in the new-entry state, the same button reads E&xit again and this time asks to end the
    // program.
    window->exitButton->click();
    EXPECT_EQ(requests, 1);
}

TEST(AboutBoxTest, ShowsTheVersionAndClosesByItself)
{
    vehicles::AboutBox about;
    EXPECT_TRUE(about.versionLabel->text().startsWith(u"Version "_s));
    // The version text must hold exactly two dots, so three dot-separated parts follow "Version ".
    EXPECT_EQ(about.versionLabel->text().count(u'.'), 2);
    EXPECT_EQ(str(about.platformLabel->text()), "Platform 98,NT,2000,XP");
    // 60000 ms is one minute. The timer is already running once the box is constructed, before
    // show.
    EXPECT_EQ(about.closeTimer->interval(), 60000);
    EXPECT_TRUE(about.closeTimer->isActive());
    bool closed = false;
    QObject::connect(&about, &QDialog::finished, [&closed] { closed = true; });
    about.show();
    // Fire the timer now rather than wait the minute.
    about.closeTimer->start(0);
    // Up to 1000 rounds of event processing, each capped at 10 ms, stopping as soon as finished
    // has fired.
    for (int i = 0; i < 1000 && !closed; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(closed);
}

} // namespace
