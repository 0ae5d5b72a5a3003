/*
 * Reads a query's rows into memory as a snapshot and moves a cursor over them, whose position runs
 * from -1 (before the first row) to the row count (past the last). Edits go to a copy of the
 * current row, with a flag for each changed column. update writes that copy either as an INSERT or
 * as an UPDATE that holds only while the row is still as it was read. It then reads back what the
 * database stored. A cursor move, or addNew, writes any pending edit first; close and cancelUpdate
 * drop it.
 */
#include "core/ResultSet.h"

#include <QDateTime>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace core {
namespace {
// The error raised for a read or write with no row under the cursor, and for a move on a closed
// set.
PlacardError noCurrentRow()
{
    return PlacardError(3021,
                        u"Either BOF or EOF is True, or the current record has been deleted."_s,
                        u"ResultSet"_s);
}

QString quoted(const QString& column)
{
    return u'[' + column + u']';
}

// Table names are pasted into SQL text, so only letters, digits and underscores pass. The letter
// test is Unicode-wide, and an empty name fails.
bool isPlainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}
} // namespace

WriteConflict::WriteConflict(const QString& table, const QVariant& key)
    : DbError(writeConflictNumber,
              u"The %1 row %2 was changed or deleted elsewhere after it was read; nothing was "
              "written."_s.arg(table, key.toString()),
              u"ResultSet"_s)
    , m_table(table)
    , m_key(key)
{
}

// LabelInfo is keyed by LabelID and every other table by pkey; the name is compared without regard
// to case.
QString keyColumnOf(const QString& table)
{
    return table.compare(u"LabelInfo"_s, Qt::CaseInsensitive) == 0 ? u"LabelID"_s : u"pkey"_s;
}

