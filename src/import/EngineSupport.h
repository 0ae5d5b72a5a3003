#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QString>

#include <exception>

namespace core {
class Database;
}

namespace importing::detail {

// The hourglass while a stage runs; nothing in a program without a screen.
class WaitCursor {
public:
    WaitCursor()
        : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

// Lets windows repaint once per report line or staging row.
inline void letEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Writes in transactions of a bounded number of rows, so an interrupted run
// keeps whole rows and a long one never holds the write lock for long.
class BatchWriter {
public:
    explicit BatchWriter(core::Database& db, int rowsPerBatch = 200);
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Counts a written row and commits when the batch is full.
    void rowWritten();
    // Commits what was written; after an error too, so it stays.
    void commit();

private:
    core::Database& m_db;
    int m_rowsPerBatch;
    int m_pending = 0;
    bool m_open = false;
    void begin();
};

// The description of the exception being handled.
QString currentErrorText();

} // namespace importing::detail
