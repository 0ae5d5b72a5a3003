/*
 * Installs a trigger that aborts each INSERT or UPDATE row on a table that matches a condition,
 * raising a fixed message, and removes it again; the SQL is chosen by the connection's engine.
 * refuseRows and stopRefusingRows build the same name through triggerOf, so a trigger is dropped
 * by giving the same table. SQLite raises inside the trigger body. PostgreSQL needs a function
 * first and then a trigger that calls it. SQL Server has no branch and throws.
 */
#include "support/RefusedRows.h"

#include "core/Database.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace testing_support {
namespace {

// Makes an SQL string literal by doubling each single quote: it's becomes 'it''s'. The parameter
// is taken by value because replace changes it in place.
QString quoted(QString text)
{
    return u'\'' + text.replace(u"'"_s, u"''"_s) + u'\'';
}

// Lower-casing gives one name per table however the table is spelled, so a second refusal on the
// same table collides with the first.
QString triggerOf(const QString& table)
{
    return u"refuse_"_s + table.toLower();
}

} // namespace

void refuseRows(core::Database& db, const QString& event, const QString& table,
                const QString& condition, const QString& message)
{
    // Only the message is quoted; event, table and condition are pasted in as SQL text.
    switch (db.dialect().engine) {
    case core::Engine::Sqlite:
        db.execute(u"CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, %5); "
                   "END"_s.arg(triggerOf(table), event, table, condition, quoted(message)));
        return;
    case core::Engine::Postgres:
        // A trigger runs a function there; USING MESSAGE keeps a '%' in the
        // message from being read as a placeholder.
        db.execute(u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$ BEGIN RAISE EXCEPTION USING MESSAGE = %2; END $$"_s.arg(triggerOf(table),
                                                                               quoted(message)));
        // The function must exist before this trigger can name it; %1 fills both the trigger name
        // and the function name.
        db.execute(u"CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE "
                   "FUNCTION %1()"_s.arg(triggerOf(table), event, table, condition));
        return;
    case core::Engine::SqlServer:
        break;
    }
    // Reached for SqlServer, and for any engine value the switch does not list.
    throw std::runtime_error("no refusing trigger written for this engine");
}

void stopRefusingRows(core::Database& db, const QString& table)
{
    // On PostgreSQL a trigger name belongs to its table, so the drop must name the table. The
    // function stays behind, and the next refusal's CREATE OR REPLACE reuses it.
    if (db.dialect().engine == core::Engine::Postgres)
        db.execute(u"DROP TRIGGER %1 ON %2"_s.arg(triggerOf(table), table));
    else
        db.execute(u"DROP TRIGGER "_s + triggerOf(table));
}

} // namespace testing_support
