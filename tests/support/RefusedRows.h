#pragma once

#include <QString>

namespace core {
class Database;
}

namespace testing_support {

// Makes the database refuse, with the given message, each row an INSERT or
// UPDATE on the table writes while the condition holds: the way to make one
// statement in the middle of a save fail, on every engine. The event is
// "INSERT" or "UPDATE OF <column>"; the condition names the row's new values
// as NEW.<column>. One refusal per table at a time.
void refuseRows(core::Database& db, const QString& event, const QString& table,
                const QString& condition, const QString& message);
// Takes the table's refusal away again.
void stopRefusingRows(core::Database& db, const QString& table);

} // namespace testing_support
