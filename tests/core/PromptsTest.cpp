/*
 * Checks how prompts reach the user. A ScriptedPrompter queues answers through chained calls, and
 * askYesNo, msgBox and prompter().input consume them in order while it records each prompt's text
 * and title. A prompt with nothing queued fails the surrounding test. Without a scripted prompter,
 * askYesNo returns the default it is given. For the Qt dialogs, a zero-delay timer reads the
 * labels of the open modal dialog and then closes it. This shows ampersands and markup stay
 * literal and a carriage return becomes a line break.
 */
#include "ui/Prompts.h"
#include "support/ScriptedPrompter.h"
#include "ui/QtPrompter.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;

namespace {

TEST(Prompts, ScriptedAnswersComeInOrderAndAreRecorded)
{
    ScriptedPrompter prompts;
    // One answer per prompt below: No for askYesNo, Ok for msgBox, and "42" for the input.
    prompts.answer(ui::Answer::No).answer(ui::Answer::Ok).answerInput(u"42"_s);
    EXPECT_FALSE(ui::askYesNo(u"Delete it?"_s, u"Delete"_s));
    ui::msgBox(u"Done"_s);
    EXPECT_EQ(ui::prompter().input(u"How many?"_s, u"Count"_s, {}), std::optional(u"42"_s));
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[0].title, u"Delete"_s);
    EXPECT_EQ(prompts.shown()[1].title, ui::programTitle);
    EXPECT_EQ(prompts.texts(), (QStringList{u"Delete it?"_s, u"Done"_s, u"How many?"_s}));
    EXPECT_TRUE(prompts.allAnswered());
}

TEST(Prompts, UnexpectedPromptFailsTheTest)
{
    // The prompter lives only inside the block, and the test passes only if this exact nonfatal
    // failure is reported there.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompts;
            ui::msgBox(u"Surprise"_s);
        },
        "Unexpected message prompt: Surprise");
}

TEST(Prompts, WithoutAPrompterDefaultsAnswer)
{
    EXPECT_TRUE(ui::askYesNo(u"Go on?"_s, u"t"_s, ui::Answer::Yes));
    EXPECT_FALSE(ui::askYesNo(u"Go on?"_s, u"t"_s, ui::Answer::No));
}

// What each label of the modal dialog the prompt opens shows (as Qt tells it
// to a screen reader: mnemonic ampersands removed, markup rendered); the
// dialog is then closed.
QStringList shownWhilePrompting(const std::function<void()>& prompt)
{
    QStringList shown;
    // The zero-delay timer fires once the modal dialog's own event loop is running inside
    // prompt(). Rejecting the dialog then lets prompt() return; with no modal widget the list
    // stays empty.
    QTimer::singleShot(0, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label))
                shown << accessible->text(QAccessible::Name);
        }
        if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->reject();
    });
    prompt();
    return shown;
}

// Each text is shown in both a message and an input dialog. Only the carriage return changes,
// becoming a newline.
TEST(QtPrompter, TextsShowAsTyped)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {u"Enter Path & File Name\u2026"_s, u"Enter Path & File Name\u2026"_s},
        {u"R&D && Sales"_s, u"R&D && Sales"_s},
        {u"<b>F-150</b> model"_s, u"<b>F-150</b> model"_s},
        {u"line one\rline two"_s, u"line one\nline two"_s},
    };
    ui::QtPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList inMessage = shownWhilePrompting(
            [&] { prompter.message(c.text, u"t"_s, ui::Buttons::Ok, ui::Answer::Ok); });
        EXPECT_TRUE(inMessage.contains(c.shown)) << inMessage.join(u'|').toStdString();
        const QStringList inInput =
            shownWhilePrompting([&] { prompter.input(c.text, u"t"_s, u"x"_s); });
        EXPECT_TRUE(inInput.contains(c.shown)) << inInput.join(u'|').toStdString();
    }
}

} // namespace
