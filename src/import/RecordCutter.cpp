/*
 * Cuts a fixed-position report into records: each line whose text at the qualifier position equals
 * the qualifier starts a record, and later lines fill the definition's line groups in turn. Field
 * names map to staging columns case-insensitively, so a repeated name fills one column. Each
 * finished record goes to the store function when the next one begins or at finish; unusable
 * amounts and overlong records are noted in the import log.
 */
#include "import/RecordCutter.h"

#include "core/ErrorLog.h"
#include "import/Engine.h"
#include "import/ImportLog.h"

using namespace Qt::StringLiterals;

namespace importing {

namespace {

int qualifierPosition(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // A position such as "12" reads; "12a" or an empty text throws error 13.
    if (!ok)
        throw core::PlacardError(
            13, u"Type mismatch: Qualifier position '%1' is not a whole number."_s.arg(text),
            u"ReadReport"_s);
    if (value < 1)
        throw core::PlacardError(
            5, u"Qualifier position %1 is not a column of a line."_s.arg(value), u"ReadReport"_s);
    return value;
}

std::vector<FieldDef> readableFields(const Definition& definition)
{
    std::vector<FieldDef> fields = fieldDefinitions(definition);
    for (const FieldDef& field : fields) {
        quotedName(field.name, u"column"_s);
        // Checked here so that cutField never sees a position or length below 1 from the
        // definition.
        if (field.position < 1 || field.length < 1)
            throw core::PlacardError(
                5, u"Field %1 needs a position and a length of 1 or more."_s.arg(field.name),
                u"ReadReport"_s);
    }
    return fields;
}

// An amount field whose text reads as a number that no sticker can print.
bool isAmountRefused(const FieldDef& field, const QString& text, const QVariant& value)
{
    // The text read as a number but convertField gave nothing, so the amount was out of range
    // rather than unreadable.
    return field.kind == FieldKind::Currency && value.isNull() && !text.isNull() &&
           reportNumber(text).has_value();
}

} // namespace

RecordCutter::RecordCutter(const Definition& definition, Store store, ImportLog& notes)
    : m_groups(lineGroups(readableFields(definition)))
    , m_qualifierAt(qualifierPosition(definition.qualifiers[0].position))
    , m_qualifier(definition.qualifiers[0].value)
    , m_store(std::move(store))
    , m_notes(notes)
{
    for (const std::vector<FieldDef>& group : m_groups) {
        m_fieldColumns.emplace_back();
        for (const FieldDef& field : group)
            m_fieldColumns.back().push_back(columnOf(field.name));
    }
    // Sized only after every field has its column, so each record has one slot per distinct
    // column.
    m_record.resize(m_columns.size());
}

qsizetype RecordCutter::columnOf(const QString& name)
{
    // Keyed by lower case, so "Price" and "PRICE" share one slot, named as first spelled.
    const QString key = name.toLower();
    if (!m_columnAt.contains(key)) {
        m_columnAt.insert(key, m_columns.size());
        m_columns << name;
    }
    return m_columnAt.value(key);
}

void RecordCutter::addLine(const QString& line, int lineNumber)
{
    if (line.isEmpty())
        return;
    // With the qualifier at 5 and value "INV", text from index 4 is compared; a line too short
    // gives shorter text and no match.
    if (line.mid(m_qualifierAt - 1, m_qualifier.size()) == m_qualifier) {
        begin(line, lineNumber);
        return;
    }
    // Lines before the first qualifier line are skipped.
    if (!m_started)
        return;
    if (m_group < maxLineGroups) {
        fill(line, lineNumber);
        return;
    }
    // Noted only once per record; later lines of that record are dropped silently.
    if (!m_overflowNoted)
        m_notes.write(u"records longer than %1 lines"_s.arg(maxLineGroups),
                      u"ReadReport: the record at line %1 runs past %2 lines; lines from %3 on "
                      u"are ignored"_s.arg(m_firstLine)
                          .arg(maxLineGroups)
                          .arg(lineNumber));
    m_overflowNoted = true;
}

void RecordCutter::finish()
{
    if (m_started)
        store();
    m_started = false;
}

void RecordCutter::begin(const QString& line, int lineNumber)
{
    // A new qualifier line closes the record before it, so every record is stored once.
    if (m_started)
        store();
    m_started = true;
    m_record.fill(QVariant());
    m_group = 0;
    m_firstLine = lineNumber;
    m_overflowNoted = false;
    fill(line, lineNumber);
}

void RecordCutter::fill(const QString& line, int lineNumber)
{
    // Lines past the defined groups but under maxLineGroups still count and fill nothing.
    if (m_group < int(m_groups.size())) {
        const std::vector<FieldDef>& fields = m_groups[size_t(m_group)];
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef& field = fields[i];
            const QString text = cutField(line, field.position, field.length);
            const QVariant value = convertField(text, field.kind);
            m_record[m_fieldColumns[size_t(m_group)][i]] = value;
            if (isAmountRefused(field, text, value))
                m_notes.write(u"refused amounts"_s,
                              u"ReadReport: line %1: %2 \"%3\" is beyond what a sticker prints; "
                              u"left empty"_s.arg(lineNumber)
                                  .arg(field.name, text.trimmed()));
        }
    }
    ++m_group;
}

void RecordCutter::store()
{
    // Counted before the store call, so records() includes a record whose store threw.
    ++m_records;
    m_store(m_record);
}

} // namespace importing
