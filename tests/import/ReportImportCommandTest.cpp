// The window's import command: the questions it asks, the path it offers
// and remembers, and what it shows when the import cannot run.

#include "import/ReportImportCommand.h"

#include "ReportImportExportFixture.h"
#include "core/Settings.h"
#include "import/ReportImportFeedback.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;
using testing_support::str;
using ui::Answer;

namespace {

using namespace export_testing;

using testing_support::PrintTo;

// ---- the window's command ---------------------------------------------------

TEST(ImportCommandTest, CancelOrEmptyPathEndsWithNothingImported)
{
    // Two answers are tried: an absent one, as from a cancelled input box, and an empty string.
    // Both must end with no rows and no remembered path.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional(QString())}) {
        // Each pass gets a new fixture, so both answers are checked from the same starting state.
        StickerFixture f;
        f.context.Version = 2;
        ScriptedPrompter prompts;
        // The script answers three prompts in order: the version message, the path input and the
        // closing message. If the command asked in a different order, the texts below would not
        // match.
        prompts.answer(Answer::Ok).answerInput(answer).answer(Answer::Ok);
        importing::ImportFeedback quiet;
        const auto result = importing::ImportCommand(f.context, quiet);
        // The closing message still carries a count, 0, even when no path was given.
        EXPECT_EQ(prompts.texts(),
                  (QStringList{u"Version: 2"_s, u"Enter Path & File Name of R&R Report to Import"_s,
                               u"Import Complete 0"_s}));
        // Only the input box, the second prompt, has its title checked.
        EXPECT_EQ(prompts.shown()[1].title, u"Import"_s);
        EXPECT_FALSE(result.failed);
        // storedSetting gives no value when ImportFile was never written, so this proves nothing
        // was saved, not just that an empty value was.
        EXPECT_FALSE(core::storedSetting(u"ImportFile"_s).has_value());
    }
}

TEST(ImportCommandTest, ImportsTheAnsweredFileAndRemembersIt)
{
    StickerFixture f;
    f.context.Version = 3;
    ScriptedPrompter prompts;
    // The variant 3 export fixture holds two vehicles, which the count and rows below expect.
    prompts.answer(Answer::Ok).answerInput(fixture(u"variant3.txt"_s)).answer(Answer::Ok);
    importing::ImportFeedback quiet;
    const auto result = importing::ImportCommand(f.context, quiet);
    EXPECT_EQ(prompts.texts(),
              (QStringList{u"Version: 3"_s, u"Enter Path & File Name of R&R Report to Import"_s,
                           u"Import Complete 2"_s}));
    EXPECT_EQ(result.added, 2);
    // importedRows also checks that each of company 1's rows has status -1 and cartruck 0.
    EXPECT_EQ(importedRows(f.context, 1), (std::vector<Row>{highlander, sienna}));
    // The answered path is saved under ImportFile, and the next run offers it.
    EXPECT_EQ(core::RegGetValue(u"ImportFile"_s, {}), fixture(u"variant3.txt"_s));
}

// Accepts every input box as offered, as a user pressing Enter.
class EnterPrompter final : public ui::Prompter {
public:
    // Installs itself as the global prompter for its lifetime. The destructor clears it so that no
    // later prompt reaches a destroyed object.
    EnterPrompter() { ui::setPrompter(this); }
    ~EnterPrompter() override { ui::setPrompter(nullptr); }
    ui::Answer message(const QString& text, const QString&, ui::Buttons, ui::Answer a) override
    {
        shown << text;
        // Returning the offered default answer is what pressing Enter on a message box gives.
        return a;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& d) override
    {
        offered << d;
        // The offered default is recorded and returned unchanged. Input texts therefore go into
        // offered and never into shown.
        return d;
    }
    // File dialogs get an empty path and modal dialogs 0.
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QWidget&) override { return 0; }
    QStringList shown;
    QStringList offered;
};

TEST(ImportCommandTest, OffersTheRememberedPathOrTheVariantsDefault)
{
    StickerFixture f;
    importing::ImportFeedback quiet;
    {
        // With nothing stored under ImportFile, variant 2 offers its own default path. No file is
        // there, so the last message is the import error naming that path.
        f.context.Version = 2;
        EnterPrompter enter;
        importing::ImportCommand(f.context, quiet);
        EXPECT_EQ(enter.offered, QStringList{u"C:\\rurizuz.txt"_s});
        EXPECT_TRUE(
            enter.shown.last().startsWith(u"Error Importing Data. DataFile: C:\\rurizuz.txt\n"_s))
            << str(enter.shown.last());
    }
    // A stored path replaces the variant's default as the offered text.
    core::RegSaveValue(u"ImportFile"_s, fixture(u"variant4.txt"_s));
    {
        f.context.Version = 4;
        EnterPrompter enter;
        importing::ImportCommand(f.context, quiet);
        EXPECT_EQ(enter.offered, QStringList{fixture(u"variant4.txt"_s)});
        // shown holds only messages, so the input box is absent here. The count of 2 comes from
        // the variant 4 fixture.
        EXPECT_EQ(enter.shown, (QStringList{u"Version: 4"_s, u"Import Complete 2"_s}));
    }
}

TEST(ImportCommandTest, MissingFileShowsTheErrorWithThePath)
{
    StickerFixture f;
    f.context.Version = 2;
    // A path inside the temporary home where no file is ever created.
    const QString path = f.home.file(u"gone.txt"_s);
    ScriptedPrompter prompts;
    prompts.answer(Answer::Ok).answerInput(path).answer(Answer::Ok);
    importing::ImportFeedback quiet;
    EXPECT_TRUE(importing::ImportCommand(f.context, quiet).failed);
    // The message says why on a line of its own.
    EXPECT_EQ(prompts.texts().last(), u"Error Importing Data. DataFile: "_s + path +
                                          u"\nCannot read "_s + path +
                                          u": No such file or directory"_s);
    ASSERT_FALSE(f.home.errorLogLines().isEmpty());
    // The same failure is also written to the error log, headed by the path.
    EXPECT_TRUE(f.home.errorLogLines()[0].startsWith(u"Msg: Error in Import DataFile: "_s + path));
}

TEST(ImportCommandTest, UnknownVariantShowsImportError)
{
    // Variants 0 and 5 fall outside the ones the command handles.
    for (const qint16 variant : {qint16(0), qint16(5)}) {
        StickerFixture f;
        f.context.Version = variant;
        ScriptedPrompter prompts;
        // Only two prompts are scripted: no path is asked for an unknown variant.
        prompts.answer(Answer::Ok).answer(Answer::Ok);
        importing::ImportFeedback quiet;
        EXPECT_TRUE(importing::ImportCommand(f.context, quiet).failed);
        EXPECT_EQ(prompts.texts(),
                  (QStringList{u"Version: "_s + QString::number(variant), u"Import Error"_s}));
        EXPECT_EQ(dataRowCount(f.context), 0);
    }
}

} // namespace
