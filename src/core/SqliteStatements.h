#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace core {

// Statements that return no rows, run through SQLite's own interface on the
// program's connection. Qt spends more on binding each value than SQLite
// spends on the insert, and an import binds hundreds of thousands.
class SqliteStatements {
public:
    explicit SqliteStatements(sqlite3* connection);
    ~SqliteStatements();
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // Runs the statement with its values bound as Qt's driver binds them and
    // returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params);
    qint64 lastInsertId() const;

private:
    sqlite3_stmt* prepared(const QString& sql);
    [[noreturn]] void fail(int code, const QString& driverText) const;

    sqlite3* m_connection;
    QHash<QString, sqlite3_stmt*> m_statements;
};

} // namespace core
