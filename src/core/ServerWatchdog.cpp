/*
 * Cuts off a stuck database connection from a second thread. connecting() and connected() surround
 * the driver's open, and the sockets that appear between the two scans of the process's
 * descriptors are taken as the connection's. A Watch arms a deadline when it starts and disarms it
 * when it ends. run() sleeps on the condition variable until that deadline passes, then shuts the
 * sockets down and sets the expired and cut flags. All of this state is shared under one mutex.
 */
#include "core/ServerWatchdog.h"

#include <algorithm>
#include <cstdlib>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

bool isTcp(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    // Unix-domain sockets, used for local servers, get no TCP options.
    return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

void setOption(int fd, int level, int name, int value)
{
    // A system without the option keeps its defaults; nothing to report.
    setsockopt(fd, level, name, &value, sizeof value);
}

void setKeepalive(int fd, const Keepalive& keepalive)
{
    setOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
#ifdef TCP_KEEPIDLE
    // The idle time and the probe interval are the same: a Keepalive of 20 s probes every 5 s,
    // three times, so deadAfter() is 20 s.
    setOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, int(keepalive.probeEvery.count()));
    setOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, int(keepalive.probeEvery.count()));
    setOption(fd, IPPROTO_TCP, TCP_KEEPCNT, keepalive.probes);
#endif
#ifdef TCP_USER_TIMEOUT
    // Unacknowledged data is bounded by the same total, in milliseconds: 20 s gives 20000.
    setOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT,
              int(std::chrono::milliseconds(keepalive.deadAfter()).count()));
#endif
}

} // namespace

ServerWatchdog::ServerWatchdog()
    : m_thread([this] { run(); })
{
}

ServerWatchdog::~ServerWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the lock, so run() cannot miss it between testing m_stopping and
        // starting to wait.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

ServerWatchdog::Sockets ServerWatchdog::openSockets()
{
    Sockets sockets;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        dir = opendir("/dev/fd");
    if (!dir)
        return sockets;
    while (const dirent* entry = readdir(dir)) {
        // This skips "." and ".." and any entry that is not a descriptor number.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const int fd = std::atoi(entry->d_name);
        struct stat info {};
        if (fd != dirfd(dir) && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
            sockets.emplace_back(fd, info.st_ino);
    }
    closedir(dir);
    // Sorting by descriptor and inode lets set_difference compare two scans.
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

void ServerWatchdog::connecting()
{
    Sockets before = openSockets();
    std::lock_guard lock(m_mutex);
    m_before = std::move(before);
    m_sockets.clear();
    m_connecting = true;
    m_cut = false;
}

void ServerWatchdog::connected()
{
    const Sockets now = openSockets();
    std::lock_guard lock(m_mutex);
    m_sockets.clear();
    // The connection's sockets are the ones present now that were absent before the open.
    std::set_difference(now.begin(), now.end(), m_before.begin(), m_before.end(),
                        std::back_inserter(m_sockets));
    m_connecting = false;
}

void ServerWatchdog::disconnected()
{
    std::lock_guard lock(m_mutex);
    m_sockets.clear();
    m_connecting = false;
    m_cut = false;
}

bool ServerWatchdog::hasCut() const
{
    std::lock_guard lock(m_mutex);
    return m_cut;
}

void ServerWatchdog::keepConnectionAlive(const Keepalive& keepalive)
{
    std::lock_guard lock(m_mutex);
    for (const auto& [fd, inode] : m_sockets) {
        if (isTcp(fd))
            setKeepalive(fd, keepalive);
    }
}

ServerWatchdog::Watch::Watch(ServerWatchdog* dog, std::chrono::milliseconds limit)
    : m_dog(dog)
{
    if (m_dog)
        m_dog->arm(limit);
}

ServerWatchdog::Watch::~Watch()
{
    if (m_dog)
        m_dog->disarm();
}

bool ServerWatchdog::Watch::expired() const
{
    return m_dog && m_dog->expired();
}

void ServerWatchdog::arm(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the outermost Watch sets the deadline; an inner one only raises the depth, and its
        // limit is ignored.
        if (m_depth++ > 0)
            return;
        m_deadline = std::chrono::steady_clock::now() + limit;
        m_expired = false;
    }
    // This wakes run() from its open-ended wait so that it waits until the new deadline instead.
    m_wake.notify_one();
}

void ServerWatchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    // m_expired is left as it is, so a caller can still see that the time ran out after the watch
    // ends.
    if (--m_depth == 0)
        m_deadline.reset();
}

bool ServerWatchdog::expired()
{
    std::lock_guard lock(m_mutex);
    return m_expired;
}

void ServerWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_deadline) {
            // A wake-up without a change just loops and checks every case again.
            m_wake.wait(lock);
        } else if (std::chrono::steady_clock::now() < *m_deadline) {
            m_wake.wait_until(lock, *m_deadline);
        } else {
            // The lock is held here, so arm() and disarm() wait until the shutdown is done;
            // resetting the deadline cuts once per arming.
            cutConnection();
            m_expired = true;
            m_cut = true;
            m_deadline.reset();
        }
    }
}

// Called with the mutex held. Shutting a socket down wakes the thread that
// waits on it, which then sees the connection closed.
void ServerWatchdog::cutConnection()
{
    Sockets sockets = m_sockets;
    // While the driver is still opening, m_sockets is empty, so a fresh scan is compared against
    // m_before instead.
    if (m_connecting) {
        const Sockets now = openSockets();
        sockets.clear();
        std::set_difference(now.begin(), now.end(), m_before.begin(), m_before.end(),
                            std::back_inserter(sockets));
    }
    for (const auto& [fd, inode] : sockets) {
        struct stat info {};
        // A descriptor number that was closed and reused for another file has a different inode
        // and is left alone.
        if (fstat(fd, &info) == 0 && info.st_ino == inode)
            shutdown(fd, SHUT_RDWR);
    }
}

} // namespace core
