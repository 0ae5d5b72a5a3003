/*
 * Tests finding the newest report in a download folder, reading its print time, and running
 * variant 1 through the window's command. DownloadFolder copies report fixtures under chosen names
 * into a temporary home, and findDownloadIn is checked on the file it picks, the files left behind
 * and the printed date it gives. FindDownload reads the folder from the UCSDownload setting
 * instead of taking it as an argument. prepareDownload sets up a definition pointing at the test
 * database, plus two dated copies of one report. The last tests use it to check what ImportCommand
 * and importDownload add, delete and remember, and that a second run adds nothing.
 */
#include "import/ReportImportDownload.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "import/ReportImportCommand.h"
#include "import/ReportImportFeedback.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;
using testing_support::str;
using testing_support::TempHome;

namespace {

using testing_support::PrintTo;

// A download folder holding copies of report fixtures, under the names given.
class DownloadFolder {
public:
    // The folder is made first, because QFile::copy does not create directories. Each pair names a
    // fixture under downloads/ and its new name in the folder. A failed copy is reported, but
    // construction goes on.
    explicit DownloadFolder(const std::vector<std::pair<QString, QString>>& copies)
    {
        QDir().mkpath(path());
        for (const auto& [source, name] : copies) {
            const QString from = QStringLiteral(IMPORT_FIXTURES) + u"/downloads/"_s + source;
            EXPECT_TRUE(QFile::copy(from, path() + u'/' + name)) << str(from);
        }
    }
    QString path() const { return home.file(u"download"_s); }
    // Only files are listed, sorted by name, so the remaining lists compare in a fixed order
    // whatever order the folder returns.
    QStringList files() const { return QDir(path()).entryList(QDir::Files, QDir::Name); }

    TempHome home;
};

// One folder scenario: the copies to make, the file findDownloadIn should pick, the files left
// afterwards, and the printed date it should give.
struct SearchCase {
    const char* name;
    std::vector<std::pair<QString, QString>> copies; // fixture, name in the folder
    QString expected;                                // chosen file, empty for none
    // Files still in the folder after the search. Reports of the same name that lost are deleted,
    // so they are missing here.
    QStringList remaining;
    // Checked even when nothing is chosen. A folder holding only another report gives 2024-03-20,
    // and an empty folder gives 2001-01-01.
    QDate printedDate;
};

class FindDownloadTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindDownloadTest, KeepsOnlyTheNewestReportNamingTheReport)
{
    const SearchCase& c = GetParam();
    DownloadFolder folder(c.copies);
    // The second argument is the report name the search looks for, passed as it stands.
    const importing::DownloadSearch search = importing::findDownloadIn(folder.path(), u"*PLACAR"_s);
    EXPECT_EQ(search.file, c.expected);
    EXPECT_EQ(folder.files(), c.remaining);
    EXPECT_EQ(search.printedDate, c.printedDate);
    // None of these folders should produce notes.
    EXPECT_TRUE(search.notes.isEmpty());
}

