// The server road: installing into an empty server database, keys after the
// label stocks, clear failures at the door, a server that restarts, and one
// that stops answering.
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/ResultSet.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::TempHome;

namespace {

// Each test gets its own fixture: a TempHome, a ScriptedPrompter and an AppContext. SetUp skips
// every test unless testing_support::onServer() holds, and fills context.DataType before any test
// opens a database.
class ServerDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::onServer())
            GTEST_SKIP() << "runs on a server engine (core_tests_postgres, core_tests_odbc)";
        // Members are built before SetUp runs, so the DataType setting is read with the TempHome
        // already in place. The int is narrowed to qint16 to fit the context field.
        context.DataType = qint16(core::setting(u"DataType"_s).toInt());
    }

    // Returns the first column of the first row, or -1 when no row comes back, so an empty result
    // differs from a count of 0. The query belongs to db, and finish() tells the driver that no
    // more rows will be fetched.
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

// The server process behind a connection, stopped while the object lives: it
// holds its locks and answers nothing, as a hung server does.
class StoppedBackend {
public:
    // pg_backend_pid() gives the pid of the PostgreSQL process serving this connection. kill only
    // succeeds when that process runs on this machine and may be signalled, so callers assert
    // stopped(). The m_pid > 0 guard matters because kill with pid 0 would stop the whole process
    // group.
    explicit StoppedBackend(core::Database& db)
    {
        QSqlQuery& q = db.query(u"SELECT pg_backend_pid()"_s);
        m_pid = q.next() ? pid_t(q.value(0).toLongLong()) : 0;
        q.finish();
        m_stopped = m_pid > 0 && kill(m_pid, SIGSTOP) == 0;
    }
    // SIGCONT is sent only after a successful stop. Because this runs in the destructor, the
    // backend resumes when the scope ends, and also when an ASSERT leaves the test early.
    ~StoppedBackend()
    {
        if (m_stopped)
            kill(m_pid, SIGCONT);
    }
    // Copying is deleted so the same pid can never be resumed by two objects.
    StoppedBackend(const StoppedBackend&) = delete;
    StoppedBackend& operator=(const StoppedBackend&) = delete;
    bool stopped() const { return m_stopped; }

private:
    pid_t m_pid = 0;
    bool m_stopped = false;
};

// The error a call raised, or a note that it raised none.
template <typename Call> std::string errorOf(Call call)
{
    // A PlacardError becomes its description as std::string, so EXPECT_EQ prints both texts on
    // failure. Any other exception type passes through. A call that returns normally yields "(no
    // error)", which no expected message equals.
    try {
        call();
    } catch (const core::PlacardError& e) {
        return e.description().toStdString();
    }
    return "(no error)";
}

// Both bounds are saved as settings before OpenDatabase in SetUp. The connection used by every
// test of this fixture is opened with them in place.
class UnansweringServer : public ServerDatabase {
protected:
    void SetUp() override
    {
        ServerDatabase::SetUp();
        // GTEST_SKIP in the base SetUp only returns from that function. Without this check, a run
        // without a server would go on to write settings and open a database.
        if (IsSkipped())
            return;
        // Short bounds: a lock wait of 1 s, a statement of 2 s, an answer after 3 s.
        core::RegSaveValue(u"LockTimeout"_s, u"1"_s);
        core::RegSaveValue(u"StatementTimeout"_s, u"2"_s);
        // An ASSERT failure in SetUp keeps the test body from running.
        ASSERT_EQ(core::OpenDatabase(context), 0);
    }

    // Inserts one Models row for compid 1. The tests use it both as an ordinary change and as the
    // statement sent to a stopped or locked server.
    void addModel(core::Database& db, const QString& model)
    {
        db.execute(u"INSERT INTO Models (compid, model, cartruck) VALUES (?, ?, 0)"_s, {1, model});
    }
};

