/*
 * Runs a script against each connection to a loopback TCP port, with one thread accepting and one
 * worker per connection. The constructor binds and starts the acceptor, which hands each socket to
 * a new worker; the worker runs the script and closes the socket. All threads share a stop flag,
 * set by the destructor or by the acceptor at the deadline, and a mutex guards the open sockets.
 * The helpers for scripts wait in short steps so that they notice the flag soon.
 */
#include "hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarnwick::testing {

using namespace std::chrono_literals;

HostileServer::HostileServer(ConnectionScript script, std::chrono::milliseconds lifetime)
    : m_script(std::move(script)), m_deadline(std::chrono::steady_clock::now() + lifetime) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at 0, so bind picks a free one and getsockname reads it back. On failure
    // no thread starts and listening() stays false.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return;
    }
    // Set before the thread starts, because acceptLoop reads it without a lock.
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread(&HostileServer::acceptLoop, this);
}

HostileServer::~HostileServer() {
    m_stop = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        // Shutting the sockets down wakes workers blocked in a call. The lock must be released
        // before the joins below, since each worker takes it to finish.
        const std::lock_guard lock(m_mutex);
        for (const int fd : m_fds)
            shutdown(fd, SHUT_RDWR);
    }
    // Workers close their own sockets; none is added once the acceptor has ended.
    for (std::thread& worker : m_workers)
        worker.join();
    if (m_listenFd >= 0)
        close(m_listenFd);
}

void HostileServer::acceptLoop() {
    while (!m_stop && std::chrono::steady_clock::now() < m_deadline) {
        // The 50 ms limit lets the loop check the stop flag and the deadline even when nobody
        // connects.
        pollfd p{m_listenFd, POLLIN, 0};
        if (poll(&p, 1, 50) != 1)
            continue;
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        const std::lock_guard lock(m_mutex);
        m_fds.push_back(fd);
        m_workers.emplace_back([this, fd] {
            m_script(fd, m_stop);
            // Removed and closed under one lock, so a shutdown elsewhere can't hit a descriptor
            // number that has been closed and reused.
            const std::lock_guard workerLock(m_mutex);
            std::erase(m_fds, fd);
            close(fd);
        });
    }
    // Past its lifetime the server stops its scripts as if destroyed.
    m_stop = true;
    const std::lock_guard lock(m_mutex);
    for (const int fd : m_fds)
        shutdown(fd, SHUT_RDWR);
}

bool ReadRequestHead(int fd, const std::atomic<bool>& stop, std::string* head) {
    std::string received;
    char buffer[4096];
    while (!stop && received.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) != 1)
            continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        received.append(buffer, static_cast<size_t>(n));
        // Gives up on a head that passes 1 MiB without its blank line.
        if (received.size() > (1u << 20))
            return false;
    }
    if (head)
        *head = received;
    return !stop;
}

bool SendAll(int fd, const std::string& bytes, const std::atomic<bool>& stop) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (stop)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 50) != 1)
            continue;
        // MSG_NOSIGNAL turns a write to a closed peer into an error; SIGPIPE would by default end
        // the test process. A partial send is continued from `sent`.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool SleepUnlessStopped(std::chrono::milliseconds duration, const std::atomic<bool>& stop) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        if (stop)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return !stop;
}

void ResetOnClose(int fd) {
    // Lingering for zero seconds makes close drop unsent data and send a reset.
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

}  // namespace tarnwick::testing
