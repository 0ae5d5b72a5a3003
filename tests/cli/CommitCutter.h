// A relay between placard-cli and the test server that loses one commit: once
// a statement it waits for has gone by, it cuts the connection at the next
// COMMIT, either before passing it on (the server never stores it) or after
// the server had time to store it (only the reply is lost, as when the
// network or the server goes just then). Other connections are relayed as
// they are, so the program can connect again, unless the server is to stay
// out of reach after the cut.
#pragma once

#include "core/Settings.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

class CommitCutter {
public:
    enum class Cut { BeforeCommit, AfterCommit };
    enum class Then { Reachable, OutOfReach };

    CommitCutter(QByteArray armedBy, Cut cut, Then then = Then::Reachable)
        : m_armedBy(armedBy.toLower())
        , m_cut(cut)
        , m_then(then)
        , m_server(testServer())
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept(); });
    }

    ~CommitCutter()
    {
        m_stop = true;
        m_acceptor.join();
        const std::lock_guard lock(m_mutex);
        for (std::thread& relay : m_relays)
            relay.join();
        ::close(m_listener);
    }

    // The server as the workstation settings name it, through the relay.
    QString server() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }
    bool hasCut() const { return m_done; }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void accept()
    {
        while (!m_stop) {
            pollfd listening{m_listener, POLLIN, 0};
            if (::poll(&listening, 1, 100) <= 0)
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (m_done && m_then == Then::OutOfReach) {
                ::close(client);
                continue;
            }
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = loopback(m_server.port);
            if (client < 0 ||
                ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            const std::lock_guard lock(m_mutex);
            m_relays.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    // True when the connection is to be cut now (the data was passed on or not
    // as the cut asks).
    bool cutAt(const QByteArray& fromClient, int server)
    {
        if (m_done)
            return false;
        const QByteArray lower = fromClient.toLower();
        if (lower.contains(m_armedBy))
            m_armed = true;
        if (!m_armed || !fromClient.contains("COMMIT"))
            return false;
        if (m_cut == Cut::AfterCommit) {
            ::send(server, fromClient.constData(), size_t(fromClient.size()), MSG_NOSIGNAL);
            // Time for the server to store the commit and answer, unheard.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        m_done = true;
        return true;
    }

    void relay(int client, int server)
    {
        char buffer[65536];
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(ends, 2, 100) <= 0)
                continue;
            const bool fromClient = (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            const int from = fromClient ? client : server;
            const int to = fromClient ? server : client;
            const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            if (fromClient && cutAt(QByteArray(buffer, got), server))
                break;
            if (::send(to, buffer, size_t(got), MSG_NOSIGNAL) != got)
                break;
        }
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
        ::close(client);
        ::close(server);
    }

    const QByteArray m_armedBy;
    const Cut m_cut;
    const Then m_then;
    const TestServer m_server;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_armed = false;
    std::atomic<bool> m_done = false;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_relays;
};

// Points the workstation settings at the relay while it lives.
class ServerThroughCutter {
public:
    explicit ServerThroughCutter(const CommitCutter& cutter)
        : m_previous(core::setting(QStringLiteral("Server")))
    {
        core::RegSaveValue(QStringLiteral("Server"), cutter.server());
    }
    ~ServerThroughCutter() { core::RegSaveValue(QStringLiteral("Server"), m_previous); }

private:
    QString m_previous;
};

} // namespace testing_support
