#pragma once

#include <QString>
#include <QStringList>

namespace importing {

// What the definition editor shows of the SQLite file a definition names. Each
// call opens the file read-only on a connection of its own and closes it again;
// the program's shared connection is never used. Both throw
// core::PlacardError with the reason when the file is missing or unreadable.

// The file's user tables that may be a staging table, by name: no sqlite_
// internals and none of the program's own tables (isProgramTable).
QStringList userTables(const QString& databasePath);

// The table's column names in table order; empty for a table that is not there.
QStringList tableColumns(const QString& databasePath, const QString& table);

} // namespace importing
