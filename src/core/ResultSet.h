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

// A snapshot of the rows a query returned, with a current row. A set opened on
// a table (or with an updatable table named) writes edits back by the row's key:
// setValue() starts an edit, update() writes it, cancelUpdate() drops it.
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

    void setValue(const QString& column, const QVariant& value);
    // Starts a new row; update() inserts it and reads its key.
    void addNew();
    void update();
    void cancelUpdate();
    bool editPending() const { return m_edit.has_value(); }

private:
    using Row = QVariantList;

    int columnIndex(const QString& column) const;
    const Row& currentRow() const;
    void requireCurrentRow() const;
    void requireUpdatable() const;
    void insertPending();
    void updatePending();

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

} // namespace core
