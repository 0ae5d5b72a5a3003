#pragma once

#include "core/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

namespace core {

// The error number of a WriteConflict.
inline constexpr int writeConflictNumber = 3197;

// An edit was refused because its row no longer holds, in the columns the edit
// changes, the values the set read: another connection changed or deleted it
// meanwhile. Nothing was written.
class WriteConflict : public DbError {
public:
    WriteConflict(const QString& table, const QVariant& key);

    QString table() const { return m_table; }
    QVariant key() const { return m_key; }

private:
    QString m_table;
    QVariant m_key;
};

// A snapshot of the rows a query returned, with a current row. A set opened on
// a table (or with an updatable table named) writes edits back by the row's key:
// setValue() starts an edit, update() writes it, cancelUpdate() drops it.
//
// An edit of an existing row is written only while the row still holds the
// values the set read for the columns the edit changes and, in a table with a
// row version (hasRowVersion), the version the set read, which every update
// moves on; otherwise update() throws WriteConflict, leaving the row as the
// other writer left it and the edit pending.
class ResultSet {
public:
    explicit ResultSet(Database& db);

    // Opens on a query; name updatableTable to allow edits of its rows.
    void open(const QString& sql, const QVariantList& params = {},
              const QString& updatableTable = {});
    // Opens on a whole table, editable.
    void openTable(const QString& table);
    // Runs the same query again; the current row becomes the first.
    void requery();
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const;
    bool bof() const;
    int recordCount() const { return int(m_rows.size()); }
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    void move(int rows);

    // Field of the current row by name, without regard to case; a pending edit
    // shows its new values.
    QVariant value(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    bool hasColumn(const QString& column) const;
    QStringList columns() const { return m_columns; }

    // Whether the set is open for edits of table, has no pending edit, and its
    // current row is the one with that key.
    bool standsOn(const QString& table, const QVariant& key) const;

    // The current row's version, as read (rowVersionColumn).
    qint64 rowVersion() const;
    // Throws WriteConflict unless the current row's version is expected: the
    // row was written after the caller read it at that version.
    void requireRowVersion(qint64 expected) const;

    void setValue(const QString& column, const QVariant& value);
    // Starts a new row; update() inserts it and reads its key.
    void addNew();
    // Writes the pending edit, then reads back what the database stored of it.
    // Throws WriteConflict as above (the edit stays pending), DbError on a
    // database failure.
    void update();
    void cancelUpdate();
    bool editPending() const { return m_edit.has_value(); }

private:
    using Row = QVariantList;

    int columnIndex(const QString& column) const;
    const Row& currentRow() const;
    void requireCurrentRow() const;
    void requireUpdatable() const;
    QVariant insertPending();
    QVariant updatePending();
    QString unchangedSinceRead(const Row& read, QVariantList& readValues) const;
    void readBackWritten(const std::vector<bool>& written, const QVariant& key);

    Database& m_db;
    bool m_open = false;
    QString m_sql;
    QVariantList m_params;
    QString m_table;
    QString m_keyColumn;
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<Row> m_rows;
    int m_position = 0;
    std::optional<Row> m_edit;
    std::vector<bool> m_changed;
    bool m_adding = false;
};

// Closes the set if open, first cancelling a pending edit. Never throws.
void CloseResultSet(ResultSet& set);

// The key column the program's tables are written back by.
QString keyColumnOf(const QString& table);

// The column that counts the writes of a row of Data, Items or Companies:
// every write of the row, or of its lines (Details, ItemDetails), adds one,
// so a window can tell whether the row is still as it read it.
inline const QString rowVersionColumn = QStringLiteral("rowversion");
bool hasRowVersion(const QString& table);

} // namespace core
