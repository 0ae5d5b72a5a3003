/*
 * Tests startup::loadProgramContext. It opens the database, reads the settings, and fills the
 * AppContext for the current company. When company or layout data is missing, it calls the
 * setup-window callback. Helpers write rows through a separate AppContext opened on the same
 * database, so the context under test sees them only when it loads. Failures are checked through
 * the prompts shown, the last error log line and the optional reason string. The reason is left
 * empty when a message has already been shown.
 */
#include "startup/Startup.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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
        // A second context opens the database the settings name, so rows are written there and not
        // through `context`.
        core::AppContext setup;
        ASSERT_EQ(core::OpenDatabase(setup), 0);
        setup.db.execute(u"INSERT INTO Companies (pkey, s0, labelid) VALUES (?, 'Dealer', 1)"_s,
                         {id});
        // Copies stock 1's default layout rows under the new company id.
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
        // Empty when nothing was logged, so the startsWith checks then fail.
        return lines.isEmpty() ? QString() : lines.last();
    }

    TempHome home;
    ScriptedPrompter prompts;
    core::AppContext context;
    int setupShown = 0;
    // Counts calls instead of showing a window; one test replaces it with a setup that saves a
    // company.
    std::function<void()> setupWindow = [this] { ++setupShown; };
};

TEST_F(StartupTest, FillsTheContextForTheCurrentCompany)
{
    addCompany(3);
    // The settings name company 3 and both offsets; the checks show they reach the context as
    // numbers.
    core::RegSaveValue(u"CompID"_s, u"3"_s);
    core::RegSaveValue(u"xAdj"_s, u"0.125"_s);
    core::RegSaveValue(u"yAdj"_s, u"-0.05"_s);
    ASSERT_TRUE(startup::loadProgramContext(context, setupWindow));
    EXPECT_EQ(context.CompID, 3);
    EXPECT_EQ(context.company.value(u"s0"_s).toString(), u"Dealer"_s);
    // A seq of 22 in slot 22 shows that layout slots are indexed by seq.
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

// Start-up must not rewrite the dealer's file: comments, spelling and line ends stay.
TEST_F(StartupTest, HandEditedSettingsFileIsLeftByteForByte)
{
    addCompany(0);
    // A comment line, a lower-case key, spaces around "=", CRLF line ends and backslashes must all
    // survive, and xAdj is still read from the file.
    const QByteArray text = "; Counter workstation\r\n[setup]\r\nversion = 1\r\n"
                            "Server=SQL01\\SQLEXPRESS\r\nDbPassword=pa;ss\r\n"
                            "UCSDownload=c:\\ucc\\\r\nxAdj=0.125\r\n";
    QFile ini(core::settingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text);
    ini.flush();
    // An old time stamp shows any rewrite.
    const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    ASSERT_TRUE(ini.setFileTime(stamp, QFileDevice::FileModificationTime));
    ini.close();
    ASSERT_TRUE(startup::loadProgramContext(context, setupWindow));
    EXPECT_DOUBLE_EQ(context.xAdj, 0.125);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), text);
    // The unchanged modification time shows the file was not written at all, not merely rewritten
    // with the same bytes.
    EXPECT_EQ(QFileInfo(ini).lastModified(), stamp);
}

TEST_F(StartupTest, NoCompanyEvenAfterSetupIsFatal)
{
    // One Ok answers the error shown after setup still finds no company.
    prompts.answer(ui::Answer::Ok);
    // The reason starts out non-empty, so the check shows the function clears it when the error
    // was already shown.
    QString reason = u"stale"_s;
    EXPECT_FALSE(startup::loadProgramContext(context, setupWindow, &reason));
    EXPECT_TRUE(reason.isEmpty()) << "shown already: " << reason.toStdString();
    EXPECT_EQ(setupShown, 1);
    EXPECT_EQ(prompts.texts(), QStringList{u"Error, No Company Information"_s});
    EXPECT_TRUE(lastLog().startsWith(u"Msg: No Company Information  Error: 0"_s));
}

TEST_F(StartupTest, SetupThatSavesACompanyLetsStartUpGoOn)
{
    // The requery makes the context's company set see the new row, so the check after setup finds
    // a company.
    setupWindow = [this] {
        ++setupShown;
        addCompany(0);
        context.company.requery();
    };
    EXPECT_TRUE(startup::loadProgramContext(context, setupWindow));
    EXPECT_EQ(setupShown, 1);
}

TEST_F(StartupTest, MissingLayoutOpensSetupThenAnInconsistentTableIsFatal)
{
    addCompany(0);
    // Deleting seq 22 leaves the layout incomplete: setup is shown once, and the reload after it
    // still fails.
    execute(u"DELETE FROM PrintInfo WHERE seq = 22"_s);
    prompts.answer(ui::Answer::Ok);
    EXPECT_FALSE(startup::loadProgramContext(context, setupWindow));
    EXPECT_EQ(setupShown, 1);
    // Replacing "0 0" with "1 0" gives the expected text "Error Loading PrintInfo: 1 0".
    EXPECT_EQ(prompts.texts(),
              QStringList{u"Error Loading PrintInfo: 0 0"_s}.replaceInStrings(u"0 0"_s, u"1 0"_s))
        << "the empty table's slot 1 carries seq 0";
    EXPECT_TRUE(lastLog().startsWith(u"Msg: Error Loading PrintInfo After Setup: 1 0"_s))
        << lastLog().toStdString();
}

