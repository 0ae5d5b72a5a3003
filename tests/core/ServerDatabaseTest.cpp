// The server road: installing into an empty server database, keys after the
// label stocks, clear failures at the door, and a server that restarts.
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::TempHome;

namespace {

class ServerDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::onServer())
            GTEST_SKIP() << "runs on a server engine (core_tests_postgres, core_tests_odbc)";
        context.DataType = qint16(core::setting(u"DataType"_s).toInt());
    }

    int count(core::Database& db, const QString& sql)
    {
        QSqlQuery& q = db.query(sql);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    TempHome home;
    ScriptedPrompter prompts;
    core::AppContext context;
};

TEST_F(ServerDatabase, InstallsOnceAndNewRowsGetKeysAfterTheStocks)
{
    ASSERT_EQ(core::OpenDatabase(context), 0);
    EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
    const int stocks = count(context.db, u"SELECT COUNT(*) FROM LabelInfo"_s);
    const int lastStock = count(context.db, u"SELECT MAX(LabelID) FROM LabelInfo"_s);
    ASSERT_GE(stocks, 3);

    core::ResultSet stock(context.db);
    stock.openTable(u"LabelInfo"_s);
    stock.addNew();
    stock.setValue(u"name"_s, u"Dealer's own"_s);
    stock.update();
    EXPECT_EQ(stock.value(u"LabelID"_s).toInt(), lastStock + 1);

    core::AppContext again;
    again.DataType = context.DataType;
    ASSERT_EQ(core::OpenDatabase(again), 0);
    EXPECT_EQ(count(again.db, u"SELECT COUNT(*) FROM LabelInfo"_s), stocks + 1)
        << "opened again without installing again";
}

TEST_F(ServerDatabase, DatabaseHoldingOtherTablesIsLeftAlone)
{
    {
        core::Database db;
        home.openDatabase(db);
        db.execute(u"CREATE TABLE Unrelated (x INTEGER)"_s);
    }
    ASSERT_EQ(core::OpenDatabase(context), 0);
    EXPECT_FALSE(context.db.hasTable(u"LabelInfo"_s));
    EXPECT_TRUE(context.db.hasTable(u"Unrelated"_s));
}

TEST_F(ServerDatabase, FailuresAtTheDoorAreShownWithoutThePassword)
{
    const testing_support::TestServer server = testing_support::testServer();
    const QString address = server.host + u':' + QString::number(server.port);
    const struct {
        const char* name;
        QString server;
        QString database;
        QString password;
    } cases[] = {
        {"wrong password", address, home.serverDatabase(), u"not-the-Password-9"_s},
        {"no such database", address, u"placard_missing"_s, server.password},
        {"server down", u"127.0.0.1:1"_s, home.serverDatabase(), server.password},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::RegSaveValue(u"Server"_s, c.server);
        core::RegSaveValue(u"Database"_s, c.database);
        core::RegSaveValue(u"DbPassword"_s, c.password);
        core::AppContext failing;
        failing.DataType = context.DataType;
        prompts.answer(ui::Answer::Ok);
        EXPECT_EQ(core::OpenDatabase(failing), 1);
        EXPECT_FALSE(failing.db.isOpen());
        ASSERT_FALSE(prompts.shown().empty());
        const QString text = prompts.shown().back().text;
        EXPECT_TRUE(text.startsWith(u"Error Opening Database \rDescription: "_s))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(u"\rServer: "_s + c.server + u"  Database: "_s + c.database))
            << text.toStdString();
        EXPECT_FALSE(text.contains(c.password)) << text.toStdString();
        EXPECT_FALSE(home.errorLogLines().join(u'\n').contains(c.password));
    }
}

