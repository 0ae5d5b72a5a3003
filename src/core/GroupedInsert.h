#pragma once

#include <QString>
#include <QVariantList>

namespace core {

class Database;

// Rows written several to a statement: SQLite's cost per statement, apart
// from the rows themselves, was a fifth of a long import. A group the
// database refuses is written again row by row, so the rows before the one at
// fault are stored, as they would have been one statement each.
class GroupedInsert {
public:
    // insertInto is "INSERT INTO table (column, ...)"; each row has as many values.
    GroupedInsert(Database& db, const QString& insertInto, int columns, int rowsPerStatement = 50);

    // Takes a row; writes a group once it is full.
    void add(const QVariantList& row);
    // Writes what is waiting; a transaction's owner calls it before committing.
    void flush();
    // Rows stored so far, and rows still waiting.
    int written() const { return m_written; }
    int waiting() const { return int(m_values.size() / m_columns); }

private:
    Database& m_db;
    int m_columns;
    int m_rowsPerStatement;
    QString m_one;
    QString m_group;
    QVariantList m_values;
    int m_written = 0;
};

} // namespace core
