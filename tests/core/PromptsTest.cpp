#include "ui/Prompts.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;

namespace {

TEST(Prompts, ScriptedAnswersComeInOrderAndAreRecorded)
{
    ScriptedPrompter prompts;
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

} // namespace
