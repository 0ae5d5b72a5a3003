/*
 * Writes an import's notes through a writer function, keeping at most a set number of entries per
 * kind and reporting the overflow counts at the end.
 */
#include "import/ImportLog.h"

using namespace Qt::StringLiterals;

namespace importing {

ImportLog::ImportLog(Writer writer, int entriesPerKind)
    : m_entriesPerKind(entriesPerKind)
    , m_writer(std::move(writer))
{
}

ImportLog::~ImportLog()
{
    finish();
}

bool ImportLog::write(const QString& kind, const QStringList& lines)
{
    qint64& entries = m_entries[kind];
    if (entries == 0)
        m_kinds << kind;
    // The count still grows past the limit, so finish can say how many were dropped.
    if (++entries > m_entriesPerKind)
        return false;
    for (const QString& line : lines)
        m_writer(line.size() > maxLineLength ? line.left(maxLineLength) + u"..."_s : line);
    return true;
}

void ImportLog::finish()
{
    for (const QString& kind : std::as_const(m_kinds)) {
        const qint64 over = m_entries.value(kind) - m_entriesPerKind;
        if (over > 0)
            m_writer(u"... and %1 more %2 not logged"_s.arg(over).arg(kind));
    }
    // Cleared so the destructor's finish after an explicit one writes no counts twice.
    m_kinds.clear();
    m_entries.clear();
}

} // namespace importing