// Under the C locale citext folds only A to Z: "\u00e91" would not find "\u00c91".
TEST_F(ServerDatabase, DatabaseThatFoldsOnlyAToZIsNotInstalledAndIsLoggedWhenInUse)
{
    testing_support::runOnServer(u"DROP DATABASE "_s + home.serverDatabase() + u" WITH (FORCE)"_s);
    testing_support::runOnServer(u"CREATE DATABASE "_s + home.serverDatabase() +
                                 u" TEMPLATE template0 LOCALE 'C'"_s);
    prompts.answer(ui::Answer::Ok);
    EXPECT_EQ(core::OpenDatabase(context), 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(
        u"Description: Not installed: the database compares letters beyond A to Z with regard "
        "to case, because its character type (LC_CTYPE) is not a UTF-8 locale."_s))
        << prompts.shown()[0].text.toStdString();
    {
        core::Database db;
        home.openDatabase(db);
        EXPECT_TRUE(db.hasNoTables());
        // As a database installed before the check would be.
        core::installSchema(db);
    }
    core::AppContext inUse;
    inUse.DataType = context.DataType;
    ASSERT_EQ(core::OpenDatabase(inUse), 0);
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].startsWith(u"Msg: Database opened, but the database compares letters "
                                  "beyond A to Z with regard to case"_s))
        << log[1].toStdString();
}

// A server of its own, so restarting it disturbs no other test.
TEST_F(ServerDatabase, StatementAfterAServerRestartReconnectsOnce)
{
    QTemporaryDir dir;
    const QString envFile = dir.filePath(u"server.env"_s);
    const QString script = QStringLiteral(PLACARD_SOURCE_DIR) + u"/scripts/test-pg-server.sh"_s;
    const auto run = [&](const QString& command) {
        return QProcess::execute(script, {command, envFile});
    };
    ASSERT_EQ(run(u"start"_s), 0);
    struct Stop {
        std::function<int(const QString&)> run;
        ~Stop() { run(u"stop"_s); }
    } stop{run};
    const QByteArray previous = qgetenv("PLACARD_TEST_PG_ENV");
    qputenv("PLACARD_TEST_PG_ENV", envFile.toLocal8Bit());
    const testing_support::TestServer own = testing_support::testServer();
    qputenv("PLACARD_TEST_PG_ENV", previous);

    const auto openOn = [&own](core::Database& db, const QString& database) {
        if (testing_support::testEngine() == testing_support::TestEngine::Odbc)
            db.openOdbc(
                u"DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5;"_s
                    .arg(own.host)
                    .arg(own.port)
                    .arg(database, own.user, own.password));
        else
            db.openPostgres(
                {own.host + u':' + QString::number(own.port), database, own.user, own.password});
    };
    {
        core::Database admin;
        openOn(admin, u"postgres"_s);
        admin.execute(u"CREATE DATABASE restarted"_s);
    }
    core::Database db;
    openOn(db, u"restarted"_s);
    EXPECT_EQ(count(db, u"SELECT 41 + 1"_s), 42);
    ASSERT_EQ(run(u"restart"_s), 0);
    EXPECT_EQ(count(db, u"SELECT 41 + 1"_s), 42);
    EXPECT_TRUE(home.read(u"Log.txt"_s).contains(u"Reconnected to the database server"_s))
        << home.read(u"Log.txt"_s).toStdString();

    // A change is never sent twice: it fails, and the next statement works.
    db.execute(u"CREATE TABLE Counted (n INTEGER)"_s);
    ASSERT_EQ(run(u"restart"_s), 0);
    EXPECT_THROW(db.execute(u"INSERT INTO Counted (n) VALUES (?)"_s, {1}), core::DbError);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM Counted"_s), 0);
    db.execute(u"INSERT INTO Counted (n) VALUES (?)"_s, {2});
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM Counted"_s), 1);

    // Inside a transaction nothing is retried: the work of the lost one is gone.
    db.beginTransaction();
    ASSERT_EQ(run(u"restart"_s), 0);
    EXPECT_THROW(db.execute(u"SELECT 1"_s), core::DbError);
    db.rollback();
    EXPECT_EQ(count(db, u"SELECT 41 + 1"_s), 42);
}

} // namespace
