#pragma once

#include "core/ErrorLog.h"

#include <QString>

namespace setup {

// Sets StopFlag while a window changes its own lists, so their events do nothing.
class ListChange {
public:
    explicit ListChange(quint8& flag)
        : m_flag(flag)
    {
        m_flag = 255;
    }
    ~ListChange() { m_flag = 0; }
    ListChange(const ListChange&) = delete;
    ListChange& operator=(const ListChange&) = delete;

private:
    quint8& m_flag;
};

// Runs one step of a routine that logs a failing step and goes on with the next.
template <typename Step> void loggedStep(const QString& message, Step step)
{
    try {
        step();
    } catch (...) {
        core::LogError(message);
    }
}

} // namespace setup
