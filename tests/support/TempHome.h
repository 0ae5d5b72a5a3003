#pragma once

#include <QString>
#include <QTemporaryDir>

namespace core {
class Database;
}

namespace testing_support {

// The engine a test run uses: PLACARD_TEST_ENGINE is "sqlite" (or unset),
// "postgres" (the native driver) or "odbc" (PostgreSQL through ODBC).
enum class TestEngine { Sqlite, Postgres, Odbc };
TestEngine testEngine();
bool onServer();

// A fresh program directory for one test: PLACARD_HOME points at it while the
// object lives, so settings, database and logs never leak between tests. On a
// server engine it also gets a database of its own on the test server, named
// in its settings, and dropped at the end.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Whole text of a file in the directory, empty when missing.
    QString read(const QString& name) const;
    // The error log's lines without their CR LF.
    QStringList errorLogLines() const;
    // Opens the database the directory's settings name, whatever its engine.
    void openDatabase(core::Database& db) const;
    // The server database's name; empty on SQLite.
    QString serverDatabase() const { return m_serverDatabase; }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
    QString m_serverDatabase;
};

// The test server's coordinates, from the file the test fixture wrote; a
// failure (not a skip) when there is none.
struct TestServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString envFile;
};
TestServer testServer();
// Runs an administrative statement in the server's maintenance database.
void runOnServer(const QString& sql);

} // namespace testing_support
