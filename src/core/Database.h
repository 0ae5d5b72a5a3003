#pragma once

#include "core/ErrorLog.h"
#include "core/ServerWatchdog.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QSqlError;

namespace core {

class SqliteStatements;

// A database error: the driver's code and text.
class DbError : public PlacardError {
public:
    explicit DbError(const QSqlError& error, const QString& source);
    using PlacardError::PlacardError;
};

// The database engines the program runs on, whatever road reaches them.
enum class Engine { Sqlite, SqlServer, Postgres };

// Whether opening a database file may create it.
enum class SqliteFile { MustExist, CreateIfMissing };

// Where a server is and who logs in; the password is never shown or logged.
struct ServerLogin {
    QString host; // host name, optionally followed by ":port"
    QString database;
    QString user;
    QString password;
};

// A value the drivers bind as NULL: an empty value, or a null text, bytes,
// date or time. "column = NULL" never holds, so such a value is tested with IS NULL.
bool bindsAsNull(const QVariant& value);

// Text as the program compares it without regard to case, for look-ups in
// memory that must agree with the database: every letter folded, as NOCASE
// on SQLite and citext on a PostgreSQL server with a UTF-8 locale fold it.
QString caseFolded(const QString& text);

// Makes NOCASE fold every letter on an SQLite connection opened outside this
// class; Database does so on its own. Call it right after opening.
void foldEveryLetterInNocase(const QSqlDatabase& sqliteConnection);

// How long a workstation waits for another's lock on an SQLite file.
constexpr std::chrono::seconds busyTimeout{10};

// How long a server may take. A lock wait ends about when it would on a
// shared file; a statement may take far longer than the largest copy or
// import batch needs. Past the answer time the client gives up on the server
// itself (stopped, or its machine or network gone) and closes the connection.
struct ServerTimeouts {
    std::chrono::seconds lockWait = busyTimeout;
    std::chrono::seconds statement{60};
    // The server gets time to report its own time-out first.
    std::chrono::seconds answer() const
    {
        return statement + std::max(std::chrono::seconds(1), statement / 4);
    }
};

// "host:port" split; a name without a port (or an IPv6 address) stays whole.
std::pair<QString, std::optional<int>> serverAndPort(const QString& server);

// The few differences between the engines the program runs on.
struct Dialect {
    Engine engine = Engine::Sqlite;

    QString keyColumnType() const;
    // Text compares without regard to case on every engine.
    QString textType(int size = 0) const;
    QString currencyType() const;
    QString doubleType() const;
    // Fills the {KEY}, {TEXT}, {TEXT:n}, {CURRENCY}, {DOUBLE} placeholders of schema text.
    QString expand(QString schemaText) const;
    // The program's statements quote reserved names as [desc]; PostgreSQL
    // spells that "desc", and folds every unquoted name to lower case.
    QString statement(const QString& sql) const;
    // An INSERT statement that also returns the new row's key column.
    QString insertReturningKey(const QString& insert, const QString& keyColumn) const;
};

// One connection. Values always travel as bound parameters.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A missing file is an error naming the path unless creating it is allowed.
    void openSqlite(const QString& path, SqliteFile file = SqliteFile::MustExist);
    // The dialect follows the engine the driver reports behind the data source.
    void openOdbc(const QString& connectionText);
    void openPostgres(const ServerLogin& login);
    bool isOpen() const;
    void close();
    // For server connections opened after the call.
    void setServerTimeouts(const ServerTimeouts& timeouts) { m_timeouts = timeouts; }

    const Dialect& dialect() const { return m_dialect; }

    // Runs a statement and returns the number of rows it touched.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs an INSERT and returns the key the database gave the new row.
    QVariant insert(const QString& sql, const QVariantList& params, const QString& keyColumn);
    // Runs a query, bound and executed, ready to read. Prepared statements are
    // kept, so a statement run once per sticker is parsed once per run.
    QSqlQuery& query(const QString& sql, const QVariantList& params = {});
    bool hasTable(const QString& table) const;
    bool hasNoTables() const;

    void beginTransaction();
    void commit();
    void rollback();
    // Inside a transaction: keeps other connections from writing the table
    // until it ends, as a database file's write lock does, so what is read in
    // the transaction is all there is. Readers are not held up.
    void lockForWriting(const QString& table);

private:
    void open();
    void connect();
    void setUpSession();
    void setUpOpenSession();
    bool serverTransactionBegun();
    QSqlQuery& run(const QString& sql, const QVariantList& params);
    bool reconnected();
    // Bounds a call into a server driver; does nothing on SQLite.
    ServerWatchdog::Watch watchServer() const { return {m_watchdog.get(), m_timeouts.answer()}; }
    // The error to raise for a failed call: one that ran out of time says so.
    DbError failure(const QSqlError& error, const ServerWatchdog::Watch& watch) const;
    bool connectionCut() const { return m_watchdog && m_watchdog->hasCut(); }
    QStringList tables() const;

    QString m_connectionName;
    Dialect m_dialect;
    ServerTimeouts m_timeouts;
    std::unique_ptr<ServerWatchdog> m_watchdog; // on a server connection only
    bool m_inTransaction = false;
    bool m_opened = false; // by the program, which alone closes it
    QString m_driverName;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    std::unique_ptr<SqliteStatements> m_sqliteStatements;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace core
