/*
 * Drives the Add Model dialog over a model box filled with the current company's models. Each test
 * scripts the prompt answers before acting, calls the dialog's handlers or sends it keys, then
 * checks the prompts shown, the Models rows of this company and of another one, what the model box
 * selects, and whether the dialog stayed open or closed with which result. A refused or declined
 * add leaves the dialog open with focus on the field to correct.
 */
#include "setup/AddModelDialog.h"

#include "setup/ModelList.h"
#include "setup/ModelListFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TestText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using ui::Answer;

namespace {

using testing_support::PrintTo;
using testing_support::str;

// These are both the kind box's indexes and the cartruck values the tests expect to be stored.
constexpr int car = 0;
constexpr int truck = 1;

// The dialog on top, opened from a model box that holds the company's models
// and the text the user typed.
class AddModelDialogTest : public testing_support::ModelListFixture {
protected:
    // The box is filled before the dialog is built on it. The dialog is shown and made the active
    // window so its visibility and focus can be checked, and key events sent to it.
    void open(const QString& typed)
    {
        setup::fillModelList(context, modelBox, QString());
        modelBox.setEditText(typed);
        form = std::make_unique<setup::AddModelDialog>(context, modelBox);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    // Calls the add handler directly rather than clicking the button.
    void add(int kind, const QString& name)
    {
        form->kindBox->setCurrentIndex(kind);
        form->nameEdit->setText(name);
        form->onAddClicked();
    }

    // Hidden alone would also match a dialog that was never shown, so the result code is checked
    // as well.
    bool closedAs(QDialog::DialogCode code) const
    {
        return !form->isVisible() && form->result() == code;
    }

    QString selectedText() const
    {
        // A negative index means nothing is selected, which gives a null string.
        const int index = setup::selectedModel(modelBox);
        return index < 0 ? QString() : modelBox.itemText(index);
    }

    // Fails unless exactly one prompt was shown.
    void expectOnlyPrompt(const char* text, const char* title)
    {
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(str(prompts.shown()[0].text), text);
        EXPECT_EQ(str(prompts.shown()[0].title), title);
    }

    // Answers are queued with answer() before the action that asks, and every prompt shown is
    // recorded.
    ScriptedPrompter prompts;
    std::unique_ptr<setup::AddModelDialog> form;
};

TEST_F(AddModelDialogTest, OpensWithTheTypedNameAndNoKindChosen)
{
    addModel(u"F150"_s, 1);
    open(u"Nova"_s);

    EXPECT_EQ(str(form->windowTitle()), "Add Model");
    EXPECT_EQ(str(form->nameEdit->text()), "Nova");
    ASSERT_EQ(form->kindBox->count(), 2);
    EXPECT_EQ(str(form->kindBox->itemText(car)), "Car");
    EXPECT_EQ(str(form->kindBox->itemText(truck)), "Truck");
    // No kind is chosen at first, and focus starts on the kind box.
    EXPECT_EQ(form->kindBox->currentIndex(), -1);
    EXPECT_EQ(str(form->addButton->text()), "&Add");
    EXPECT_EQ(str(form->cancelButton->text()), "&Cancel");
    EXPECT_EQ(form->focusWidget(), form->kindBox);
}

struct RefusalCase {
    const char* name;
    int kind;
    QString text;
    const char* message;
    bool focusOnKind; // else on the name
};

class AddModelDialogRefuses : public AddModelDialogTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AddModelDialogRefuses, WritesNothingAndStaysOpen)
{
    const RefusalCase& c = GetParam();
    open(QString());
    prompts.answer(Answer::Ok);

    add(c.kind, c.text);

