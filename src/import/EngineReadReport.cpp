#include "import/Engine.h"
#include "import/EngineSupport.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GroupedInsert.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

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

std::vector<FieldDef> readableFields(const Definition& definition)
{
    std::vector<FieldDef> fields = fieldDefinitions(definition);
    for (const FieldDef& field : fields) {
        quotedName(field.name, u"column"_s);
        if (field.position < 1 || field.length < 1)
            throw core::PlacardError(
                5, u"Field %1 needs a position and a length of 1 or more."_s.arg(field.name),
                u"ReadReport"_s);
    }
    return fields;
}

// The report's lines, single-byte text as the dealer system writes it.
class ReportLines {
public:
    explicit ReportLines(const QString& path)
        : m_file(path)
        , m_decoder("windows-1252")
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw core::PlacardError(
                53, u"Cannot read the report %1: %2"_s.arg(path, m_file.errorString()),
                u"ReadReport"_s);
        if (!m_decoder.isValid())
            m_decoder = QStringDecoder(QStringConverter::Latin1);
    }

    bool next(QString& line)
    {
        if (m_file.atEnd())
            return false;
        QByteArray bytes = m_file.readLine();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        line = m_decoder.decode(bytes);
        ++m_number;
        return true;
    }
    int number() const { return m_number; }

private:
    QFile m_file;
    QStringDecoder m_decoder;
    int m_number = 0;
};

// The staging row being filled, and the statement that stores it.
class StagingRow {
public:
    StagingRow(const QString& table, const std::vector<FieldDef>& fields)
    {
        QStringList names;
        for (const FieldDef& field : fields)
            add(field.name, names);
        m_compIdAt = add(u"CompID"_s, names);
        QStringList quoted;
        for (const QString& name : std::as_const(names))
            quoted << quotedName(name, u"column"_s);
        m_insertInto =
            u"INSERT INTO %1 (%2)"_s.arg(quotedName(table, u"table"_s), quoted.join(u", "_s));
        m_values.resize(names.size());
    }

    void clear() { m_values.fill(QVariant()); }
    // Where a field's value goes; looked up once, not per record.
    qsizetype columnOf(const QString& name) const { return m_at.value(name.toLower()); }
    void set(qsizetype column, const QVariant& value) { m_values[column] = value; }
    const QString& insertInto() const { return m_insertInto; }
    int columnCount() const { return int(m_values.size()); }
    void store(core::GroupedInsert& rows, int compId)
    {
        m_values[m_compIdAt] = compId;
        rows.add(m_values);
    }

private:
    // Column names compare without regard to case, so "Model" and "model" share one.
    qsizetype add(const QString& name, QStringList& names)
    {
        const QString key = name.toLower();
        if (!m_at.contains(key)) {
            m_at.insert(key, names.size());
            names << name;
        }
        return m_at.value(key);
    }

    QString m_insertInto;
    QHash<QString, qsizetype> m_at;
    QVariantList m_values;
    qsizetype m_compIdAt = 0;
};

// Cuts records out of the report lines: one starts at each line that carries
// the qualifier, and its following lines feed the line groups in turn.
class RecordCutter {
public:
    RecordCutter(const Definition& definition, StagingRow& row)
        : m_groups(lineGroups(readableFields(definition)))
        , m_qualifierAt(wholeNumber(definition.qualifiers[0].position, u"Qualifier position"_s))
        , m_qualifier(definition.qualifiers[0].value)
        , m_row(row)
    {
        for (const std::vector<FieldDef>& group : m_groups) {
            m_columns.emplace_back();
            for (const FieldDef& field : group)
                m_columns.back().push_back(row.columnOf(field.name));
        }
        if (m_qualifierAt < 1)
            throw core::PlacardError(
                5, u"Qualifier position %1 is not a column of a line."_s.arg(m_qualifierAt),
                u"ReadReport"_s);
    }

    // True when line starts a record: the one before it is then complete.
    bool startsRecord(const QString& line) const
    {
        return line.mid(m_qualifierAt - 1, m_qualifier.size()) == m_qualifier;
    }

    void begin(const QString& line, int lineNumber)
    {
        m_row.clear();
        m_group = 0;
        m_firstLine = lineNumber;
        m_overflowLogged = false;
        fill(line);
    }

    void add(const QString& line, int lineNumber)
    {
        if (m_group < maxLineGroups) {
            fill(line);
            return;
        }
        if (!m_overflowLogged)
            core::LogError(
                u"ReadReport: the record at line %1 runs past %2 lines; lines from %3 on "
                u"are ignored"_s.arg(m_firstLine)
                    .arg(maxLineGroups)
                    .arg(lineNumber));
        m_overflowLogged = true;
    }

private:
    void fill(const QString& line)
    {
        if (m_group < int(m_groups.size())) {
            const std::vector<FieldDef>& fields = m_groups[m_group];
            for (size_t i = 0; i < fields.size(); ++i) {
                const FieldDef& field = fields[i];
                m_row.set(m_columns[m_group][i],
                          convertField(cutField(line, field.position, field.length), field.kind));
            }
        }
        ++m_group;
    }

    std::vector<std::vector<FieldDef>> m_groups;
    std::vector<std::vector<qsizetype>> m_columns; // staging column of each field
    int m_qualifierAt;
    QString m_qualifier;
    StagingRow& m_row;
    int m_group = 0;
    int m_firstLine = 0;
    bool m_overflowLogged = false;
};

int cutRecords(ReportLines& report, RecordCutter& cutter, StagingRow& row,
               core::GroupedInsert& rows, int compId, detail::BatchWriter& batch)
{
    int stored = 0;
    bool started = false;
    QString line;
    while (report.next(line)) {
        detail::letEventsRun();
        if (line.isEmpty())
            continue;
        if (cutter.startsRecord(line)) {
            if (started) {
                row.store(rows, compId);
                batch.rowWritten();
                ++stored;
            }
            cutter.begin(line, report.number());
            started = true;
        } else if (started) {
            cutter.add(line, report.number());
        }
    }
    if (started) {
        row.store(rows, compId);
        ++stored;
    }
    return stored;
}

void requireTable(core::Database& db, const Definition& definition)
{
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
    // Everything the definition gets wrong shows before the staging table is touched.
    const QString table = quotedName(definition.table, u"table"_s);
    StagingRow row(definition.table, fieldDefinitions(definition));
    RecordCutter cutter(definition, row);
    const int compId = wholeNumber(definition.companyId, u"Company ID"_s);
    ReportLines report(reportPath);

    core::Database db;
    db.openSqlite(definition.database, core::SqliteFile::MustExist);
    requireTable(db, definition);
    core::GroupedInsert rows(db, row.insertInto(), row.columnCount());
    detail::BatchWriter batch(db, &rows);
    try {
        if (definition.overwrite.value_or(false))
            db.execute(u"DELETE FROM "_s + table);
        const int stored = cutRecords(report, cutter, row, rows, compId, batch);
        batch.commit();
        return stored;
    } catch (...) {
        // What was stored before the error stays; the pending record is lost.
        try {
            batch.commit();
        } catch (...) {
        }
        throw;
    }
}

} // namespace importing
