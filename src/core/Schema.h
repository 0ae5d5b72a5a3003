#pragma once

#include <QStringList>

namespace core {

class Database;

inline constexpr int schemaVersion = 1;

// Creates every table and the label stocks in an empty database, in one
// transaction, and records the schema version.
void installSchema(Database& db);

// The extensions the schema needs, outside any transaction.
void installExtensions(Database& db);

// The tables and the schema version alone, inside the caller's transaction,
// after installExtensions.
void createSchema(Database& db);

// True when the database holds no tables at all: new, or left empty by an
// install that did not finish. A database with tables is never touched.
bool needsInstall(const Database& db);

// The version an installed database records.
int schemaVersionOf(Database& db);

// Rows written with their own keys leave a server's key counter behind; this
// moves it past the largest key of each table, so the next new row fits.
void continueKeysAfterExistingRows(Database& db, const QStringList& tables);

} // namespace core
