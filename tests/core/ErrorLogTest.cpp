/*
 * Checks core::LogError and core::LogText through files in a temporary home. LogError appends a
 * "Msg: … Error: …" line to placard.log. It takes the number, description and source from the
 * exception being handled, or writes 0 and empty fields outside a catch. Each line ends with a
 * date and a time, and LogText writes its lines to Log.txt. Lines end in CR LF, earlier lines are
 * kept, and neither call throws when its file cannot be opened.
 */
#include "core/ErrorLog.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

// "  <date>  <time>" at the end of every line.
const QString stamp = u"  \\S.*\\S  \\S.*$"_s;

TEST(ErrorLog, NoCurrentErrorWritesZeroAndEmptyFields)
{
    TempHome home;
    core::LogError(u"No Company Information"_s);
    const QStringList lines = home.errorLogLines();
    ASSERT_EQ(lines.size(), 1);
    // Two blanks, empty description, two blanks, empty source, two blanks, date.
    EXPECT_TRUE(QRegularExpression(u"^Msg: No Company Information  Error: 0      \\S"_s)
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    // After "Error: 0" come four blanks, and the stamp pattern supplies two more before the date.
    // The date and time are then split by two blanks.
    EXPECT_TRUE(QRegularExpression(u"^Msg: No Company Information  Error: 0    "_s + stamp)
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
}

TEST(ErrorLog, CurrentErrorFieldsComeFromTheHandledException)
{
    TempHome home;
    try {
        throw core::PlacardError(3021, u"No current record."_s, u"ResultSet"_s);
    } catch (const core::PlacardError&) {
        // Called inside the catch, so the number, description and source of the handled exception
        // fill the fields in that order, two blanks apart.
        core::LogError(u"Error in Save"_s);
    }
    const QStringList lines = home.errorLogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines[0].startsWith(u"Msg: Error in Save  Error: 3021  No current record.  ResultSet  "_s))
        << lines[0].toStdString();
}

TEST(ErrorLog, AppendsWithCrLfAndKeepsEarlierLines)
{
    TempHome home;
    core::LogError(u"first"_s);
    core::LogError(u"two\r\nlines"_s);
    const QString text = home.read(u"placard.log"_s);
    // Three CR LFs: one ending each logged line, and the one inside the second message, which is
    // written unchanged.
    EXPECT_EQ(text.count(u"\r\n"_s), 3);
    EXPECT_TRUE(text.startsWith(u"Msg: first  Error: 0"_s));
    EXPECT_TRUE(text.contains(u"\r\nMsg: two\r\nlines  Error: 0"_s));
}

TEST(ErrorLog, TextLogLineFormat)
{
    TempHome home;
    core::LogText(u"Imported 3 vehicles"_s);
    const QString text = home.read(u"Log.txt"_s);
    EXPECT_TRUE(
        QRegularExpression(u"^Imported 3 vehicles  \\S.*\\S  \\S.*\r\n$"_s).match(text).hasMatch())
        << text.toStdString();
}

TEST(ErrorLog, UnwritableLogNeverThrows)
{
    TempHome home;
    // A directory where the log file should be cannot be opened for appending.
    ASSERT_TRUE(QDir(home.path()).mkdir(u"placard.log"_s));
    ASSERT_TRUE(QDir(home.path()).mkdir(u"Log.txt"_s));
    try {
        throw core::PlacardError(1, u"disk full"_s);
    } catch (const core::PlacardError&) {
        EXPECT_NO_THROW(core::LogError(u"Error in Print"_s));
    }
    EXPECT_NO_THROW(core::LogText(u"lost"_s));
    EXPECT_TRUE(QFileInfo(home.file(u"placard.log"_s)).isDir());
}

} // namespace
