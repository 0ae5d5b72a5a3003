#pragma once

#include <QStringList>

namespace core {

class Database;

inline constexpr int schemaVersion = 6;

// Creates every table and the label stocks in an empty database, in one
// transaction, and records the schema version.
void installSchema(Database& db);

// Brings a database of an earlier version up to this one, in one
// transaction, and makes the database refuse a second vehicle with a stock
// number as soon as no two share one (until then the log names them).
void upgradeSchema(Database& db);

// Fills what the installed label stocks leave empty (stickers across the
// sheet, the code elements of each stock's and each company's layout); values
// already there stay.
void fillStockDefaults(Database& db);

// Makes the database refuse two vehicles of a company with one stock number,
// unless some already share one: those are logged and the database is left
// as it is.
void ensureUniqueStockNumbers(Database& db);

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
