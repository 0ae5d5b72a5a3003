/*
 * Tests the setup code that fills an editable model combo box from the current company's Models
 * rows, reports which entry is selected, checks a typed model against the database, offers to add
 * a model that is not there, and deletes the chosen one. Each test adds rows through the fixture's
 * addModel and calls setup::fillModelList before anything that reads the box. It then drives
 * checkTypedModel or deleteModel. Prompts go through a ScriptedPrompter. It answers them from a
 * queue the test builds in the order the code asks, and its shown() list keeps each question's
 * text and title for checks afterwards.
 */
#include "setup/ModelList.h"

#include "setup/AddModelDialog.h"
#include "setup/ModelListFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TestText.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using ui::Answer;

namespace {

using testing_support::PrintTo;
using testing_support::str;

class ModelListTest : public testing_support::ModelListFixture {
protected:
    // Selects an entry by its exact text. If the name is not listed, the assertion ends only this
    // helper; the test itself keeps running and reports the failure.
    void choose(const QString& model)
    {
        const int index = entries().indexOf(model);
        ASSERT_GE(index, 0) << str(model);
        modelBox.setCurrentIndex(index);
    }

    // Returns the text of the entry that setup::selectedModel reports, or an empty string when it
    // reports a negative index, so tests compare against empty for no selection.
    QString selectedText() const
    {
        const int index = setup::selectedModel(modelBox);
        return index < 0 ? QString() : modelBox.itemText(index);
    }

    // Records each question the code under test shows and answers it from the queue set up with
    // answer() and answerModal().
    ScriptedPrompter prompts;
};

// Filling the box.

TEST_F(ModelListTest, FillListsOnlyTheCompanysModelsInNameOrderWithTheirKind)
{
    // The names civic, F150 and Ranger are expected back as civic, F150, Ranger (c before F before
    // R), so the ordering ignores case. The other company's Accord must not appear at all.
    addModel(u"Ranger"_s, 1);
    addModel(u"civic"_s, 0);
    addModel(u"F150"_s, 1);
    addModel(u"Accord"_s, 0, otherCompany);

    setup::fillModelList(context, modelBox, QString());

    EXPECT_EQ(entries(), (QStringList{u"civic"_s, u"F150"_s, u"Ranger"_s}));
    // Each entry's item data holds the model's kind, the second addModel argument, read back here
    // in list order.
    std::vector<int> kinds;
    for (int i = 0; i < modelBox.count(); ++i)
        kinds.push_back(modelBox.itemData(i).toInt());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 1}));
    // With an empty name to select, nothing is current and the edit text stays empty.
    EXPECT_EQ(modelBox.currentIndex(), -1);
    EXPECT_EQ(str(modelBox.currentText()), "");
    // A record count of 3 shows the shared models set holds only this company's three rows.
    EXPECT_EQ(context.models.recordCount(), 3);
    EXPECT_TRUE(modelBox.updatesEnabled());
}

// One row of the selection table: the name passed to fillModelList and the entry expected to be
// selected afterwards.
struct SelectCase {
    const char* name;
    QString select;
    QString selected; // empty: no entry selected
};

class FillSelects : public ModelListTest, public ::testing::WithParamInterface<SelectCase> {};

// The three rows differ only in case, so selection is shown to match case-sensitively: Civic picks
// kind 0, CIVIC picks kind 1, and f150 selects nothing.
TEST_P(FillSelects, OnlyAnEntryOfExactlyThatName)
{
    const SelectCase& c = GetParam();
    addModel(u"Civic"_s, 0);
    addModel(u"CIVIC"_s, 1);
    addModel(u"F150"_s, 1);

    setup::fillModelList(context, modelBox, c.select);

    EXPECT_EQ(str(selectedText()), str(c.selected));
    EXPECT_EQ(str(modelBox.currentText()), str(c.selected));
    if (!c.selected.isEmpty()) {
        // Only Civic has kind 0 here, so the data check tells the two case variants apart.
        EXPECT_EQ(modelBox.currentData().toInt(), c.selected == u"Civic"_s ? 0 : 1);
    }
}

