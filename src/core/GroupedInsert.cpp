/*
 * Collects rows as one flat list of values and writes each full group with one multi-row INSERT; a
 * short remainder, or a group the database refuses, is written one INSERT per row.
 */
#include "core/GroupedInsert.h"

#include "core/Database.h"
#include "core/ErrorLog.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace core {

GroupedInsert::GroupedInsert(Database& db, const QString& insertInto, int columns,
                             int rowsPerStatement)
    : m_db(db)
    , m_columns(columns)
    , m_rowsPerStatement(rowsPerStatement)
{
    // With 3 columns and 2 rows per statement, a row is "(?, ?, ?)" and the group statement ends
    // "VALUES (?, ?, ?), (?, ?, ?)".
    const QString row = u'(' + QStringList(columns, u"?"_s).join(u", "_s) + u')';
    m_one = insertInto + u" VALUES "_s + row;
    m_group = insertInto + u" VALUES "_s + QStringList(rowsPerStatement, row).join(u", "_s);
    m_values.reserve(qsizetype(columns) * rowsPerStatement);
}

void GroupedInsert::add(const QVariantList& row)
{
    m_values += row;
    if (m_values.size() == qsizetype(m_columns) * m_rowsPerStatement)
        flush();
}

void GroupedInsert::flush()
{
    if (m_values.isEmpty())
        return;
    // The values are taken out before any statement runs, so an exception while writing leaves
    // nothing waiting, and m_written counts only the rows stored.
    const QVariantList values = std::exchange(m_values, {});
    m_values.reserve(qsizetype(m_columns) * m_rowsPerStatement);
    if (values.size() == qsizetype(m_columns) * m_rowsPerStatement) {
        try {
            m_db.execute(m_group, values);
            m_written += m_rowsPerStatement;
            return;
        } catch (const std::exception&) {
            LogText(u"A group of rows was refused; storing them one by one"_s);
        }
    }
    for (qsizetype at = 0; at < values.size(); at += m_columns) {
        m_db.execute(m_one, values.mid(at, m_columns));
        ++m_written;
    }
}

} // namespace core
