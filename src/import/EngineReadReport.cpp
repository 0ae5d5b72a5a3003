/*
 * Reads a fixed-position report into the definition's staging table. ReadReport runs CheckData,
 * then quotes the table, builds a RecordCutter and the INSERT for its columns, parses the company
 * ID and opens the report, so a bad definition or unreadable report throws before the database is
 * opened. Each report line then goes to the cutter, whose records are added through a
 * GroupedInsert inside BatchWriter batches. When overwriting, the DELETE shares the first batch
 * with the first rows.
 */
#include "import/Engine.h"
#include "import/EngineSupport.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GroupedInsert.h"

#include "import/ImportLog.h"
#include "import/RecordCutter.h"
#include "import/ReportText.h"

#include <QFile>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

// Blanks around are ignored: " 12 " gives 12, while "12a" or an empty text throws error 13 naming
// what.
int wholeNumber(const QString& text, const QString& what)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw core::PlacardError(13,
                                 u"Type mismatch: %1 '%2' is not a whole number."_s.arg(what, text),
                                 u"ReadReport"_s);
    return value;
}

// Returns the file so it can be opened inside a member initializer and throw before TextLines
// reads it.
QFile& opened(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw core::PlacardError(
            53, u"Cannot read the report %1: %2"_s.arg(file.fileName(), file.errorString()),
            u"ReadReport"_s);
    return file;
}

// The report's lines, in whichever encoding it was written; a tab in a
// fixed-position line is one more blank.
class ReportLines {
public:
    explicit ReportLines(const QString& path)
        : m_file(path)
        , m_lines(opened(m_file), TextLines::Tabs::AsBlanks)
    {
    }

    bool next(QString& line) { return m_lines.next(line); }
    int number() const { return m_lines.number(); }

private:
    // m_file must stay declared before m_lines, since members are built in declaration order and
    // m_lines is built from the opened file.
    QFile m_file;
    TextLines m_lines;
};

// The staging row a record becomes: its columns and the company number, in a
// column of its own unless a field already names CompID.
class StagingInsert {
public:
    StagingInsert(const QString& table, const QStringList& recordColumns)
        : m_columns(recordColumns)
    {
        // Matched without case, so a field named "compid" receives the company number. With
        // columns Stock and Model, CompID is appended as column 2.
        const auto named = std::find_if(m_columns.cbegin(), m_columns.cend(), [](const QString& c) {
            return c.compare(u"CompID"_s, Qt::CaseInsensitive) == 0;
        });
        m_compIdAt = named - m_columns.cbegin();
        if (named == m_columns.cend()) {
            m_compIdAt = m_columns.size();
            m_columns << u"CompID"_s;
        }
        QStringList quoted;
        for (const QString& name : std::as_const(m_columns))
            quoted << quotedName(name, u"column"_s);
        m_sql = u"INSERT INTO %1 (%2)"_s.arg(quotedStagingTable(table), quoted.join(u", "_s));
    }

    const QString& sql() const { return m_sql; }
    int columnCount() const { return int(m_columns.size()); }
    QVariantList row(const QVariantList& record, int compId) const
    {
        // Missing trailing values are padded with nulls; a record's own value in the CompID column
        // is replaced.
        QVariantList values = record;
        values.resize(m_columns.size());
        values[m_compIdAt] = compId;
        return values;
    }

private:
    QStringList m_columns;
    qsizetype m_compIdAt = 0;
    QString m_sql;
};

void cutRecords(ReportLines& report, RecordCutter& cutter)
{
    QString line;
    while (report.next(line)) {
        detail::letEventsRun();
        cutter.addLine(line, report.number());
    }
    cutter.finish();
}

void requireTable(core::Database& db, const Definition& definition)
{
    // NOCASE makes "input" find a table named Input, as SQLite names ignore case.
    QSqlQuery& q =
        db.query(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s,
                 {definition.table});
    const bool found = q.next();
    q.finish();
    if (!found)
        throw core::PlacardError(
            3078, u"The table %1 is not in %2."_s.arg(definition.table, definition.database),
            u"ReadReport"_s);
}

} // namespace

int ReadReport(const Definition& definition, const QString& reportPath)
{
    CheckData(definition);
    detail::WaitCursor wait;
    ImportLog notes(core::LogError);
    // Everything the definition gets wrong shows before the staging table is touched.
    const QString table = quotedStagingTable(definition.table);
    // The cutter's lambda holds storeRecord by reference, so the cutter and its columns exist
    // before the database is opened; storeRecord is assigned below, before any line reaches the
    // cutter.
    std::function<void(const QVariantList&)> storeRecord;
    RecordCutter cutter(
        definition, [&storeRecord](const QVariantList& record) { storeRecord(record); }, notes);
    const StagingInsert staging(definition.table, cutter.columns());
    const int compId = wholeNumber(definition.companyId, u"Company ID"_s);
    ReportLines report(reportPath);

    core::Database db;
    db.openSqlite(definition.database, core::SqliteFile::MustExist);
    requireTable(db, definition);
    core::GroupedInsert rows(db, staging.sql(), staging.columnCount());
    detail::BatchWriter batch(db, &rows);
    storeRecord = [&](const QVariantList& record) {
        batch.open();
        rows.add(staging.row(record, compId));
        batch.rowWritten();
    };
    try {
        // The staging table is emptied in the same step as its first rows are stored.
        batch.open();
        if (definition.overwrite.value_or(false))
            db.execute(u"DELETE FROM "_s + table);
        cutRecords(report, cutter);
        batch.commit();
        return cutter.records();
    } catch (...) {
        // What was stored before the error stays; the pending record is lost.
        try {
            // A failing commit is ignored so that the original exception is the one rethrown.
            batch.commit();
        } catch (...) {
        }
        throw;
    }
}

} // namespace importing