TEST_F(UnansweringServer, StoppedServerIsGivenUpWithAMessageKeepingNothingOfTheTransaction)
{
    core::Database& db = context.db;
    const QString noAnswer = u"The database server did not answer within 3 seconds."_s;
    {
        // The braces limit the stop: the backend is continued at the closing brace, before the
        // transaction block starts.
        StoppedBackend stopped(db);
        ASSERT_TRUE(stopped.stopped());
        core::ResultSet lookUp(db);
        EXPECT_EQ(errorOf([&] { lookUp.open(u"SELECT * FROM Models WHERE compid = ?"_s, {1}); }),
                  noAnswer.toStdString())
            << "a window's look-up";
    }
    {
        // The transaction is declared before the stop, so at the closing brace the backend is
        // continued first and the Transaction is destroyed after it.
        core::Transaction transaction(db);
        addModel(db, u"Before the stop"_s);
        StoppedBackend stopped(db);
        ASSERT_TRUE(stopped.stopped());
        EXPECT_EQ(errorOf([&] { addModel(db, u"During the stop"_s); }), noAnswer.toStdString());
    }
    // The next step, a change, is sent on a new connection.
    addModel(db, u"After the stop"_s);
    EXPECT_TRUE(home.read(u"Log.txt"_s).contains(u"Reconnected to the database server"_s));
    // A count of 1 means only "After the stop" exists. "Before the stop" belonged to the lost
    // transaction, and "During the stop" failed.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM Models"_s), 1) << "nothing of the transaction kept";
    // pg_sleep(5) runs 5 s, which is past the 2 s StatementTimeout set in SetUp. The message
    // therefore names 2 seconds, not the 3-second no-answer bound.
    EXPECT_EQ(errorOf([&] { db.query(u"SELECT pg_sleep(5)"_s).finish(); }),
              "The database server did not answer within 2 seconds.")
        << "a statement longer than its bound";
}

// The holder takes the write lock on Models before its backend is stopped; once stopped, it could
// take nothing. A second connection opened through the home then waits on that lock, and its
// insert must give up after the 1 s LockTimeout.
TEST_F(UnansweringServer, LockHeldByAStoppedWorkstationEndsTheOthersWaitWithAMessage)
{
    core::Transaction holding(context.db);
    context.db.lockForWriting(u"Models"_s);
    StoppedBackend stopped(context.db);
    ASSERT_TRUE(stopped.stopped());
    core::Database waiting;
    home.openDatabase(waiting);
    EXPECT_EQ(errorOf([&] { addModel(waiting, u"Waiting"_s); }),
              "The database server did not answer within 1 second: another workstation is "
              "holding the data.");
    // Zero rows: the waiting insert left nothing behind.
    EXPECT_EQ(count(waiting, u"SELECT COUNT(*) FROM Models"_s), 0);
}

// An empty server database is installed at the current schema version, with at least 3 label
// stocks. A row added through ResultSet must take the next key, and a second open must find the
// added row instead of installing again.
TEST_F(ServerDatabase, InstallsOnceAndNewRowsGetKeysAfterTheStocks)
{
    ASSERT_EQ(core::OpenDatabase(context), 0);
    EXPECT_EQ(core::schemaVersionOf(context.db), core::schemaVersion);
    const int stocks = count(context.db, u"SELECT COUNT(*) FROM LabelInfo"_s);
    // MAX rather than COUNT, so the expected key still holds if the stock ids have gaps. For
    // stocks ending at LabelID 3, the new row must read back 4.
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
        // This connection is closed at the brace, so the table exists before OpenDatabase looks at
        // the database.
        core::Database db;
        home.openDatabase(db);
        db.execute(u"CREATE TABLE Unrelated (x INTEGER)"_s);
    }
    // Open succeeds, but a database that already holds a table of its own gets no schema.
    ASSERT_EQ(core::OpenDatabase(context), 0);
    EXPECT_FALSE(context.db.hasTable(u"LabelInfo"_s));
    EXPECT_TRUE(context.db.hasTable(u"Unrelated"_s));
}

TEST_F(ServerDatabase, FailuresAtTheDoorAreShownWithoutThePassword)
{
    const testing_support::TestServer server = testing_support::testServer();
    const QString address = server.host + u':' + QString::number(server.port);
    // Each case pairs a name for SCOPED_TRACE with the server, database and password saved before
    // opening.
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
        // A fresh AppContext for each case, so no connection carries over from the previous case.
        core::AppContext failing;
        failing.DataType = context.DataType;
        // One Ok is queued per case, for the error box that OpenDatabase shows.
        prompts.answer(ui::Answer::Ok);
        EXPECT_EQ(core::OpenDatabase(failing), 1);
        EXPECT_FALSE(failing.db.isOpen());
        ASSERT_FALSE(prompts.shown().empty());
        // back() is used because prompts keeps the boxes of earlier cases.
        const QString text = prompts.shown().back().text;
        EXPECT_TRUE(text.startsWith(u"Error Opening Database \rDescription: "_s))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(u"\rServer: "_s + c.server + u"  Database: "_s + c.database))
            << text.toStdString();
        // The password must appear neither in the box nor in the error log. A password that
        // differs from the real one makes a leak visible.
        EXPECT_FALSE(text.contains(c.password)) << text.toStdString();
        EXPECT_FALSE(home.errorLogLines().join(u'\n').contains(c.password));
    }
}