bool hasRowVersion(const QString& table)
{
    for (const QString& versioned : {u"Data"_s, u"Items"_s, u"Companies"_s}) {
        if (table.compare(versioned, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ResultSet::ResultSet(Database& db)
    : m_db(db)
{
}

namespace {

// True only when both values hold strings, so a number and its text are never taken as equal.
bool sameText(const QVariant& a, const QVariant& b)
{
    return a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString &&
           *static_cast<const QString*>(a.constData()) ==
               *static_cast<const QString*>(b.constData());
}

} // namespace

void ResultSet::open(const QString& sql, const QVariantList& params, const QString& updatableTable)
{
    // The name is checked before close, so an invalid name leaves the set open as it was.
    if (!updatableTable.isEmpty() && !isPlainName(updatableTable))
        throw PlacardError(3001, u"Invalid table name: "_s + updatableTable, u"ResultSet"_s);
    close();
    QSqlQuery& q = m_db.query(sql, params);
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        m_columns << record.fieldName(i);
        // Columns are looked up in lower case, without regard to case; when two columns share a
        // name, the later one wins the look-up.
        m_index.insert(record.fieldName(i).toLower(), i);
    }
    while (q.next()) {
        Row row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) {
            QVariant value = q.value(i);
            // A text that repeats the row before's (a model, "Yes") shares its
            // copy, so a long snapshot keeps each such text once.
            if (!m_rows.empty() && sameText(m_rows.back()[i], value))
                value = m_rows.back()[i];
            row << std::move(value);
        }
        m_rows.push_back(std::move(row));
    }
    // The prepared query is kept by Database for reuse, so it is finished here to release its
    // results.
    q.finish();
    m_sql = sql;
    m_params = params;
    m_table = updatableTable;
    m_keyColumn = updatableTable.isEmpty() ? QString() : keyColumnOf(updatableTable);
    m_position = 0;
    m_open = true;
}

void ResultSet::openTable(const QString& table)
{
    if (!isPlainName(table))
        throw PlacardError(3001, u"Invalid table name: "_s + table, u"ResultSet"_s);
    open(u"SELECT * FROM "_s + table, {}, table);
}

// Reopens with the same statement, parameters and table. Since open closes first, a pending edit
// is dropped, not written.
void ResultSet::requery()
{
    const QString sql = m_sql;
    const QVariantList params = m_params;
    const QString table = m_table;
    open(sql, params, table);
}

// The statement, parameters and table are kept, so requery can run them again.
void ResultSet::close()
{
    m_open = false;
    m_columns.clear();
    m_index.clear();
    m_rows.clear();
    m_edit.reset();
    m_changed.clear();
    m_adding = false;
    m_position = 0;
}

bool ResultSet::eof() const
{
    return !m_open || m_position >= int(m_rows.size());
}

// An empty set is at both ends: position 0 equals the row count 0, so eof holds, and bof holds
// because there are no rows.
bool ResultSet::bof() const
{
    return !m_open || m_position < 0 || m_rows.empty();
}

// Moves are made relative through move, so a pending edit is written before the cursor leaves the
// row.
void ResultSet::moveFirst()
{
    move(-m_position);
}

void ResultSet::moveNext()
{
    move(1);
}

void ResultSet::movePrevious()
{
    move(-1);
}

void ResultSet::moveLast()
{
    move(int(m_rows.size()) - 1 - m_position);
}

void ResultSet::move(int rows)
{
    if (!m_open)
        throw noCurrentRow();
    // Moving away from a row with a pending edit writes it, as the old cursors did.
    if (m_edit)
        update();
    // With 3 rows, move(5) from position 2 stops at 3 (past the end), and move(-9) stops at -1.
    m_position = std::clamp(m_position + rows, -1, int(m_rows.size()));
}

int ResultSet::columnIndex(const QString& column) const
{
    const auto it = m_index.constFind(column.toLower());
    if (it == m_index.cend())
        throw PlacardError(3265, u"Item cannot be found in the collection: "_s + column,
                           u"ResultSet"_s);
    return *it;
}

bool ResultSet::hasColumn(const QString& column) const
{
    return m_index.contains(column.toLower());
}

// While an edit is pending, reads see its values; after addNew they see the blank row, not a
// stored one.
const ResultSet::Row& ResultSet::currentRow() const
{
    if (m_edit)
        return *m_edit;
    requireCurrentRow();
    return m_rows[size_t(m_position)];
}

void ResultSet::requireCurrentRow() const
{
    if (!m_open || m_position < 0 || m_position >= int(m_rows.size()))
        throw noCurrentRow();
}

void ResultSet::requireUpdatable() const
{
    if (m_table.isEmpty())
        throw PlacardError(3251, u"Current Recordset does not support updating."_s, u"ResultSet"_s);
}

QVariant ResultSet::value(const QString& column) const
{
    return currentRow()[columnIndex(column)];
}

// True only when the cursor rests on a stored row whose key equals the given key as whole numbers.
// A text key "12" matches 12, a key that is not a number never matches, and a pending edit makes
// it false.
bool ResultSet::standsOn(const QString& table, const QVariant& key) const
{
    if (!m_open || m_edit || m_table.compare(table, Qt::CaseInsensitive) != 0 || m_position < 0 ||
        m_position >= int(m_rows.size()) || !hasColumn(m_keyColumn) || bindsAsNull(key))
        return false;
    const QVariant own = m_rows[size_t(m_position)][columnIndex(m_keyColumn)];
    bool ownIsNumber = false;
    bool keyIsNumber = false;
    const qlonglong ownNumber = own.toLongLong(&ownIsNumber);
    const qlonglong keyNumber = key.toLongLong(&keyIsNumber);
    return ownIsNumber && keyIsNumber && ownNumber == keyNumber;
}

// Read through value, so a pending edit's version is returned, and a set without the column raises
// the not-found error.
qint64 ResultSet::rowVersion() const
{
    return value(rowVersionColumn).toLongLong();
}

void ResultSet::requireRowVersion(qint64 expected) const
{
    if (rowVersion() != expected)
        throw WriteConflict(m_table, value(m_keyColumn));
}

// The first setValue copies the current row into the edit and clears the flags; later calls add to
// it. A column set to the value it already holds is still written.
void ResultSet::setValue(const QString& column, const QVariant& value)
{
    requireUpdatable();
    const int index = columnIndex(column);
    if (!m_edit) {
        requireCurrentRow();
        m_edit = m_rows[size_t(m_position)];
        m_changed.assign(m_columns.size(), false);
        m_adding = false;
    }
    (*m_edit)[index] = value;
    m_changed[size_t(index)] = true;
}

// The blank row holds one null per column, and only the columns set later are named in the INSERT.
void ResultSet::addNew()
{
    requireUpdatable();
    if (m_edit)
        update();
    Row blank;
    for (int i = 0; i < m_columns.size(); ++i)
        blank << QVariant();
    m_edit = blank;
    m_changed.assign(m_columns.size(), false);
    m_adding = true;
}

void ResultSet::update()
{
    if (!m_edit)
        return;
    // If the write throws, the edit stays pending, so the caller may correct it and call update
    // again, or cancel it.
    const QVariant key = m_adding ? insertPending() : updatePending();
    const std::vector<bool> written = m_changed;
    m_edit.reset();
    m_adding = false;
    readBackWritten(written, key);
}

void ResultSet::cancelUpdate()
{
    m_edit.reset();
    m_adding = false;
}

QVariant ResultSet::insertPending()
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[size_t(i)])
            continue;
        names << quoted(m_columns[i]);
        marks << u"?"_s;
        values << (*m_edit)[i];
    }
    const QString sql = names.isEmpty() ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(m_table)
                                        : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                                              m_table, names.join(u", "_s), marks.join(u", "_s));
    // With no column set, DEFAULT VALUES lets the database fill the whole row.
    const QVariant key = m_db.insert(sql, values, m_keyColumn);
    Row row = *m_edit;
    if (hasColumn(m_keyColumn))
        row[columnIndex(m_keyColumn)] = key;
    // The new row goes to the end of the snapshot, whatever order the query had, and the cursor
    // moves onto it.
    m_rows.push_back(std::move(row));
    m_position = int(m_rows.size()) - 1;
    return key;
}

