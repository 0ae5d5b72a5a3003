#pragma once

#include "import/Definition.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace importing {

class ImportLog;

// Cuts a fixed-position report into records by a definition, with no
// database: a record starts at each line whose text at the first qualifier's
// position is the qualifier's value, and the lines after it, empty ones
// skipped, feed the definition's line groups in turn. Lines of a record past
// maxLineGroups are ignored, noted once per record. Each field's text is
// converted by its kind (convertField); an amount no sticker can print is
// left empty and noted.
class RecordCutter {
public:
    // Receives each complete record: one value per column of columns().
    using Store = std::function<void(const QVariantList& record)>;

    // Throws core::PlacardError when the definition cannot cut a report: a
    // field entry that is not whole numbers, a field name that is no plain
    // name, a position or length below 1, a qualifier position that is not a
    // whole number of 1 or more. notes must outlive the cutter.
    RecordCutter(const Definition& definition, Store store, ImportLog& notes);

    // The staging columns a record fills, in field order, each name once
    // (names compare without regard to case, as the database's do).
    const QStringList& columns() const { return m_columns; }

    // The next line of the report; lineNumber names it in the notes.
    void addLine(const QString& line, int lineNumber);
    // The end of the report: stores the record still pending.
    void finish();
    // Records stored so far.
    int records() const { return m_records; }

private:
    void begin(const QString& line, int lineNumber);
    void fill(const QString& line, int lineNumber);
    void store();
    qsizetype columnOf(const QString& name);

    std::vector<std::vector<FieldDef>> m_groups;
    std::vector<std::vector<qsizetype>> m_fieldColumns; // column of each field, by group
    QStringList m_columns;
    QHash<QString, qsizetype> m_columnAt; // by lower-case name
    int m_qualifierAt = 1;
    QString m_qualifier;
    Store m_store;
    ImportLog& m_notes;

    QVariantList m_record;
    bool m_started = false;
    int m_group = 0;
    int m_firstLine = 0;
    bool m_overflowNoted = false;
    int m_records = 0;
};

} // namespace importing
