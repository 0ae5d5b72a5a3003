#pragma once

namespace core {

class Database;

inline constexpr int schemaVersion = 1;

// Creates every table and the label stocks in an empty database, in one
// transaction, and records the schema version.
void installSchema(Database& db);

// True when the database holds no tables of ours yet.
bool needsInstall(const Database& db);

} // namespace core
