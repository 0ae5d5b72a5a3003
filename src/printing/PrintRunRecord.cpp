#include "printing/PrintRunRecord.h"

#include "core/Database.h"
#include "core/TimeStamp.h"

#include <QUuid>

#include <optional>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// The count a record holds, nothing when there is no record. A query, so a
// connection lost with the commit's reply is opened again first.
std::optional<int> printedOf(core::Database& db, const QString& runId)
{
    QSqlQuery& q = db.query(u"SELECT printed FROM PrintRuns WHERE runid = ?"_s, {runId});
    std::optional<int> printed;
    if (q.next())
        printed = q.value(0).toInt();
    q.finish();
    return printed;
}

} // namespace

QString newRunId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void recordOutput(core::Database& db, const OutputRecord& output, int printed, const QString& user)
{
    db.execute(
        u"INSERT INTO PrintRuns (runid, filename, printed, luser, lupdate) VALUES (?, ?, ?, ?, ?)"_s,
        {output.runId, output.name, printed, user, core::timeStamp()});
}

void endFailedTransaction(core::Database& db)
{
    // A server ends it itself, and would only warn of a second end.
    if (db.dialect().engine != core::Engine::Postgres)
        db.rollback();
}

bool outputWasRecorded(core::Database& db, const OutputRecord& output, const QString& user)
{
    if (const std::optional<int> printed = printedOf(db, output.runId))
        return *printed > 0;
    // A transaction still in flight on a server holds the id: the withdrawn
    // record waits for it, and fails when it was stored after all.
    try {
        recordOutput(db, output, 0, user);
        return false;
    } catch (const core::PlacardError&) {
        if (const std::optional<int> printed = printedOf(db, output.runId))
            return *printed > 0;
        throw;
    }
}

} // namespace printing
