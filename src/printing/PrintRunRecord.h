#pragma once

#include "core/ErrorLog.h"

#include <QString>

namespace core {
class Database;
}

namespace printing {

// A print output (a PDF file, a printer job) as the run records it in
// PrintRuns with the claims of its vehicles: an id made before the commit, and
// where the stickers went.
struct OutputRecord {
    QString runId;
    QString name;
};

// A fresh run id, unique across workstations.
QString newRunId();

// Writes the output's record inside the transaction that claims its vehicles.
void recordOutput(core::Database& db, const OutputRecord& output, int printed, const QString& user);

// Whether the transaction that wrote the output's record was stored: asked
// after a commit that reported an error (the reply may have been lost) or for
// output a run left unfinished. When it was not stored, a withdrawn record
// (printed 0) takes the id, so the lost transaction can never be stored later.
// Throws core::PlacardError when the database cannot tell.
bool outputWasRecorded(core::Database& db, const OutputRecord& output, const QString& user);

// Ends the transaction whose commit reported an error, where the engine may
// still hold it open, so what is read next is what was stored.
void endFailedTransaction(core::Database& db);

// The error of a commit whose outcome the database could not tell: the output
// stays where a later run can settle it by its record.
class OutcomeUnknown : public core::PlacardError {
public:
    using PlacardError::PlacardError;
};

} // namespace printing