    expectOnlyPrompt(c.message, "Placard");
    EXPECT_TRUE(modelNames().isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->focusWidget(),
              c.focusOnKind ? static_cast<QWidget*>(form->kindBox) : form->nameEdit);
}

// The kind is checked before the name, so a missing kind and a missing name give only the kind
// message. An all-blank name counts as empty.
const RefusalCase refusalCases[] = {
    {"NoKind", -1, u"Civic"_s, "Must Select Car or Truck", true},
    {"NoKindNorName", -1, QString(), "Must Select Car or Truck", true},
    {"EmptyName", car, QString(), "Must Enter Valid Model Description", false},
    {"BlankName", truck, u"   "_s, "Must Enter Valid Model Description", false},
};
INSTANTIATE_TEST_SUITE_P(Inputs, AddModelDialogRefuses, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NewModelCase {
    const char* name;
    int kind;
    QString text;
    const char* question;
    QString stored;
};

class AddModelDialogAddsNew : public AddModelDialogTest,
                              public ::testing::WithParamInterface<NewModelCase> {};

TEST_P(AddModelDialogAddsNew, StoresTheNameAsTypedAndSelectsIt)
{
    const NewModelCase& c = GetParam();
    // The other company's CIVIC must not be treated as an existing model, and it must be left
    // alone.
    addModel(u"F150"_s, 1);
    addModel(u"CIVIC"_s, 0, otherCompany);
    open(c.text);
    prompts.answer(Answer::Yes);

    add(c.kind, c.text);

    expectOnlyPrompt(c.question, "Add Model");
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    // The name is stored trimmed but in its typed case, after the one existing F150 row.
    EXPECT_EQ(str(stored[1].model), str(c.stored));
    EXPECT_EQ(stored[1].cartruck, c.kind);
    EXPECT_EQ(str(stored[1].luser), "jdoe");
    EXPECT_FALSE(stored[1].lupdate.isEmpty());
    EXPECT_EQ(modelNames(otherCompany), QStringList{u"CIVIC"_s});
    EXPECT_EQ(str(selectedText()), str(c.stored));
    EXPECT_EQ(modelBox.currentData().toInt(), c.kind);
    // The box is refilled, so it now holds F150 and the new model.
    EXPECT_EQ(modelBox.count(), 2);
    EXPECT_TRUE(closedAs(QDialog::Accepted));
}

const NewModelCase newModelCases[] = {
    {"TrimmedNotUpperCased", car, u" Civic "_s, "Add Civic as a Car to the Models Table?",
     u"Civic"_s},
    {"Truck", truck, u"Tundra"_s, "Add Tundra as a Truck to the Models Table?", u"Tundra"_s},
    {"QuoteInName", car, u"Smith's"_s, "Add Smith's as a Car to the Models Table?", u"Smith's"_s},
};
INSTANTIATE_TEST_SUITE_P(Names, AddModelDialogAddsNew, ::testing::ValuesIn(newModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddModelDialogTest, NewModelAnsweredNoStaysOpenWithNothingWritten)
{
    open(u"Civic"_s);
    prompts.answer(Answer::No);

    add(car, u"Civic"_s);

    EXPECT_TRUE(modelNames().isEmpty());
    EXPECT_TRUE(form->isVisible());
    // Nothing was written, so the box is still empty.
    EXPECT_EQ(modelBox.count(), 0);
}

TEST_F(AddModelDialogTest, ExistingModelInAnyCaseOnlyChangesItsKind)
{
    // Matching is case-insensitive within the company only: the typed "Civic" finds this company's
    // "CIVIC", and the prompt names the stored spelling.
    addModel(u"CIVIC"_s, car);
    addModel(u"F150"_s, truck);
    addModel(u"Civic"_s, car, otherCompany);
    open(u"Civic"_s);
    prompts.answer(Answer::Yes);

    add(truck, u"Civic"_s);

    expectOnlyPrompt("CIVIC already exist.\rWould you like to update?", "Model Exist");
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(str(stored[0].model), "CIVIC");
    EXPECT_EQ(stored[0].cartruck, truck);
    // The F150 row was already a truck, so the count of 2 shows that no new row was added.
    EXPECT_EQ(stored[1].cartruck, truck);
    const auto other = rows(otherCompany);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(str(other[0].model), "Civic");
    EXPECT_EQ(other[0].cartruck, car);
    EXPECT_EQ(str(selectedText()), "CIVIC");
    EXPECT_EQ(modelBox.currentData().toInt(), truck);
    EXPECT_TRUE(closedAs(QDialog::Accepted));
}

TEST_F(AddModelDialogTest, ExistingModelWithLettersBeyondAToZIsFoundInAnyCase)
{
    // The case-insensitive match also covers letters outside A to Z, and the stored name comes
    // back upper-cased.
    addModel(u"Citroën C4"_s, car);
    open(u"citroën c4"_s);
    prompts.answer(Answer::Yes);

    add(truck, u"citroën c4"_s);

    expectOnlyPrompt("CITROËN C4 already exist.\rWould you like to update?", "Model Exist");
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(str(stored[0].model), "CITROËN C4");
    EXPECT_EQ(stored[0].cartruck, truck);
    EXPECT_EQ(str(selectedText()), "CITROËN C4");
}

TEST_F(AddModelDialogTest, ExistingModelAnsweredNoIsUpperCasedButKeepsItsKind)
{
    // Both spellings match the typed name. Answering No still upper-cases every match but leaves
    // its kind as it was.
    addModel(u"Civic"_s, car);
    addModel(u"civic"_s, car);
    open(u"civic"_s);
    prompts.answer(Answer::No);

    add(truck, u"civic"_s);

    EXPECT_EQ(str(prompts.shown()[0].text), "CIVIC already exist.\rWould you like to update?");
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& row : stored) {
        EXPECT_EQ(str(row.model), "CIVIC");
        EXPECT_EQ(row.cartruck, car);
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->focusWidget(), form->nameEdit);
}

TEST_F(AddModelDialogTest, FailureIsShownAndLoggedAndTheDialogStaysOpen)
{
    open(u"Civic"_s);
    // With the Models table broken, the add fails. The failure is shown in one prompt, written as
    // one log line, and the dialog stays open.
    breakModelsTable();
    prompts.answer(Answer::Ok);

    add(car, u"Civic"_s);

    expectOnlyPrompt("Error Adding Model", "Placard");
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error in AddModel"_s)) << str(log[0]);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(AddModelDialogTest, CancelClosesWithoutWriting)
{
    open(u"Civic"_s);
    form->kindBox->setCurrentIndex(car);

    // Cancel rejects even after a kind has been chosen, and writes nothing.
    form->onCancelClicked();

    EXPECT_TRUE(closedAs(QDialog::Rejected));
    EXPECT_TRUE(modelNames().isEmpty());
}

TEST_F(AddModelDialogTest, EnterAddsAndEscapeCancels)
{
    open(u"Civic"_s);
    form->kindBox->setCurrentIndex(car);
    prompts.answer(Answer::No);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in the name field runs the add, which asks its question. The answer No keeps the
    // dialog open.
    QApplication::sendEvent(form->nameEdit, &enter);

    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(form->isVisible());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape then closes the dialog as rejected.
    QApplication::sendEvent(form->nameEdit, &escape);

    EXPECT_TRUE(closedAs(QDialog::Rejected));
    EXPECT_TRUE(modelNames().isEmpty());
}

} // namespace