// Under the C locale citext folds only A to Z: "\u00e91" would not find "\u00c91".
TEST_F(ServerDatabase, DatabaseThatFoldsOnlyAToZIsNotInstalledAndIsLoggedWhenInUse)
{
    // WITH (FORCE) drops the database even while others are connected to it. In PostgreSQL, a
    // locale other than the template's requires TEMPLATE template0.
    testing_support::runOnServer(u"DROP DATABASE "_s + home.serverDatabase() + u" WITH (FORCE)"_s);
    testing_support::runOnServer(u"CREATE DATABASE "_s + home.serverDatabase() +
                                 u" TEMPLATE template0 LOCALE 'C'"_s);
    prompts.answer(ui::Answer::Ok);
    // The refused install shows exactly one box and returns 1.
    EXPECT_EQ(core::OpenDatabase(context), 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(
        u"Description: Not installed: the database compares letters beyond A to Z with regard "
        "to case, because its character type (LC_CTYPE) is not a UTF-8 locale."_s))
        << prompts.shown()[0].text.toStdString();
    {
        core::Database db;
        home.openDatabase(db);
        // The refusal left the database with no tables at all.
        EXPECT_TRUE(db.hasNoTables());
        // As a database installed before the check would be.
        core::installSchema(db);
    }
    core::AppContext inUse;
    inUse.DataType = context.DataType;
    // Once the schema is present, open succeeds. Asserting the log size keeps log[1] in range for
    // the warning check that follows.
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
    // The server script is given the env file for the private server, and run returns the script's
    // exit code.
    QTemporaryDir dir;
    const QString envFile = dir.filePath(u"server.env"_s);
    const QString script = QStringLiteral(PLACARD_SOURCE_DIR) + u"/scripts/test-pg-server.sh"_s;
    const auto run = [&](const QString& command) {
        return QProcess::execute(script, {command, envFile});
    };
    ASSERT_EQ(run(u"start"_s), 0);
    // Stop is declared only after start returned 0. Its destructor runs "stop" on every exit path,
    // including a failed ASSERT.
    struct Stop {
        std::function<int(const QString&)> run;
        ~Stop() { run(u"stop"_s); }
    } stop{run};
    // PLACARD_TEST_PG_ENV points at the private env file only while testServer() reads it. The
    // earlier value is put back afterwards.
    const QByteArray previous = qgetenv("PLACARD_TEST_PG_ENV");
    qputenv("PLACARD_TEST_PG_ENV", envFile.toLocal8Bit());
    const testing_support::TestServer own = testing_support::testServer();
    qputenv("PLACARD_TEST_PG_ENV", previous);

    // Connects through a PostgreSQL ODBC driver string or directly, whichever engine the suite
    // runs on, always with the private server's host, port and login.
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
        // The admin connection to the "postgres" database creates "restarted" and is closed at the
        // brace.
        core::Database admin;
        openOn(admin, u"postgres"_s);
        admin.execute(u"CREATE DATABASE restarted"_s);
    }
    core::Database db;
    openOn(db, u"restarted"_s);
    // 41 + 1 must come back as 42. After the restart, the same query must still return 42 over a
    // reconnection that is written to Log.txt.
    EXPECT_EQ(count(db, u"SELECT 41 + 1"_s), 42);
    ASSERT_EQ(run(u"restart"_s), 0);
    EXPECT_EQ(count(db, u"SELECT 41 + 1"_s), 42);
    EXPECT_TRUE(home.read(u"Log.txt"_s).contains(u"Reconnected to the database server"_s))
        << home.read(u"Log.txt"_s).toStdString();

    // A change is never sent twice: it fails, and the next statement works.
    db.execute(u"CREATE TABLE Counted (n INTEGER)"_s);
    ASSERT_EQ(run(u"restart"_s), 0);
    // The insert is not repeated on a new connection: it throws DbError, and a count of 0 proves
    // it was not applied. The next insert succeeds, giving a count of 1.
    EXPECT_THROW(db.execute(u"INSERT INTO Counted (n) VALUES (?)"_s, {1}), core::DbError);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM Counted"_s), 0);
    db.execute(u"INSERT INTO Counted (n) VALUES (?)"_s, {2});
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM Counted"_s), 1);

    // Inside a transaction nothing is retried: the work of the lost one is gone.
    db.beginTransaction();
    ASSERT_EQ(run(u"restart"_s), 0);
    // Once the transaction is lost, even a plain SELECT throws. After rollback() the connection
    // answers again.
    EXPECT_THROW(db.execute(u"SELECT 1"_s), core::DbError);
    db.rollback();
    EXPECT_EQ(count(db, u"SELECT 41 + 1"_s), 42);
}

} // namespace