TEST_F(StartupTest, GapInTheLayoutIsFoundAtItsSlot)
{
    addCompany(0);
    // Moving seq 5 to 23 leaves slot 5 holding seq 6, reported as "5 6"; a gap like this is fatal
    // without opening setup.
    execute(u"UPDATE PrintInfo SET seq = 23 WHERE seq = 5"_s);
    prompts.answer(ui::Answer::Ok);
    EXPECT_FALSE(startup::loadProgramContext(context, setupWindow));
    EXPECT_EQ(prompts.texts(), QStringList{u"Error Loading PrintInfo: 5 6"_s});
    EXPECT_EQ(setupShown, 0);
}

TEST_F(StartupTest, SettingThatIsNotANumberStopsWithMain)
{
    // A non-numeric CompID fails before any prompt. It logs error 13 under Main and hands back a
    // type-mismatch reason.
    core::RegSaveValue(u"CompID"_s, u"three"_s);
    QString reason;
    EXPECT_FALSE(startup::loadProgramContext(context, setupWindow, &reason));
    EXPECT_TRUE(lastLog().startsWith(u"Msg: Main  Error: 13"_s)) << lastLog().toStdString();
    EXPECT_EQ(reason, u"Type mismatch: CompID"_s);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(StartupTest, CompanyRowWithABadLabelIdHandsBackTheReason)
{
    addCompany(0);
    // A labelid of "wide" is not a number; the reason names the column and the log shows error 94.
    execute(u"UPDATE Companies SET labelid = 'wide' WHERE pkey = 0"_s);
    QString reason;
    EXPECT_FALSE(startup::loadProgramContext(context, setupWindow, &reason));
    EXPECT_EQ(reason, u"Invalid LABELID in the company row"_s);
    EXPECT_TRUE(lastLog().startsWith(u"Msg: Main  Error: 94"_s)) << lastLog().toStdString();
}

TEST_F(StartupTest, DatabaseThatCannotOpenIsFatal)
{
    // The database path lies in a folder that does not exist. Two prompts follow, first the open
    // error and then the load error, and the reason stays empty.
    core::RegSaveValue(u"Database"_s, u"/nonexistent/folder/placard.db"_s);
    prompts.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    QString reason;
    EXPECT_FALSE(startup::loadProgramContext(context, setupWindow, &reason));
    EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[0].startsWith(u"Error Opening Database "_s));
    EXPECT_EQ(prompts.texts()[1], u"Error Loading Database"_s);
}

TEST_F(StartupTest, OffsetOutsideAnySheetStopsStartUpNamingIt)
{
    addCompany(3);
    core::RegSaveValue(u"CompID"_s, u"3"_s);
    // Each case resets both offsets to 0 before setting one bad value, so only that value can be
    // reported. The log shows the parsed form, for example 1e308 as 1e+308 and " -inf " as -inf.
    struct Case {
        QString name;
        QString text;
        QString shown; // the value as the log names it
    };
    const Case cases[] = {
        {u"yAdj"_s, u"nan"_s, u"nan"_s},       {u"xAdj"_s, u"1e308"_s, u"1e+308"_s},
        {u"xAdj"_s, u"inf"_s, u"inf"_s},       {u"yAdj"_s, u" -inf "_s, u"-inf"_s},
        {u"xAdj"_s, u"100.01"_s, u"100.01"_s}, {u"yAdj"_s, u"-101"_s, u"-101"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + u'=' + c.text).toStdString());
        core::RegSaveValue(u"xAdj"_s, u"0"_s);
        core::RegSaveValue(u"yAdj"_s, u"0"_s);
        core::RegSaveValue(c.name, c.text);
        EXPECT_FALSE(startup::loadProgramContext(context, setupWindow));
        EXPECT_TRUE(lastLog().startsWith(u"Msg: Main  Error: 6  Value out of range: "_s + c.name +
                                         u" = "_s + c.shown + u"  Settings"_s))
            << lastLog().toStdString();
    }
    // The bounds themselves are offsets a sheet can have.
    core::RegSaveValue(u"xAdj"_s, u"-100"_s);
    core::RegSaveValue(u"yAdj"_s, u"100"_s);
    ASSERT_TRUE(startup::loadProgramContext(context, setupWindow));
    // -100 and 100 are accepted, so the limits are inclusive, while 100.01 and -101 above are
    // rejected.
    EXPECT_EQ(context.xAdj, -100);
    EXPECT_EQ(context.yAdj, 100);
}

} // namespace
