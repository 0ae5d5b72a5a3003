#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace core {

// SQLite's built-in NOCASE, the collation of every text column, folds only the
// letters A to Z. This replaces it on the connection by the folding of every
// letter that caseFolded() gives, so the schema keeps the standard name and
// the sqlite3 tool still opens the file. Call it before the first statement.
void foldEveryLetterInNocase(sqlite3* connection);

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