const SelectCase selectCases[] = {
    {"NoName", QString(), QString()},
    {"Exact", u"F150"_s, u"F150"_s},
    {"ExactAmongCaseVariants", u"Civic"_s, u"Civic"_s},
    {"UpperCaseVariant", u"CIVIC"_s, u"CIVIC"_s},
    {"OtherCaseIsNotSelected", u"f150"_s, QString()},
    {"NotListed", u"Nova"_s, QString()},
};
// The case's name becomes the suffix of the generated test name, for example Exact.
INSTANTIATE_TEST_SUITE_P(Names, FillSelects, ::testing::ValuesIn(selectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelListTest, RefillReplacesTheEntriesAndTheSelection)
{
    addModel(u"F150"_s, 1);
    addModel(u"Ranger"_s, 1);
    setup::fillModelList(context, modelBox, u"F150"_s);
    // Deleting the row straight in the database, without touching the box, shows that the second
    // fill rereads the table rather than keeping the old entries.
    context.db.execute(u"DELETE FROM Models WHERE model = 'F150'"_s);

    // Refilling with no name must also drop the earlier F150 selection.
    setup::fillModelList(context, modelBox, QString());

    EXPECT_EQ(entries(), QStringList{u"Ranger"_s});
    EXPECT_EQ(modelBox.currentIndex(), -1);
    EXPECT_EQ(str(modelBox.currentText()), "");
}

TEST_F(ModelListTest, FillThatCannotReadLeavesAnEmptyBoxAndALogLine)
{
    addModel(u"F150"_s, 1);
    setup::fillModelList(context, modelBox, u"F150"_s);
    // The earlier successful fill leaves entries in the box, which the failing fill must clear.
    breakModelsTable();

    setup::fillModelList(context, modelBox, u"F150"_s);

    EXPECT_EQ(modelBox.count(), 0);
    EXPECT_TRUE(modelBox.updatesEnabled());
    // The failure leaves exactly one log line, and that line starts with the function's name.
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error in fillModelList"_s)) << str(log[0]);
}

TEST_F(ModelListTest, TypingOverAChosenEntryLeavesNoneSelected)
{
    addModel(u"F150"_s, 1);
    setup::fillModelList(context, modelBox, u"F150"_s);
    ASSERT_EQ(setup::selectedModel(modelBox), 0);

    // Once the edit text stops matching the entry, selectedModel goes from 0 to -1, although the
    // item is still in the list.
    modelBox.setEditText(u"F15"_s);

    EXPECT_EQ(setup::selectedModel(modelBox), -1);
}

// Checking a typed model.

struct KnownCase {
    const char* name;
    QString chosenFirst; // entry chosen before typing, empty for none
    // Edit text that is set after the fill and after the optional choice.
    QString typed;
    QString text;     // the box's text afterwards
    QString selected; // empty: no entry selected
};

class CheckKnown : public ModelListTest, public ::testing::WithParamInterface<KnownCase> {};

// Text that is empty, blank, or names an existing model in any case never prompts and returns
// Unchanged. A match replaces the text with the stored spelling and selects that entry, and no row
// is added.
TEST_P(CheckKnown, SelectsWithoutAsking)
{
    const KnownCase& c = GetParam();
    addModel(u"F150"_s, 1);
    addModel(u"Ranger"_s, 1);
    setup::fillModelList(context, modelBox, QString());
    if (!c.chosenFirst.isEmpty())
        choose(c.chosenFirst);
    modelBox.setEditText(c.typed);

    // A null parent is passed because no prompt is expected here.
    EXPECT_EQ(setup::checkTypedModel(context, modelBox, nullptr), setup::ModelFocus::Unchanged);

    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(str(modelBox.currentText()), str(c.text));
    EXPECT_EQ(str(selectedText()), str(c.selected));
    // The Models table must be unchanged, so a known name is never added a second time.
    EXPECT_EQ(modelNames(), (QStringList{u"F150"_s, u"Ranger"_s}));
}

// OnlyBlanks keeps its three blanks as text, untrimmed and unselected. PaddedOtherCase trims "
// rAnGeR " and replaces it with Ranger. The two Retyped cases show that a typed match wins over
// whichever entry was chosen before.
const KnownCase knownCases[] = {
    {"Empty", QString(), QString(), QString(), QString()},
    {"OnlyBlanks", QString(), u"   "_s, u"   "_s, QString()},
    {"SameCase", QString(), u"Ranger"_s, u"Ranger"_s, u"Ranger"_s},
    {"OtherCase", QString(), u"f150"_s, u"F150"_s, u"F150"_s},
    {"PaddedOtherCase", QString(), u"  rAnGeR "_s, u"Ranger"_s, u"Ranger"_s},
    {"RetypedOverTheSameEntry", u"F150"_s, u"f150"_s, u"F150"_s, u"F150"_s},
    {"RetypedOverAnotherEntry", u"Ranger"_s, u"f150"_s, u"F150"_s, u"F150"_s},
};
INSTANTIATE_TEST_SUITE_P(Texts, CheckKnown, ::testing::ValuesIn(knownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every test here starts with F150 listed and selected and the main window shown. "  Nova " is
// typed, and once trimmed it names no stored model.
class CheckUnknown : public ModelListTest {
protected:
    CheckUnknown()
    {
        addModel(u"F150"_s, 1);
        setup::fillModelList(context, modelBox, u"F150"_s);
        mainWindow.show();
        modelBox.setEditText(u"  Nova "_s);
    }

    // The first prompt must be the not-found question naming the trimmed name, with its two lines
    // joined by a carriage return.
    void expectQuestion()
    {
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(str(prompts.shown()[0].text),
                  "Nova model is not in the database.\rWould you like to add it?");
        EXPECT_EQ(str(prompts.shown()[0].title), "Model Not Found");
    }

    // The parent passed to checkTypedModel. Its visibility shows whether the window is hidden
    // while the add dialog runs and shown again afterwards.
    QWidget mainWindow;
};

TEST_F(CheckUnknown, NoKeepsTheTrimmedTextUnselectedInTheBox)
{
    // Answering No returns ModelBox focus. The trimmed text stays in the box, nothing is selected
    // and no row is added.
    prompts.answer(Answer::No);

    EXPECT_EQ(setup::checkTypedModel(context, modelBox, &mainWindow), setup::ModelFocus::ModelBox);

    expectQuestion();
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(modelBox.currentText()), "Nova");
    EXPECT_EQ(modelBox.currentIndex(), -1);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(modelNames(), QStringList{u"F150"_s});
}

TEST_F(CheckUnknown, YesAddsThroughTheDialogWhileTheMainWindowIsHidden)
{
    bool mainWindowHidden = false;
    QString nameOffered;
    // The queued answers are used in order: Yes to the question, then the modal callback works the
    // add dialog, then Yes to one more prompt.
    prompts.answer(Answer::Yes)
        .answerModal([&](QWidget& window) {
            // The modal window must be an AddModelDialog; a dynamic_cast to a reference throws
            // std::bad_cast for any other type.
            auto& dialog = dynamic_cast<setup::AddModelDialog&>(window);
            // This is read while the dialog is open, because the window is visible again by the
            // time checkTypedModel returns.
            mainWindowHidden = !mainWindow.isVisible();
            nameOffered = dialog.nameEdit->text();
            // Kind index 1 is expected to come back as the new entry's item data 1, checked below.
            dialog.kindBox->setCurrentIndex(1);
            dialog.onAddClicked();
            // The callback returns the dialog's result, as running the dialog modally would.
            return dialog.result();
        })
        .answer(Answer::Yes);

    // A successful add moves focus on to Msrp, with the new model listed and selected.
    EXPECT_EQ(setup::checkTypedModel(context, modelBox, &mainWindow), setup::ModelFocus::Msrp);

    expectQuestion();
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_TRUE(mainWindowHidden);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(str(nameOffered), "Nova");
    EXPECT_EQ(str(selectedText()), "Nova");
    EXPECT_EQ(modelBox.currentData().toInt(), 1);
    EXPECT_EQ(modelNames(), (QStringList{u"F150"_s, u"Nova"_s}));
}

TEST_F(CheckUnknown, YesThenCancelSendsTheFocusBackToTheBox)
{
    // Cancelling the add dialog sends focus back to the box and shows the window again. Nothing is
    // selected and no row is added.
    prompts.answer(Answer::Yes).answerModal([](QWidget& window) {
        auto& dialog = dynamic_cast<setup::AddModelDialog&>(window);
        dialog.onCancelClicked();
        return dialog.result();
    });

    EXPECT_EQ(setup::checkTypedModel(context, modelBox, &mainWindow), setup::ModelFocus::ModelBox);

    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(setup::selectedModel(modelBox), -1);
    EXPECT_EQ(modelNames(), QStringList{u"F150"_s});
}

// Deleting from the label's double-click.

TEST_F(ModelListTest, DeleteWithoutAChosenModelDoesNothing)
{
    addModel(u"F150"_s, 1);
    setup::fillModelList(context, modelBox, QString());
    // With nothing selected, deleteModel must show no prompt.
    setup::deleteModel(context, modelBox);

    choose(u"F150"_s);
    // Text edited after choosing an entry also counts as no choice, because selectedModel then
    // returns -1.
    modelBox.setEditText(u"F150 XL"_s);
    setup::deleteModel(context, modelBox);

    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(modelNames(), QStringList{u"F150"_s});
}

TEST_F(ModelListTest, DeleteAnsweredNoKeepsTheModel)
{
    addModel(u"F150"_s, 1);
    setup::fillModelList(context, modelBox, u"F150"_s);
    // Answering No to the confirmation leaves both the row and the selection in place.
    prompts.answer(Answer::No);

    setup::deleteModel(context, modelBox);

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "Delete Model: F150");
    EXPECT_EQ(str(prompts.shown()[0].title), "DELETE MODEL");
    EXPECT_EQ(modelNames(), QStringList{u"F150"_s});
    EXPECT_EQ(str(selectedText()), "F150");
}

TEST_F(ModelListTest, DeleteRemovesEveryCaseOfTheNameInThisCompanyAndCountsThem)
{
    // Civic and CIVIC in this company are both deleted and counted as 2, while the other company's
    // Civic stays. The box is then refilled with nothing selected.
    addModel(u"Civic"_s, 0);
    addModel(u"CIVIC"_s, 0);
    addModel(u"F150"_s, 1);
    addModel(u"Civic"_s, 0, otherCompany);
    setup::fillModelList(context, modelBox, u"Civic"_s);
    // Yes confirms the delete, and Ok closes the count message, which carries the program title.
    prompts.answer(Answer::Yes).answer(Answer::Ok);

    setup::deleteModel(context, modelBox);

    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(str(prompts.shown()[1].text), "Civic Deleted, Cnt: 2");
    EXPECT_EQ(str(prompts.shown()[1].title), str(ui::programTitle));
    EXPECT_EQ(modelNames(), QStringList{u"F150"_s});
    EXPECT_EQ(modelNames(otherCompany), QStringList{u"Civic"_s});
    EXPECT_EQ(entries(), QStringList{u"F150"_s});
    EXPECT_EQ(modelBox.currentIndex(), -1);
}

TEST_F(ModelListTest, DeleteHandlesAQuoteInTheName)
{
    // The apostrophe checks that a quote in the name does not stop the delete from matching its
    // row.
    addModel(u"Smith's Sport"_s, 1);
    setup::fillModelList(context, modelBox, u"Smith's Sport"_s);
    prompts.answer(Answer::Yes).answer(Answer::Ok);

    setup::deleteModel(context, modelBox);

    EXPECT_EQ(str(prompts.shown().back().text), "Smith's Sport Deleted, Cnt: 1");
    EXPECT_TRUE(modelNames().isEmpty());
}

TEST_F(ModelListTest, DeleteOfAModelAlreadyGoneSaysSo)
{
    addModel(u"F150"_s, 1);
    setup::fillModelList(context, modelBox, u"F150"_s);
    // Another workstation got there first.
    context.db.execute(u"DELETE FROM Models"_s);
    // The confirmation is still shown. The second prompt reports the failure, and the box keeps
    // its stale entry.
    prompts.answer(Answer::Yes).answer(Answer::Ok);

    setup::deleteModel(context, modelBox);

    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(str(prompts.shown()[1].text), "Could not Delete Model: F150");
    EXPECT_EQ(entries(), QStringList{u"F150"_s});
}

TEST_F(ModelListTest, DeleteThatFailsIsLoggedWithoutAMessage)
{
    addModel(u"F150"_s, 1);
    setup::fillModelList(context, modelBox, u"F150"_s);
    // With the table broken, only the confirmation is shown. The failure goes to the log under the
    // delete's message text.
    breakModelsTable();
    prompts.answer(Answer::Yes);

    setup::deleteModel(context, modelBox);

    EXPECT_EQ(prompts.shown().size(), 1u);
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error in Delete Model: F150"_s)) << str(log[0]);
}

// The database steps.

TEST_F(ModelListTest, ModelInDatabaseIgnoresCaseAndOtherCompaniesAndChangesNothing)
{
    // The whole name must match, since Civ is false, and only this company counts. The accented
    // pair shows that case is ignored beyond ASCII: CITROËN C4 matches Citroën C4.
    addModel(u"Civic"_s, 0);
    addModel(u"Citroën C4"_s, 0);
    addModel(u"Accord"_s, 0, otherCompany);

    EXPECT_TRUE(setup::modelInDatabase(context, u"CIVIC"_s));
    EXPECT_TRUE(setup::modelInDatabase(context, u"CITROËN C4"_s));
    EXPECT_FALSE(setup::modelInDatabase(context, u"Accord"_s));
    EXPECT_FALSE(setup::modelInDatabase(context, u"Civ"_s));
    // Checking for a model must not alter any stored row.
    EXPECT_EQ(modelNames(), (QStringList{u"Civic"_s, u"Citroën C4"_s}));
}

TEST_F(ModelListTest, AppendStampsTheRowEvenWhenTheSharedSetWasLeftReadOnly)
{
    // The shared models set is left open on a query that selects only the model column; the append
    // must still store every column.
    context.models.open(u"SELECT model FROM Models"_s);
    // The date is read before and after the call, so a run across midnight still passes; lupdate
    // must start with either date followed by a space.
    const QString dayBefore =
        QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);

    setup::appendModel(context, u"Civic"_s, 1);

    const QString dayAfter = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(str(stored[0].model), "Civic");
    EXPECT_EQ(stored[0].cartruck, 1);
    EXPECT_EQ(str(stored[0].luser), "jdoe");
    EXPECT_TRUE(stored[0].lupdate.startsWith(dayBefore + u' ') ||
                stored[0].lupdate.startsWith(dayAfter + u' '))
        << str(stored[0].lupdate);
    // The stamp must be longer than the date plus its space, so something follows the date.
    EXPECT_GT(stored[0].lupdate.size(), dayAfter.size() + 1);
}

} // namespace