// The cases cover these rules: the newest report is kept whatever the listing order, and the same
// date falls back to the print time. On a full tie the first listed stays. Other reports, other
// case and other extensions are untouched. A first undated report counts as 01/01/01, and a later
// undated one takes the previous report's date.
INSTANTIATE_TEST_SUITE_P(
    Folders, FindDownloadTest,
    ::testing::Values(SearchCase{"later date wins and the older report goes",
                                 {{u"rpt0314.txt"_s, u"a.txt"_s}, {u"rpt0315a.txt"_s, u"b.txt"_s}},
                                 u"b.txt"_s,
                                 {u"b.txt"_s},
                                 QDate(2024, 3, 15)},
                      SearchCase{"an older report listed after the newer one goes too",
                                 {{u"rpt0315a.txt"_s, u"a.txt"_s}, {u"rpt0314.txt"_s, u"b.txt"_s}},
                                 u"a.txt"_s,
                                 {u"a.txt"_s},
                                 QDate(2024, 3, 15)},
                      SearchCase{"same date: later time wins",
                                 {{u"rpt0315b.txt"_s, u"a.txt"_s}, {u"rpt0315a.txt"_s, u"b.txt"_s}},
                                 u"a.txt"_s,
                                 {u"a.txt"_s},
                                 QDate(2024, 3, 15)},
                      SearchCase{"same date and time: the first listed stays",
                                 {{u"rpt0315b.txt"_s, u"a.txt"_s}, {u"rpt0315b.txt"_s, u"b.txt"_s}},
                                 u"a.txt"_s,
                                 {u"a.txt"_s},
                                 QDate(2024, 3, 15)},
                      SearchCase{"other reports, other case and other extensions are left alone",
                                 {{u"parts.txt"_s, u"a.txt"_s},
                                  {u"lowercase.txt"_s, u"b.txt"_s},
                                  {u"rpt0314.txt"_s, u"c.txt"_s},
                                  {u"notes.dat"_s, u"d.dat"_s}},
                                 u"c.txt"_s,
                                 {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.dat"_s},
                                 QDate(2024, 3, 14)},
                      SearchCase{
                          "a date after the note does not count: the date before it does",
                          {{u"rpt0315b.txt"_s, u"a.txt"_s}, {u"notefirst.txt"_s, u"b.txt"_s}},
                          u"a.txt"_s,
                          {u"a.txt"_s},
                          QDate(2024, 3, 15)},
                      SearchCase{"the first report without a date counts as 01/01/01",
                                 {{u"nodate.txt"_s, u"a.txt"_s}, {u"rpt0314.txt"_s, u"b.txt"_s}},
                                 u"b.txt"_s,
                                 {u"b.txt"_s},
                                 QDate(2024, 3, 14)},
                      SearchCase{"an undated report takes the date carried from the one before",
                                 {{u"rpt0314.txt"_s, u"a.txt"_s}, {u"nodate.txt"_s, u"b.txt"_s}},
                                 u"a.txt"_s,
                                 {u"a.txt"_s},
                                 QDate(2024, 3, 14)},
                      SearchCase{"no report names it",
                                 {{u"parts.txt"_s, u"a.txt"_s}},
                                 QString(),
                                 {u"a.txt"_s},
                                 QDate(2024, 3, 20)},
                      SearchCase{"empty folder", {}, QString(), {}, QDate(2001, 1, 1)}),
    [](const auto& info) {
        // Parameter names may only hold letters, digits and underscores, so every other character
        // becomes '_'. For example, "same date: later time wins" becomes
        // "same_date__later_time_wins".
        std::string name = info.param.name;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(FindDownload, ReadsTheFolderFromTheSettingAndWritesItBack)
{
    DownloadFolder folder({{u"rpt0314.txt"_s, u"a.txt"_s}});
    // The setting is stored with a trailing slash, yet downloadPath must still give a single slash
    // before the file name.
    core::RegSaveValue(u"UCSDownload"_s, folder.path() + u'/');
    const auto search = importing::FindDownload(u"*PLACAR"_s);
    EXPECT_EQ(search.file, u"a.txt"_s);
    EXPECT_EQ(importing::downloadPath(search.folder, search.file), folder.path() + u"/a.txt"_s);
    // The rpt0314 fixture prints at 08:15.
    EXPECT_EQ(search.printedTime, QTime(8, 15));
}

TEST(FindDownload, AnInvalidPrintTimeIsAnErrorNamingTheFile)
{
    // The badtime fixture carries a print time that cannot be read.
    DownloadFolder folder({{u"badtime.txt"_s, u"a.txt"_s}});
    try {
        importing::findDownloadIn(folder.path(), u"*PLACAR"_s);
        // Reached only if findDownloadIn returned without throwing.
        FAIL() << "no error";
    } catch (const core::PlacardError& e) {
        // The description must name the full path of the unreadable file, not just its name.
        EXPECT_TRUE(e.description().contains(folder.path() + u"/a.txt"_s)) << str(e.description());
    }
    // The unreadable report is not deleted.
    EXPECT_EQ(folder.files(), QStringList{u"a.txt"_s});
}

TEST(DownloadTime, ReadsTheFormsReportsPrint)
{
    // Accepted forms are 24-hour with or without seconds, and 12-hour with a leading space, AM, PM
    // or a bare A. " 2:05 PM" gives 14:05 and "12:30 AM" gives 00:30. Rejected are out-of-range
    // values, "13:00 PM", empty text and a dot separator.
    const std::pair<QString, std::optional<QTime>> cases[] = {
        {u"08:15:00"_s, QTime(8, 15)}, {u"16:45"_s, QTime(16, 45)},  {u" 2:05 PM"_s, QTime(14, 5)},
        {u"12:30 AM"_s, QTime(0, 30)}, {u"10:05 A"_s, QTime(10, 5)}, {u"25:61:00"_s, std::nullopt},
        {u"13:00 PM"_s, std::nullopt}, {QString(), std::nullopt},    {u"8.15"_s, std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(importing::downloadTime(text), expected) << str(text);
}

// ---- variant 1 through the window's command ------------------------------------

TEST(DownloadCommand, NoReportShowsCouldNotFindReport)
{
    // The folder exists and is empty, so the search finds nothing.
    StickerFixture f;
    f.context.Version = 1;
    QDir().mkpath(f.home.file(u"download"_s));
    core::RegSaveValue(u"UCSDownload"_s, f.home.file(u"download"_s));
    ScriptedPrompter prompts;
    prompts.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    importing::ImportFeedback quiet;
    const auto result = importing::ImportCommand(f.context, quiet);
    // Finding no report is not a failure: the command shows a message and ends.
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(prompts.texts(), (QStringList{u"Version: 1"_s, u"Could not Find Report"_s}));
}

TEST(DownloadCommand, AnInvalidPrintDateEndsWithTheErrorMessage)
{
    StickerFixture f;
    f.context.Version = 1;
    DownloadFolder folder({{u"badtime.txt"_s, u"a.txt"_s}});
    core::RegSaveValue(u"UCSDownload"_s, folder.path());
    ScriptedPrompter prompts;
    prompts.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    importing::ImportFeedback quiet;
    const auto result = importing::ImportCommand(f.context, quiet);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(
        prompts.texts(),
        (QStringList{u"Version: 1"_s, u"Error Importing Data. DataFile: \n"_s + result.reason}));
    EXPECT_TRUE(result.reason.contains(u"not a date and time"_s)) << str(result.reason);
    ASSERT_FALSE(f.home.errorLogLines().isEmpty());
    // The failure is also logged, with the same heading as a missing export file.
    EXPECT_TRUE(f.home.errorLogLines()[0].startsWith(u"Msg: Error in Import DataFile:"_s));
}

} // namespace

namespace {

// The engine's report and definition, with the definition's database pointed
// at the program's own database and its newest copy in the download folder
// beside an older one.
void prepareDownload(const StickerFixture& f)
{
    // The engine definition is rewritten to use the test database and company 1, then saved as
    // placard.cin in the home. Because this helper returns void, a failed ASSERT returns only from
    // here, and the calling test goes on.
    const QString reports = QStringLiteral(IMPORT_FIXTURES) + u"/reports/"_s;
    QFile cin(reports + u"engine.cin"_s);
    ASSERT_TRUE(cin.open(QIODevice::ReadOnly));
    QByteArray definition = cin.readAll();
    definition.replace("Database=C:\\Placard\\Import.mdb",
                       "Database=" + f.home.file(u"placard.db"_s).toUtf8());
    definition.replace("CompanyID=7", "CompanyID=1");
    QFile out(f.home.file(u"placard.cin"_s));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(definition);
    out.close();

    const QString folder = f.home.file(u"download"_s);
    QDir().mkpath(folder);
    // The newest report is copied as inventory.txt.
    ASSERT_TRUE(QFile::copy(reports + u"engine.txt"_s, folder + u"/inventory.txt"_s));
    QFile report(reports + u"engine.txt"_s);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    QFile older(folder + u"/older.txt"_s);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // older.txt is the same report with the print date one day earlier, so the search must pick
    // inventory.txt and delete older.txt.
    older.write(report.readAll().replace("DATE PRINTED=03/05/24", "DATE PRINTED=03/04/24"));
    older.close();
    // Stored without a trailing slash, unlike the FindDownload test.
    core::RegSaveValue(u"UCSDownload"_s, folder);
}

// Only company 1's rows with status -1 are read, sorted by stock number so the comparison is
// fixed.
QStringList importedStockNumbers(core::AppContext& context)
{
    QStringList stock;
    QSqlQuery& q = context.db.query(
        u"SELECT stocknum FROM Data WHERE compid = 1 AND status = -1 ORDER BY stocknum"_s);
    while (q.next())
        stock << q.value(0).toString();
    // finish releases the result before the shared query is used again.
    q.finish();
    return stock;
}

TEST(DownloadCommand, ImportsTheNewestReportByTheDefinitionOnceOnly)
{
    StickerFixture f;
    f.context.Version = 1;
    prepareDownload(f);
    importing::ImportFeedback quiet;
    // result is declared outside the block, so the prompter is gone before importDownload runs
    // with no prompts scripted.
    importing::ImportResult result;
    {
        ScriptedPrompter prompts;
        prompts.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        result = importing::ImportCommand(f.context, quiet);
        EXPECT_FALSE(result.failed) << str(result.reason);
        // Variant 1's closing message carries no count, unlike variants 2 to 4.
        EXPECT_EQ(prompts.texts(), (QStringList{u"Version: 1"_s, u"Import Complete"_s}));
        EXPECT_EQ(result.added, 4);
        EXPECT_EQ(result.reportPath, f.home.file(u"download/inventory.txt"_s));
    }
    // Leading zeros go, and the all-zero stock number is no vehicle.
    const QStringList stock = importedStockNumbers(f.context);
    EXPECT_EQ(stock, (QStringList{u"12345"_s, u"12346"_s, u"12347"_s, u"12348"_s}));
    // older.txt was deleted by the search, leaving only the report that was imported.
    EXPECT_EQ(QDir(f.home.file(u"download"_s)).entryList(QDir::Files),
              QStringList{u"inventory.txt"_s});
    // After the run, SettingsFile holds the definition's path.
    EXPECT_EQ(core::RegGetValue(u"SettingsFile"_s, {}), f.home.file(u"placard.cin"_s));

    // The same report is found again, but every stock number is already stored, so nothing is
    // added and the rows are unchanged.
    const auto again = importing::importDownload(f.context, quiet);
    EXPECT_TRUE(again.found);
    EXPECT_EQ(again.result.added, 0);
    EXPECT_EQ(importedStockNumbers(f.context), stock);
}

TEST(DownloadCommand, AMissingDefinitionFileFailsClearly)
{
    StickerFixture f;
    // Version is left unset here, because importDownload is called directly.
    prepareDownload(f);
    QFile::remove(f.home.file(u"placard.cin"_s));
    importing::ImportFeedback quiet;
    const auto download = importing::importDownload(f.context, quiet);
    EXPECT_TRUE(download.found);
    EXPECT_TRUE(download.result.failed);
    // The reason names the missing definition's path, and no rows are written.
    EXPECT_TRUE(download.result.reason.contains(f.home.file(u"placard.cin"_s)))
        << str(download.result.reason);
    EXPECT_TRUE(importedStockNumbers(f.context).isEmpty());
}

} // namespace
