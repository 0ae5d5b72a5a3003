#pragma once

#include "core/Database.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QString>

#include <exception>

namespace core {
class Database;
class GroupedInsert;
} // namespace core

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

// Lets windows repaint while report lines and staging rows go by: at most every
// 20 ms, which keeps a window responsive; running the event loop for each of
// tens of thousands of lines cost more than reading them.
inline void letEventsRun()
{
    if (!QCoreApplication::instance())
        return;
    static QElapsedTimer sinceLastRun;
    if (sinceLastRun.isValid() && sinceLastRun.elapsed() < 20)
        return;
    QCoreApplication::processEvents();
    sinceLastRun.start();
}

// Writes in transactions of a bounded number of rows, so an interrupted run
// keeps whole rows and a long one never holds the write lock for long. Rows
// waiting in a grouped insert are written before each commit.
class BatchWriter {
public:
    explicit BatchWriter(core::Database& db, core::GroupedInsert* rows = nullptr,
                         int rowsPerBatch = 200);
    ~BatchWriter(); // rolls back a batch still open
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Begins a batch unless one is open; true when it began one, which is
    // when the caller should look again at what other writers have stored.
    bool open();
    // Counts a row of the open batch and commits when the batch is full; the
    // next open() begins the next batch.
    void rowWritten();
    // Commits what was written; after an error too, so it stays.
    void commit();

private:
    core::Database& m_db;
    core::GroupedInsert* m_rows;
    int m_rowsPerBatch;
    int m_pending = 0;
    bool m_open = false;
};

// Text folded as the database compares text columns (COLLATE NOCASE), so an
// in-memory look-up finds what a query would.
inline QString foldedLikeNocase(const QString& text)
{
    return core::caseFolded(text);
}

// The description of the exception being handled.
QString currentErrorText();

} // namespace importing::detail