QVariant ResultSet::updatePending()
{
    const int keyIndex = columnIndex(m_keyColumn);
    const Row& read = m_rows[size_t(m_position)];
    const QVariant key = read[keyIndex];
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[size_t(i)])
            continue;
        sets << quoted(m_columns[i]) + u" = ?"_s;
        values << (*m_edit)[i];
    }
    if (!sets.isEmpty()) {
        QVariantList readValues;
        const QString unchanged = unchangedSinceRead(read, readValues);
        if (hasRowVersion(m_table))
            sets << u"%1 = %1 + 1"_s.arg(quoted(rowVersionColumn));
        // The values follow the placeholders' order: the SET values, then the key, then the values
        // read. Example: an edit of Price on a versioned table binds new price, key, version read,
        // price read.
        values << key << readValues;
        const QString sql = u"UPDATE %1 SET %2 WHERE %3 = ? AND %4"_s.arg(
            m_table, sets.join(u", "_s), quoted(m_keyColumn), unchanged);
        // No row touched means the row is gone or differs from what was read, so nothing was
        // written and the edit stays pending.
        if (m_db.execute(sql, values) == 0)
            throw WriteConflict(m_table, key);
    }
    // With no column changed, no statement runs, and the snapshot row takes the edit unchanged.
    m_rows[size_t(m_position)] = *m_edit;
    return key;
}

// The condition under which the row is still as read: its version when the
// set holds it, and the values read of the columns the edit changes, which
// also catch a writer that does not count its writes (a workstation still on
// an earlier version of the program).
QString ResultSet::unchangedSinceRead(const Row& read, QVariantList& readValues) const
{
    QStringList conditions;
    // The version condition is added only when the set holds the version column; otherwise only
    // the changed columns guard the write.
    if (hasRowVersion(m_table) && hasColumn(rowVersionColumn)) {
        conditions << quoted(rowVersionColumn) + u" = ?"_s;
        readValues << read[columnIndex(rowVersionColumn)];
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[size_t(i)])
            continue;
        const QString column = quoted(m_columns[i]);
        // PostgreSQL cannot type a parameter that is only tested for NULL.
        if (bindsAsNull(read[i])) {
            conditions << column + u" IS NULL"_s;
        } else if (read[i].typeId() == QMetaType::Double || read[i].typeId() == QMetaType::Float) {
            // Compared as the double it was read as: a driver may send a double
            // with all 17 digits, which an exact money column never equals.
            conditions << u"CAST(%1 AS DOUBLE PRECISION) = ?"_s.arg(column);
            readValues << read[i];
        } else {
            conditions << column + u" = ?"_s;
            readValues << read[i];
        }
    }
    return conditions.join(u" AND "_s);
}

// The next edit of the row is checked against what it holds, so the snapshot
// takes what the database stored of the written columns, which may differ from
// what was sent: an amount rounded to the column's decimals, a number sent as
// text; and the row's version.
void ResultSet::readBackWritten(const std::vector<bool>& written, const QVariant& key)
{
    QStringList names;
    std::vector<int> indexes;
    for (int i = 0; i < m_columns.size(); ++i) {
        // The version was moved on (or given its first value) by the database.
        if (written[size_t(i)] ||
            m_columns[i].compare(rowVersionColumn, Qt::CaseInsensitive) == 0) {
            names << quoted(m_columns[i]);
            indexes.push_back(i);
        }
    }
    // A null key, for example from an insert that returned none, leaves the snapshot with what was
    // sent.
    if (names.isEmpty() || bindsAsNull(key))
        return;
    QSqlQuery& q = m_db.query(
        u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(names.join(u", "_s), m_table, quoted(m_keyColumn)),
        {key});
    // When the row is not found, the snapshot keeps the values that were sent.
    if (q.next()) {
        Row& row = m_rows[size_t(m_position)];
        for (size_t k = 0; k < indexes.size(); ++k)
            row[indexes[k]] = q.value(int(k));
    }
    q.finish();
}

// Drops any pending edit unwritten, then closes; every error is swallowed, so a caller can use it
// on any path out.
void CloseResultSet(ResultSet& set)
{
    try {
        if (set.isOpen()) {
            set.cancelUpdate();
            set.close();
        }
    } catch (...) {
    }
}

} // namespace core
