// Opening the database: a new file gets the schema, an existing one is kept,
// and settings that cannot be opened are shown and logged.

#include "DatabaseFixture.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::TempHome;

namespace {

using namespace database_testing;

// The test opens nothing itself and reads context.db at once, so it relies on the fixture having
// opened the database in the temporary home.
TEST_F(DatabaseTest, NewFileGetsEveryTableAndTheLabelStocks)
{
    for (const QString& table : {u"Data"_s, u"Details"_s, u"Items"_s, u"ItemDetails"_s, u"Models"_s,
                                 u"Companies"_s, u"LabelInfo"_s, u"PrintInfo"_s, u"DefPrintInfo"_s})
        EXPECT_TRUE(context.db.hasTable(table)) << table.toStdString();
    EXPECT_GE(count(u"SELECT COUNT(*) FROM LabelInfo"_s), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DefPrintInfo WHERE LabelID = 1"_s),
              core::layoutElementCount);
    // With a file backend placard.db must appear in the home, and against a server it must not, so
    // the expected value flips with onServer().
    EXPECT_EQ(QFile::exists(home.file(u"placard.db"_s)), !testing_support::onServer());
    EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
}

// Both settings now point at places that cannot be reached, yet OpenDatabase returns 0 and Data is
// still there. So a context that is already open keeps its connection instead of following the new
// settings.
TEST_F(DatabaseTest, SecondOpenKeepsTheOpenConnection)
{
    core::RegSaveValue(u"Database"_s, u"/nonexistent/dir/other.db"_s);
    core::RegSaveValue(u"Server"_s, u"db.invalid"_s);
    EXPECT_EQ(core::OpenDatabase(context), 0);
    EXPECT_TRUE(context.db.hasTable(u"Data"_s));
}

TEST_F(DatabaseTest, ExistingFileIsOpenedAsItIs)
{
    addVehicle(u"A100"_s);
    // Removing stock 3 leaves a count that a fresh install would not give. A matching count after
    // reopening therefore shows the schema was not installed again over the file.
    context.db.execute(u"DELETE FROM LabelInfo WHERE LabelID = 3"_s);
    const int stocks = count(u"SELECT COUNT(*) FROM LabelInfo"_s);
    context.db.close();
    core::AppContext reopened;
    reopened.DataType = context.DataType;
    ASSERT_EQ(core::OpenDatabase(reopened), 0);
    QSqlQuery& q = reopened.db.query(u"SELECT COUNT(*) FROM LabelInfo"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), stocks);
    q.finish();
    // execute returns the number of rows affected, so 1 shows the A100 vehicle survived the close
    // and reopen. The update sets the column to itself and changes nothing.
    EXPECT_EQ(reopened.db.execute(u"UPDATE Data SET stocknum = stocknum WHERE stocknum = ?"_s,
                                  {u"A100"_s}),
              1);
}

