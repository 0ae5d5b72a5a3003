#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace core {

// TCP keepalive that finds a peer gone (its machine off, the network cut)
// within a given time: a probe after a quarter of it without traffic, then
// every quarter; three unanswered probes, or data unacknowledged as long,
// end the connection.
struct Keepalive {
    explicit Keepalive(std::chrono::seconds deadPeerAfter)
        : probeEvery(std::max(std::chrono::seconds(1), deadPeerAfter / 4))
    {
    }
    std::chrono::seconds probeEvery;
    int probes = 3;
    std::chrono::seconds deadAfter() const { return probeEvery * (probes + 1); }
};

// Gives up on a database server that stops answering. The drivers wait for a
// reply without end, and a server-side time-out cannot help when the server
// itself is stuck; so while a call into the driver is watched, a second
// thread shuts the connection's sockets down once the call has taken too
// long, which ends the driver's wait with an error. The drivers do not name
// their sockets: the connection's are the ones that appeared while it opened.
class ServerWatchdog {
public:
    ServerWatchdog();
    ~ServerWatchdog();
    ServerWatchdog(const ServerWatchdog&) = delete;
    ServerWatchdog& operator=(const ServerWatchdog&) = delete;

    // Around the driver's opening of the connection.
    void connecting();
    void connected();
    void disconnected();
    // The connection was cut since it opened.
    bool hasCut() const;

    // Detects a server machine or network that is gone while the connection
    // is idle: the connection's TCP sockets send keepalives.
    void keepConnectionAlive(const Keepalive& keepalive);

    // Watches the calls made while it lives, when there is a watchdog to do
    // so. Watches do not nest: an inner one is part of the outer one.
    class Watch {
    public:
        Watch(ServerWatchdog* dog, std::chrono::milliseconds limit);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        // The time ran out and the connection was cut.
        bool expired() const;

    private:
        ServerWatchdog* m_dog;
    };

private:
    // A descriptor and its inode, so that a number reused for another file is not taken for ours.
    using Sockets = std::vector<std::pair<int, ino_t>>;
    static Sockets openSockets();

    void arm(std::chrono::milliseconds limit);
    void disarm();
    bool expired();
    void run();
    void cutConnection();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    int m_depth = 0;
    bool m_expired = false;
    bool m_cut = false;
    bool m_stopping = false;
    bool m_connecting = false;
    Sockets m_before; // the process's sockets before the connection opened
    Sockets m_sockets;
    std::thread m_thread;
};

} // namespace core
