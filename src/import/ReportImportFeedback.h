#pragma once

#include <QtGlobal>

namespace importing {

// How an import shows that it is working: the window sets the busy pointer,
// lets the event loop run and moves a progress bar; a terminal prints counts.
// Every function has a do-nothing default.
class ImportFeedback {
public:
    virtual ~ImportFeedback() = default;

    // A report is about to be read; totalBytes is its size (0 when unknown).
    virtual void started(qint64 totalBytes) { Q_UNUSED(totalBytes); }
    // After each line of the report.
    virtual void lineRead(qint64 bytesRead, int lines, int added)
    {
        Q_UNUSED(bytesRead);
        Q_UNUSED(lines);
        Q_UNUSED(added);
    }
    // After each staging row of a downloaded report has been looked at;
    // rows counts them, added the vehicles added so far.
    virtual void stagingRowRead(int rows, int added)
    {
        Q_UNUSED(rows);
        Q_UNUSED(added);
    }
    // The run has ended, whether or not it succeeded.
    virtual void finished() {}
};

} // namespace importing
