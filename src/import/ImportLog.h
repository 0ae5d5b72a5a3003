#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace importing {

// The import's notes, bounded: of each kind only the first entries are
// written, and at the end one line says how many more there were, so a file of
// junk cannot fill the disk with its log. Lines longer than maxLineLength are
// cut there.
class ImportLog {
public:
    using Writer = std::function<void(const QString&)>;

    // Writes each line through writer (core::LogError, core::LogText).
    explicit ImportLog(Writer writer, int entriesPerKind = 100);
    ~ImportLog(); // writes the counts, as finish() does
    ImportLog(const ImportLog&) = delete;
    ImportLog& operator=(const ImportLog&) = delete;

    // One entry of a kind ("export lines", "amounts refused"), of one or more
    // lines. Returns whether it was written.
    bool write(const QString& kind, const QStringList& lines);
    bool write(const QString& kind, const QString& line) { return write(kind, QStringList{line}); }

    // "... and <n> more <kind> not logged" for each kind that went over.
    void finish();

    static constexpr qsizetype maxLineLength = 1000;

private:
    int m_entriesPerKind;
    Writer m_writer;
    QStringList m_kinds; // in the order first seen, for the counts
    QHash<QString, qint64> m_entries;
};

} // namespace importing
