#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::testing {

// What the server does with one accepted connection; the server closes the socket when it
// returns. It should return soon after `stop` turns true (the server also shuts the socket
// down then, which ends blocking calls).
using ConnectionScript = std::function<void(int fd, const std::atomic<bool>& stop)>;

// A TCP server on a free 127.0.0.1 port that runs a script on each connection, each on its
// own thread. It stops when destroyed, or by itself once `lifetime` has passed.
class HostileServer {
public:
    explicit HostileServer(ConnectionScript script,
                           std::chrono::milliseconds lifetime = std::chrono::seconds(20));
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    bool listening() const { return m_listenFd >= 0; }
    int port() const { return m_port; }
    int connections() const { return m_connections.load(); }

private:
    void acceptLoop();

    ConnectionScript m_script;
    std::chrono::steady_clock::time_point m_deadline;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<int> m_fds;              // guarded by m_mutex
    std::vector<std::thread> m_workers;  // guarded by m_mutex
    std::thread m_acceptor;
};

// Helpers for scripts; each gives up when `stop` turns true or the peer goes away.
// Reads up to the end of the request head; false when none came.
bool ReadRequestHead(int fd, const std::atomic<bool>& stop, std::string* head = nullptr);
bool SendAll(int fd, const std::string& bytes, const std::atomic<bool>& stop);
// Sleeps `duration` in small steps; false when stopped first.
bool SleepUnlessStopped(std::chrono::milliseconds duration, const std::atomic<bool>& stop);
// Makes the close after the script a TCP reset instead of an orderly shutdown.
void ResetOnClose(int fd);

}  // namespace tarnwick::testing