// Three opens share one home: an empty default file, then an empty other.db named in the settings,
// then other.db again once it holds an extra table.
TEST(DatabaseInstall, EmptyDatabaseIsInstalledAndOneWithTablesIsNot)
{
    if (testing_support::onServer())
        GTEST_SKIP() << "database files only; ServerDatabase covers a server";
    TempHome home;
    // An empty file (or one an interrupted install rolled back) gets the schema.
    QFile empty(home.file(u"placard.db"_s));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    {
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        EXPECT_TRUE(context.db.hasTable(u"LabelInfo"_s));
    }
    // A database of something else is left as it is.
    QFile other(home.file(u"other.db"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // From here on the Database setting names other.db. Being empty, its first open installs the
    // schema just as the default file's did.
    core::RegSaveValue(u"Database"_s, other.fileName());
    {
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        context.db.execute(u"CREATE TABLE Unrelated (x INTEGER)"_s);
    }
    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    // The third open finds LabelInfo beside Unrelated, so the file was opened as it was and the
    // tables from the earlier install are still there.
    EXPECT_TRUE(context.db.hasTable(u"LabelInfo"_s)) << "installed when it was new";
    context.db.close();
}

// Settings that cannot be opened: the message and the log line name the
// server and the database, nothing is created or changed, and no password
// shows. "{home}" stands for the program directory.
struct OpenFailureCase {
    // Becomes the test name through the generator lambda and is all PrintTo prints, so it may hold
    // only letters, digits and underscores, as gtest requires of parameter names.
    const char* name;
    int dataType;           // 1 a server through ODBC, 2 a file
    QString database;       // the Database setting
    // {} in a case gives a null array and nothing is written. An empty but non-null array would
    // still create a zero-length file.
    QByteArray fileContent; // written at that path first, unless null
    QString server;         // the Server setting, unless empty ("localhost")
    QString password;       // the DbPassword setting, unless empty
    QString description;    // what the message gives as the reason, unless empty
};

// gtest calls this when it prints the parameter, so a failing case shows its name rather than its
// 4096 bytes of content.
void PrintTo(const OpenFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenFailure : public ::testing::TestWithParam<OpenFailureCase> {
protected:
    QString resolved(QString text) const { return text.replace(u"{home}"_s, home.path()); }

    TempHome home;
    ScriptedPrompter prompts;
    core::AppContext context;
};

TEST_P(OpenFailure, IsShownAndLoggedAndTouchesNothing)
{
    const OpenFailureCase& c = GetParam();
    const QString database = resolved(c.database);
    // The file cases set no Server, so the message and the log must show localhost.
    const QString server = c.server.isEmpty() ? u"localhost"_s : c.server;
    if (!c.fileContent.isNull()) {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.fileContent);
    }
    context.DataType = qint16(c.dataType);
    core::RegSaveValue(u"Database"_s, database);
    if (!c.server.isEmpty())
        core::RegSaveValue(u"Server"_s, c.server);
    if (!c.password.isEmpty()) {
        core::RegSaveValue(u"DbUser"_s, u"dealer"_s);
        core::RegSaveValue(u"DbPassword"_s, c.password);
    }

    prompts.answer(ui::Answer::Ok);
    EXPECT_EQ(core::OpenDatabase(context), 1);
    EXPECT_FALSE(context.db.isOpen());
    ASSERT_EQ(prompts.shown().size(), 1u);
    const QString text = prompts.shown()[0].text;
    // For folder_that_does_not_exist the text must start "Error Opening Database \rDescription:
    // Database file not found: /nonexistent/dir/placard.db\r". With an empty description only the
    // fixed prefix is checked.
    EXPECT_TRUE(
        text.startsWith(u"Error Opening Database \rDescription: "_s + resolved(c.description)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\rError Number: "_s));
    EXPECT_TRUE(text.endsWith(u"\rServer: "_s + server + u"  Database: "_s + database))
        << text.toStdString();
    EXPECT_EQ(prompts.shown()[0].title, ui::programTitle);
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error Opening Database, Server: "_s + server +
                                  u"  Database: "_s + database + u"  Error: "_s))
        << log[0].toStdString();

    // With no prepared content the path must still not exist afterwards: a failed open creates no
    // file at a mistyped name.
    if (c.fileContent.isNull()) {
        EXPECT_FALSE(QFileInfo::exists(database)) << "a mistyped name is not created";
    } else {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.fileContent);
    }
    // Unless the case names the default file itself, the failure must not fall back to creating
    // placard.db in the home.
    if (database != home.file(u"placard.db"_s)) {
        EXPECT_FALSE(QFileInfo::exists(home.file(u"placard.db"_s)));
    }
    // Only the ODBC case sets a password, and it may appear neither in the message nor anywhere in
    // placard.log, the file LogError writes.
    if (!c.password.isEmpty()) {
        EXPECT_FALSE(text.contains(c.password));
        EXPECT_FALSE(home.read(u"placard.log"_s).contains(c.password));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailure,
    ::testing::Values(
        OpenFailureCase{"folder_that_does_not_exist",
                        2,
                        u"/nonexistent/dir/placard.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: /nonexistent/dir/placard.db\r"_s},
        OpenFailureCase{"named_file_that_does_not_exist",
                        2,
                        u"{home}/missing.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: {home}/missing.db\r"_s},
        OpenFailureCase{"missing_name_with_blanks_and_uri_characters",
                        2,
                        u"{home}/shop ?#%20 main.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: {home}/shop ?#%20 main.db\r"_s},
        OpenFailureCase{"default_file_named_in_the_settings",
                        2,
                        u"{home}/placard.db"_s,
                        {},
                        {},
                        {},
                        u"Database file not found: {home}/placard.db\r"_s},
        OpenFailureCase{"file_that_is_not_a_database",
                        2,
                        u"{home}/placard.db"_s,
                        QByteArray(4096, 'x'),
                        {},
                        {},
                        {}},
        OpenFailureCase{
            "server_through_odbc", 1, u"Placard"_s, {}, u"db.invalid"_s, u"s3cret;pw"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The only Database key sits in the [Other] group and is not taken as the Database setting. The
// open therefore creates the default placard.db and installs the schema there.
TEST(DatabaseCreation, FirstStartWithoutADatabaseSettingCreatesTheDefaultFile)
{
    TempHome home;
    QFile ini(core::settingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Other]\nDatabase=/nonexistent/other.db\n[Setup]\nCompID=0\n");
    ini.close();
    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    EXPECT_TRUE(context.db.hasTable(u"Companies"_s));
    EXPECT_TRUE(QFileInfo::exists(home.file(u"placard.db"_s)));
}

TEST(DatabaseCreation, NamedFileWithBlanksAndUriCharactersOpens)
{
    TempHome home;
    {
        core::AppContext first;
        ASSERT_EQ(core::OpenDatabase(first), 0);
        first.db.execute(u"INSERT INTO Models (model) VALUES ('Kept')"_s);
    }
    const QString path = home.file(u"shop ?#%20 main.db"_s);
    // The marked database moves to a name holding blanks, ?, # and %20, and the open must treat
    // that name as a literal file path.
    ASSERT_TRUE(QFile::rename(home.file(u"placard.db"_s), path));
    core::RegSaveValue(u"Database"_s, path);
    core::AppContext context;
    ASSERT_EQ(core::OpenDatabase(context), 0);
    QSqlQuery& q = context.db.query(u"SELECT COUNT(*) FROM Models WHERE model = 'Kept'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    q.finish();
    // The default file stays absent, so the open used the renamed file and did not create a new
    // default.
    EXPECT_FALSE(QFileInfo::exists(home.file(u"placard.db"_s)));
}

// 0 would lift PostgreSQL's bound altogether.
TEST(ServerTimeoutSettings, ValueThatIsNotAWholeNumberOfSecondsIsLoggedAndNotUsed)
{
    // Zero, a negative, a word, a fraction, one over the 86400 maximum, and an empty value each
    // get a fresh home. The log therefore holds only the line for that value, and the open still
    // succeeds.
    for (const QString& value : {u"0"_s, u"-5"_s, u"ten"_s, u"1.5"_s, u"86401"_s, QString()}) {
        SCOPED_TRACE(value.toStdString());
        TempHome home;
        core::RegSaveValue(u"StatementTimeout"_s, value);
        core::AppContext context;
        ASSERT_EQ(core::OpenDatabase(context), 0);
        const QStringList log = home.errorLogLines();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(
            u"Msg: Setting ignored, not a number of seconds from 1 to 86400: StatementTimeout"_s))
            << log[0].toStdString();
    }
}

// Only the password holds ; and }, so only it is braced: "a;b}c" becomes {a;b}}c}, with the inner
// closing brace doubled. With no Database setting, DATABASE is placard.db in the home.
TEST(OdbcConnectionText, BracesValuesThatCouldEndTheAttribute)
{
    TempHome home;
    core::RegSaveValue(u"DbUser"_s, u"dealer"_s);
    core::RegSaveValue(u"DbPassword"_s, u"a;b}c"_s);
    core::RegSaveValue(u"Server"_s, u"sql01"_s);
    EXPECT_EQ(core::odbcConnectionText(), u"DRIVER=FreeTDS;SERVER=sql01;DATABASE="_s + home.path() +
                                              u"/placard.db;UID=dealer;PWD={a;b}}c};"_s);
}

} // namespace
