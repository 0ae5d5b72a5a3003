/*
 * Prepares the SQLite staging table an import writes into, and holds the batched-transaction
 * writer and the name and type helpers the engine uses. CheckData checks the definition's table
 * and field names first, then opens or creates the database file, then either creates the table or
 * brings an existing one in line. Existing columns are found case-insensitively, as NOCASE
 * compares. Column types are read back from the declared SQL type, so what a column is and what
 * the definition wants can be compared by type and text width.
 */
#include "import/Engine.h"
#include "import/EngineSupport.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GroupedInsert.h"
#include "ui/Prompts.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace importing {

namespace detail {

BatchWriter::BatchWriter(core::Database& db, core::GroupedInsert* rows, int rowsPerBatch)
    : m_db(db)
    , m_rows(rows)
    , m_rowsPerBatch(rowsPerBatch)
{
}

BatchWriter::~BatchWriter()
{
    // A batch still open here was neither full nor committed, so its rows are discarded rather
    // than kept half-written.
    if (m_open)
        m_db.rollback();
}

bool BatchWriter::open()
{
    // Returning false tells the caller no new batch began, so what other writers stored need not
    // be looked at again.
    if (m_open)
        return false;
    m_db.beginTransaction();
    m_open = true;
    m_pending = 0;
    return true;
}

void BatchWriter::rowWritten()
{
    // With the default of 200, the 200th row counted commits, and the next open() starts a fresh
    // count at 0.
    if (++m_pending >= m_rowsPerBatch)
        commit();
}

void BatchWriter::commit()
{
    if (!m_open)
        return;
    // Rows buffered in the grouped insert are flushed first, so they fall inside this transaction
    // rather than the next one.
    if (m_rows)
        m_rows->flush();
    // Cleared before the database commit, so if the commit throws the destructor does not also
    // roll back.
    m_open = false;
    m_db.commit();
}

// Must be called inside a catch handler: the bare rethrow needs an exception being handled, or
// std::terminate is called.
QString currentErrorText()
{
    try {
        throw;
    } catch (const core::PlacardError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

} // namespace detail

namespace {

using Type = StagingColumn::Type;

struct TableColumns {
    QString table; // as the database spells it
    std::vector<StagingColumn> columns;
};

// The staging table as stored, found without regard to case as the engine
// compares names; nullopt when there is none.
std::optional<TableColumns> stagingTable(core::Database& db, const QString& name)
{
    // NOCASE makes "stock" find a stored "STOCK"; found.table then keeps the stored spelling for
    // later ALTER statements.
    QSqlQuery& q = db.query(
        u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s,
        {name});
    if (!q.next())
        return std::nullopt;
    TableColumns found{q.value(0).toString(), {}};
    q.finish();
    QSqlQuery& info = db.query(u"SELECT name, type FROM pragma_table_info(?)"_s, {found.table});
    while (info.next())
        found.columns.push_back(declaredColumn(info.value(0).toString(), info.value(1).toString()));
    info.finish();
    return found;
}

const StagingColumn* findColumn(const std::vector<StagingColumn>& columns, const QString& name)
{
    for (const StagingColumn& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString columnSql(const StagingColumn& column)
{
    const QString sql = quotedName(column.name, u"column"_s) + u' ' + columnTypeSql(column);
    // Staging text compares as the dealer database's text does.
    return column.type == Type::Text ? sql + u" COLLATE NOCASE"_s : sql;
}

// The fields' columns in list order, then CompID; a name listed twice keeps
// its first type, since one column cannot hold two.
std::vector<StagingColumn> listedColumns(const Definition& definition, QString& current)
{
    std::vector<StagingColumn> columns;
    for (const QString& entry : definition.fields) {
        // current names the entry being read, so CheckData's error log can say which field failed.
        current = fieldName(entry);
        const std::optional<FieldDef> field = parseFieldEntry(entry);
        if (!field)
            continue;
        // Called only to throw when the name is not a plain name; the quoted result is not needed
        // here.
        quotedName(field->name, u"column"_s);
        if (!findColumn(columns, field->name))
            columns.push_back(stagingColumn(*field));
    }
    // CompID is always present, as a 10-wide long, unless a field already lists it under any case.
    current = u"CompID"_s;
    if (!findColumn(columns, current))
        columns.push_back({current, Type::Long, 10});
    return columns;
}

void createTable(core::Database& db, const QString& table,
                 const std::vector<StagingColumn>& columns)
{
    QStringList parts;
    for (const StagingColumn& column : columns)
        parts << columnSql(column);
    db.execute(u"CREATE TABLE %1 (%2)"_s.arg(quotedName(table, u"table"_s), parts.join(u", "_s)));
}

// What the user agrees to lose goes in one step: the column is never left
// dropped without its replacement.
void replaceColumn(core::Database& db, const QString& table, const StagingColumn& column)
{
    // The transaction rolls back if either statement throws, so a failed ADD leaves the old column
    // in place.
    core::Transaction transaction(db);
    db.execute(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(quotedName(table, u"table"_s),
                                                      quotedName(column.name, u"column"_s)));
    db.execute(
        u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(quotedName(table, u"table"_s), columnSql(column)));
    transaction.commit();
}

void adjustColumns(core::Database& db, const TableColumns& existing,
                   const std::vector<StagingColumn>& wanted, QString& current)
{
    for (const StagingColumn& column : wanted) {
        current = column.name;
        const StagingColumn* found = findColumn(existing.columns, column.name);
        // A wanted column the table lacks is added without asking, since nothing stored is lost.
        if (!found) {
            db.execute(u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(quotedName(existing.table, u"table"_s),
                                                             columnSql(column)));
            continue;
        }
        if (columnFits(*found, column))
            continue;
        // The default answer is No; declining leaves the column as it stands. Existing columns not
        // in the definition are never touched.
        if (ui::askYesNo(u"All Data in "_s + column.name + u" will be deleted.  Make Change?"_s,
                         u"Type Change, Caution !!!"_s, ui::Answer::No))
            replaceColumn(db, existing.table, column);
    }
}

} // namespace

bool isSafeName(const QString& name)
{
    // One to 64 characters of letters, digits, underscore, # and inner spaces: "Stock No" passes,
    // " Stock" and "Stock;" do not.
    static const QRegularExpression plain(u"^[A-Za-z0-9_#]([A-Za-z0-9_# ]{0,62}[A-Za-z0-9_#])?$"_s);
    // Names beginning "sqlite_" are refused in any case, as SQLite keeps them for its own tables.
    return plain.match(name).hasMatch() && !name.startsWith(u"sqlite_"_s, Qt::CaseInsensitive);
}

QString quotedName(const QString& name, const QString& what)
{
    if (!isSafeName(name))
        throw core::PlacardError(3125, u"'%1' is not a valid %2 name."_s.arg(name, what),
                                 u"Import"_s);
    // The double quotes cannot be broken out of, since isSafeName admits no quote character.
    return u'"' + name + u'"';
}

QString quotedStagingTable(const QString& name)
{
    // The program's own tables are refused before the name check, so they can never be used for
    // staging.
    if (isProgramTable(name))
        throw core::PlacardError(3125, programTableReason(name), u"Import"_s);
    return quotedName(name, u"table"_s);
}

StagingColumn stagingColumn(const FieldDef& field)
{
    switch (field.kind) {
    case FieldKind::Date:
        return {field.name, Type::Date, 0};
    case FieldKind::Number:
        return {field.name, Type::Long, 0};
    case FieldKind::Currency:
        return {field.name, Type::Currency, 0};
    case FieldKind::IntCaps:
    case FieldKind::Text:
        break;
    }
    // IntCaps and Text both stage as text as wide as the field; other kinds carry size 0.
    return {field.name, Type::Text, field.length};
}

QString columnTypeSql(const StagingColumn& column)
{
    switch (column.type) {
    case Type::Long:
        return u"INTEGER"_s;
    case Type::Currency:
        return u"CURRENCY"_s;
    case Type::Date:
        return u"DATETIME"_s;
    case Type::Text:
    case Type::Other:
        break;
    }
    // Text and Other both become VARCHAR of the column's size.
    return u"VARCHAR(%1)"_s.arg(column.size);
}

StagingColumn declaredColumn(const QString& name, const QString& declaredType)
{
    static const QRegularExpression sizedText(
        u"^(?:VARCHAR|NVARCHAR|CHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)$"_s);
    // Trimmed and upper-cased first, so " varchar(30) " reads as text 30 wide.
    const QString type = declaredType.trimmed().toUpper();
    const QRegularExpressionMatch m = sizedText.match(type);
    if (m.hasMatch())
        return {name, Type::Text, m.captured(1).toInt()};
    if (type == u"TEXT"_s || type == u"VARCHAR"_s)
        return {name, Type::Text, 0};
    if (type == u"INTEGER"_s || type == u"INT"_s || type == u"LONG"_s)
        return {name, Type::Long, 0};
    if (type == u"CURRENCY"_s || type == u"MONEY"_s || type == u"NUMERIC"_s)
        return {name, Type::Currency, 0};
    if (type == u"DATETIME"_s || type == u"DATE"_s)
        return {name, Type::Date, 0};
    // Any other declared type is Other, which no column from stagingColumn or the CompID default
    // has, so such a column never fits.
    return {name, Type::Other, 0};
}

bool columnFits(const StagingColumn& existing, const StagingColumn& wanted)
{
    // Size counts only for text: an existing VARCHAR(20) does not fit a wanted 30, nor does bare
    // TEXT (size 0).
    return existing.type == wanted.type &&
           (wanted.type != Type::Text || existing.size == wanted.size);
}

bool CheckData(const Definition& definition)
{
    detail::WaitCursor wait;
    core::Database db;
    QString current = definition.table;
    try {
        // Table and field names are all checked before the database opens, so a bad definition
        // never creates a file.
        quotedStagingTable(definition.table);
        const std::vector<StagingColumn> columns = listedColumns(definition, current);
        if (definition.database.trimmed().isEmpty())
            throw core::PlacardError(3024, u"No database file is named."_s, u"CheckData"_s);
        db.openSqlite(definition.database, core::SqliteFile::CreateIfMissing);
        current = definition.table;
        const std::optional<TableColumns> existing = stagingTable(db, definition.table);
        if (!existing)
            createTable(db, definition.table, columns);
        else
            adjustColumns(db, *existing, columns, current);
        // Closed on both paths; the catch reports the exception text to the user and logs which
        // table or field was being handled.
        db.close();
        return true;
    } catch (...) {
        ui::msgBox(u"Error in CheckData "_s + detail::currentErrorText());
        db.close();
        core::LogError(u"Error in CheckData "_s + current);
        return false;
    }
}

} // namespace importing
