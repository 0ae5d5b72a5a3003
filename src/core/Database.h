#pragma once

#include "core/ErrorLog.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

class QSqlError;

namespace core {

class SqliteStatements;

// A database error: the driver's code and text.
class DbError : public PlacardError {
public:
    explicit DbError(const QSqlError& error, const QString& source);
    using PlacardError::PlacardError;
};

enum class Engine { Sqlite, Odbc };

// Whether opening a database file may create it.
enum class SqliteFile { MustExist, CreateIfMissing };

// The few differences between the engines the program runs on.
struct Dialect {
    Engine engine = Engine::Sqlite;

    QString keyColumnType() const;
    // Text compares without regard to case on both engines.
    QString textType(int size = 0) const;
    QString currencyType() const;
    QString doubleType() const;
    // Fills the {KEY}, {TEXT}, {TEXT:n}, {CURRENCY}, {DOUBLE} placeholders of schema text.
    QString expand(QString schemaText) const;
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
    void openOdbc(const QString& connectionText);
    bool isOpen() const;
    void close();

    const Dialect& dialect() const { return m_dialect; }

    // Runs a statement and returns the number of rows it touched.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a query, bound and executed, ready to read. Prepared statements are
    // kept, so a statement run once per sticker is parsed once per run.
    QSqlQuery& query(const QString& sql, const QVariantList& params = {});
    bool hasTable(const QString& table) const;
    bool hasNoTables() const;

    void beginTransaction();
    void commit();
    void rollback();

private:
    void checkOpened(bool opened, const QString& source);

    QString m_connectionName;
    Dialect m_dialect;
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
