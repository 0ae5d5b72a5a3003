/*
 * Runs core::loadProgramContext against a temporary home, with prompts answered by a
 * ScriptedPrompter and the setup window replaced by a callback. Each test seeds the settings file
 * or the database first. It then checks the result, the filled context, how often setup ran, the
 * prompt texts and the last error-log line. Helpers open their own AppContext on the same database
 * file, so the fixture's context only sees what they wrote once startup loads it.
 */
#include "core/Startup.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::TempHome;

namespace {

class StartupTest : public ::testing::Test {
protected:
    // Adds company `id` with its own copy of stock 1's layout, straight into the file.
    void addCompany(int id)
    {
        // A separate context is used so the fixture's context stays empty until loadProgramContext
        // fills it.
        core::AppContext setup;
        ASSERT_EQ(core::OpenDatabase(setup), 0);
        setup.db.execute(u"INSERT INTO Companies (pkey, s0, labelid) VALUES (?, 'Dealer', 1)"_s,
                         {id});
        // Copies every DefPrintInfo row of label 1 into PrintInfo under the new company, giving it
        // a full layout.
        setup.db.execute(
            u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, alignment, font, "
            "fontsize, bold, underline, border, borderwidth, caps) SELECT ?, LabelID, seq, type, "
            "xl, xr, yb, yt, alignment, font, fontsize, bold, underline, border, borderwidth, caps "
            "FROM DefPrintInfo WHERE LabelID = 1"_s,
            {id});
    }

    void execute(const QString& sql)
    {
        core::AppContext other;
        ASSERT_EQ(core::OpenDatabase(other), 0);
        other.db.execute(sql);
    }

    QString lastLog() const
    {
        const QStringList lines = home.errorLogLines();
        // Empty when nothing has been logged yet.
        return lines.isEmpty() ? QString() : lines.last();
    }

    TempHome home;
    ScriptedPrompter prompts;
    core::AppContext context;
    int setupShown = 0;
    // Counts setup calls and changes nothing, so by default the look after setup finds the same
    // data as before.
    std::function<void()> setupWindow = [this] { ++setupShown; };
};

TEST_F(StartupTest, FillsTheContextForTheCurrentCompany)
{
    addCompany(3);
    core::RegSaveValue(u"CompID"_s, u"3"_s);
    core::RegSaveValue(u"xAdj"_s, u"0.125"_s);
    core::RegSaveValue(u"yAdj"_s, u"-0.05"_s);
    ASSERT_TRUE(core::loadProgramContext(context, setupWindow));
    EXPECT_EQ(context.CompID, 3);
    EXPECT_EQ(context.company.value(u"s0"_s).toString(), u"Dealer"_s);
    // The layout is indexed by seq, so slot 22 holds the row with seq 22.
    EXPECT_EQ(context.layout[22].seq, 22);
    EXPECT_DOUBLE_EQ(context.xAdj, 0.125);
    EXPECT_DOUBLE_EQ(context.yAdj, -0.05);
    EXPECT_EQ(context.labelStock.orientation, 1);
    EXPECT_EQ(setupShown, 0);
    // Version exists afterwards even though it was never set.
    QFile ini(core::settingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Version=1"));
}

TEST_F(StartupTest, NoCompanyEvenAfterSetupIsFatal)
{
    // One Ok for the single error message shown when setup still leaves no company.
    prompts.answer(ui::Answer::Ok);
    EXPECT_FALSE(core::loadProgramContext(context, setupWindow));
    EXPECT_EQ(setupShown, 1);
    EXPECT_EQ(prompts.texts(), QStringList{u"Error, No Company Information"_s});
    EXPECT_TRUE(lastLog().startsWith(u"Msg: No Company Information  Error: 0"_s));
}

TEST_F(StartupTest, SetupThatSavesACompanyLetsStartUpGoOn)
{
    // Adding company 0 and requerying the context's company is what lets the look after setup
    // succeed.
    setupWindow = [this] {
        ++setupShown;
        addCompany(0);
        context.company.requery();
    };
    EXPECT_TRUE(core::loadProgramContext(context, setupWindow));
    EXPECT_EQ(setupShown, 1);
}

TEST_F(StartupTest, MissingLayoutOpensSetupThenAnInconsistentTableIsFatal)
{
    addCompany(0);
    // Losing the seq 22 row makes the layout incomplete, so setup opens; it changes nothing here
    // and the second load fails.
    execute(u"DELETE FROM PrintInfo WHERE seq = 22"_s);
    prompts.answer(ui::Answer::Ok);
    EXPECT_FALSE(core::loadProgramContext(context, setupWindow));
    EXPECT_EQ(setupShown, 1);
    EXPECT_EQ(prompts.texts(),
              QStringList{u"Error Loading PrintInfo: 0 0"_s}.replaceInStrings(u"0 0"_s, u"1 0"_s))
        << "the empty table's slot 1 carries seq 0";
    EXPECT_TRUE(lastLog().startsWith(u"Msg: Error Loading PrintInfo After Setup: 1 0"_s))
        << lastLog().toStdString();
}

TEST_F(StartupTest, GapInTheLayoutIsFoundAtItsSlot)
{
    addCompany(0);
    // Moving seq 5 to 23 leaves slot 5 holding seq 6, reported as "5 6"; unlike a missing row,
    // this gap is fatal without opening setup.
    execute(u"UPDATE PrintInfo SET seq = 23 WHERE seq = 5"_s);
    prompts.answer(ui::Answer::Ok);
    EXPECT_FALSE(core::loadProgramContext(context, setupWindow));
    EXPECT_EQ(prompts.texts(), QStringList{u"Error Loading PrintInfo: 5 6"_s});
    EXPECT_EQ(setupShown, 0);
}

TEST_F(StartupTest, SettingThatIsNotANumberStopsWithMain)
{
    // A CompID that is not a number ends startup with a log line naming Main and error 13.
    core::RegSaveValue(u"CompID"_s, u"three"_s);
    EXPECT_FALSE(core::loadProgramContext(context, setupWindow));
    EXPECT_TRUE(lastLog().startsWith(u"Msg: Main  Error: 13"_s)) << lastLog().toStdString();
}

TEST_F(StartupTest, DatabaseThatCannotOpenIsFatal)
{
    core::RegSaveValue(u"Database"_s, u"/nonexistent/folder/placard.db"_s);
    // Two answers: one for the open failure and one for the load failure that follows it.
    prompts.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    EXPECT_FALSE(core::loadProgramContext(context, setupWindow));
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[0].startsWith(u"Error Opening Database "_s));
    EXPECT_EQ(prompts.texts()[1], u"Error Loading Database"_s);
}

} // namespace
