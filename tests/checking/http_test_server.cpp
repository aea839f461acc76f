/*
 * Serves scripted HTTP/1.1 answers on a loopback address from one thread that polls all its
 * sockets. The constructor binds and starts the thread; loop() then takes a connection from
 * Reading through Delaying to Writing, and from there back to Reading, on to Holding or to its
 * close. replyFor() picks the answer to each request from the handlers and routes, which m_mutex
 * guards together with the counts and heads, so a test can set and read them during a run. The
 * connections belong to the loop's thread alone and need no lock. The thread ends at its deadline
 * or when the destructor wakes it.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <list>

namespace tarnwick::testing {

using Clock = std::chrono::steady_clock;

// One accepted socket and how far its current request has come. The string in collects received
// bytes until a head is complete, out holds what is still to be sent, and due is the end of the
// delay or of the hold, depending on the state.
struct HttpTestServer::Connection {
    enum class State { Reading, Delaying, Writing, Holding };
    int fd = -1;
    State state = State::Reading;
    std::string in;
    std::string out;
    Reply reply;
    Clock::time_point due;
    bool counted = false;  // among the requests being answered
};

namespace {

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 308:
            return "Permanent Redirect";
        case 403:
            return "Forbidden";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// A raw reply goes out byte for byte, and status, headers and body are then ignored. Otherwise
// r.headers is pasted in as it stands, so each header line in it must end with its own CRLF.
std::string ResponseHead(const Reply& r) {
    if (!r.raw.empty()) {
        return r.raw;
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(r.status) + " " + ReasonPhrase(r.status) + "\r\n";
    head += r.headers;
    // Other kinds of body get no length here, so the client has to read until the connection
    // closes.
    if (r.body == Reply::Body::Short) {
        head += "Content-Length: 5\r\n";
    } else if (r.body == Reply::Body::None) {
        head += "Content-Length: 0\r\n";
    }
    // The last CRLF is the empty line that ends the head, so no header may be added after this and
    // the body must follow it.
    head += r.keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
    if (r.body == Reply::Body::Short) {
        head += "hello";
    }
    return head;
}

}  // namespace

// Finds the name whatever its case, but cuts the value from the original head, so the value's case
// is kept; lowering changes no length, so positions agree in both strings. The CRLF in front ties
// the match to the start of a line: "Host" does not match inside "X-Host:". If a header occurs
// twice the first one counts, and a missing one gives an empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
    std::string lowerHead = head;
    std::string lowerName = "\r\n" + name + ":";
    for (std::string* t : {&lowerHead, &lowerName}) {
        std::transform(t->begin(), t->end(), t->begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    const size_t at = lowerHead.find(lowerName);
    if (at == std::string::npos) {
        return {};
    }
    size_t start = at + lowerName.size();
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    const size_t end = head.find("\r\n", start);
    return head.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Each failure leaves m_listenFd at -1 and starts no thread. The lifetime counts from
// construction, not from the first request.
HttpTestServer::HttpTestServer(Family family, std::chrono::milliseconds lifetime,
                               const std::string& v4Address)
    : m_family(family),
      m_host(family == Family::V4 ? v4Address : "[::1]"),
      m_deadline(Clock::now() + lifetime) {
    const int domain = family == Family::V4 ? AF_INET : AF_INET6;
    m_listenFd = ::socket(domain, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        return;
    }
    int rc = -1;
    if (family == Family::V4) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        if (::inet_pton(AF_INET, v4Address.c_str(), &a.sin_addr) != 1 ||
            (ntohl(a.sin_addr.s_addr) >> 24) != 127) {
            ::close(m_listenFd);
            m_listenFd = -1;
            return;
        }
        rc = ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        rc = ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Large enough for either family's address. The bind asked for port 0, so the port the kernel
    // chose has to be read back.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (rc != 0 || ::listen(m_listenFd, 512) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
        ::pipe2(m_wakeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_port = family == Family::V4 ? ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port)
                                  : ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    // Started last, because the loop uses the listening socket and the wake pipe from its first
    // round.
    m_thread = std::thread([this] { loop(); });
}

HttpTestServer::~HttpTestServer() {
    // The flag must be set before the byte is written: the byte ends a poll() in progress, and the
    // loop then looks at the flag. The descriptors are closed only after the join, since the
    // thread polls them until then.
    m_stop = true;
    if (m_wakeFds[1] >= 0) {
        [[maybe_unused]] auto n = ::write(m_wakeFds[1], "x", 1);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (int fd : {m_listenFd, m_wakeFds[0], m_wakeFds[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::string HttpTestServer::origin() const {
    return "http://" + m_host + ":" + std::to_string(m_port);
}

// Replaces an earlier list for the path but does not reset its count: after three requests a new
// list is entered at its fourth reply, or its last if it is shorter.
void HttpTestServer::route(const std::string& path, std::vector<Reply> replies) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(replies);
}

int HttpTestServer::requests(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(path);
    return it == m_counts.end() ? 0 : it->second;
}

int HttpTestServer::totalRequests() const {
    std::lock_guard lock(m_mutex);
    int total = 0;
    for (const auto& [path, n] : m_counts) {
        total += n;
    }
    return total;
}

// Returns a copy, which the caller can go through while the server's thread adds more.
std::vector<std::string> HttpTestServer::heads() const {
    std::lock_guard lock(m_mutex);
    return m_heads;
}

// The handler runs on the server's thread with m_mutex held, so it must not call methods of this
// object that take that lock. It also holds up all other connections while it runs.
void HttpTestServer::handle(const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[path] = std::move(handler);
}

// Counts the request first, whatever the outcome, then tries a handler for the exact path, a route
// for the exact path and the route "*". With none of them, or an empty list, the answer is 404.
Reply HttpTestServer::replyFor(const std::string& path, const std::string& head) {
    std::lock_guard lock(m_mutex);
    const int n = m_counts[path]++;
    if (const auto handler = m_handlers.find(path); handler != m_handlers.end()) {
        return handler->second(head);
    }
    auto it = m_routes.find(path);
    if (it == m_routes.end()) {
        it = m_routes.find("*");
    }
    if (it == m_routes.end() || it->second.empty()) {
        Reply notFound;
        notFound.status = 404;
        return notFound;
    }
    const auto& replies = it->second;
    // With two replies, the requests n = 0, 1, 2 get the indexes 0, 1, 1. The count is that of the
    // requested path even when "*" answers, so each path goes through that list on its own.
    return replies[std::min<size_t>(static_cast<size_t>(n), replies.size() - 1)];
}

void HttpTestServer::loop() {
    std::list<Connection> connections;
    int answering = 0;
    // The loop ends connections only through this, so the descriptor and the number being answered
    // are settled together. It returns the following element, so a walk over the list can go on.
    const auto finish = [&](std::list<Connection>::iterator it) {
        if (it->counted) {
            --answering;
        }
        ::close(it->fd);
        return connections.erase(it);
    };
    std::string endless(16384, 'x');
    while (!m_stop && Clock::now() < m_deadline) {
        std::vector<pollfd> fds;
        // Entries 0 and 1 are fixed and the connections follow from 2 in list order; the walk
        // below finds each one's events by that position.
        fds.push_back({m_wakeFds[0], POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        auto now = Clock::now();
        auto until = m_deadline;
        for (const Connection& c : connections) {
            short events = 0;
            if (c.state == Connection::State::Reading) {
                events = POLLIN;
            } else if (c.state == Connection::State::Holding) {
                events = POLLIN;
                until = std::min(until, c.due);
            } else if (c.state == Connection::State::Writing) {
                events = POLLOUT;
            } else {
                // A delaying connection asks for no events, only for a wait no longer than its
                // delay. Whatever the client sends meanwhile stays in the socket.
                until = std::min(until, c.due);
            }
            fds.push_back({c.fd, events, 0});
        }
        // Rounded up, because 0.4 ms cut to 0 would make poll() return at once, over and over
        // until the time came. The clamp keeps a time already past from turning negative, which
        // poll() takes as waiting without limit.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
        if (m_stop) {
            break;
        }
        if (fds[1].revents & POLLIN) {
            // Takes all waiting connections in one round; the listening socket does not block, so
            // accept4 fails once none is left.
            for (;;) {
                const int fd =
                    ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) {
                    break;
                }
                ++m_connections;
                connections.push_back(Connection{});
                connections.back().fd = fd;
            }
        }
        now = Clock::now();
        size_t index = 2;
        for (auto it = connections.begin(); it != connections.end(); ++index) {
            Connection& c = *it;
            // Connections accepted in this round stand at the end of the list, beyond the entries
            // of fds. They count as having no events and are first polled in the next round.
            const short revents = index < fds.size() ? fds[index].revents : 0;
            bool drop = false;
            if (c.state == Connection::State::Holding) {
                char buffer[4096];
                // The client leaving ends the hold, seen as a recv of 0 or an error; bytes it
                // sends are thrown away. If it leaves in the same round as the time runs out, it
                // counts as closed by the client.
                if ((revents & (POLLIN | POLLHUP | POLLERR)) &&
                    ::recv(c.fd, buffer, sizeof buffer, 0) <= 0) {
                    ++m_closedByClient;
                    drop = true;
                } else if (now >= c.due) {
                    ++m_heldToTheEnd;
                    drop = true;
                }
            }
            if (c.state == Connection::State::Reading && (revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[4096];
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    drop = true;
                } else {
                    c.in.append(buffer, static_cast<size_t>(n));
                    // A head may arrive in pieces, so nothing happens until its empty line is
                    // there. Cutting at end + 2 keeps the CRLF of the last header line, so each
                    // line in the stored head is complete.
                    const size_t end = c.in.find("\r\n\r\n");
                    if (end != std::string::npos) {
                        const std::string head = c.in.substr(0, end + 2);
                        const size_t sp1 = head.find(' ');
                        const size_t sp2 = head.find(' ', sp1 + 1);
                        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2
                        // characters from position 4: "/a".
                        const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
                        {
                            // The inner scope lets go of the lock before replyFor() takes it.
                            std::lock_guard lock(m_mutex);
                            m_heads.push_back(head);
                        }
                        c.reply = replyFor(path, head);
                        c.in.erase(0, end + 4);
                        c.counted = true;
                        ++answering;
                        m_maxConcurrent = std::max(m_maxConcurrent.load(), answering);
                        if (c.reply.closeWithoutAnswer) {
                            drop = true;
                        } else {
                            c.state = Connection::State::Delaying;
                            c.due = now + std::chrono::milliseconds(c.reply.delayMs);
                        }
                    }
                }
            }
            // Separate tests rather than else branches, so a request without a delay can be read,
            // answered and finished in a single round.
            if (!drop && c.state == Connection::State::Delaying && now >= c.due) {
                c.state = Connection::State::Writing;
                c.out = ResponseHead(c.reply);
            }
            if (!drop && c.state == Connection::State::Writing) {
                if (c.out.empty() && c.reply.body == Reply::Body::Endless) {
                    c.out = endless;
                }
                if (!c.out.empty()) {
                    // MSG_NOSIGNAL makes a write to a closed connection fail with an error instead
                    // of raising SIGPIPE, which would end the test process. After a partial send
                    // the rest stays in out until the socket is writable again.
                    const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                    if (n > 0) {
                        c.out.erase(0, static_cast<size_t>(n));
                    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                        drop = true;
                    }
                }
                // An endless reply never counts as answered: out is refilled until the client goes
                // away or the loop ends.
                if (c.out.empty() && c.reply.body != Reply::Body::Endless) {
                    ++m_answered;
                    // Only a raw reply can be held, and a raw reply without a hold closes the
                    // connection whatever keepAlive says.
                    if (c.reply.holdMs > 0 && !c.reply.raw.empty()) {
                        c.state = Connection::State::Holding;
                        c.due = now + std::chrono::milliseconds(c.reply.holdMs);
                    } else if (c.reply.keepAlive && c.reply.raw.empty()) {
                        // Ready for the next request on this connection.
                        c.state = Connection::State::Reading;
                        c.counted = false;
                        --answering;
                    } else {
                        ::shutdown(c.fd, SHUT_WR);
                        drop = true;
                    }
                }
            }
            // finish() erases the element that c refers to, so c must not be used after this.
            it = drop ? finish(it) : std::next(it);
        }
    }
    // Reached by a stop as well as by the deadline, so clients still connected see their
    // connections close when the server's life ends.
    while (!connections.empty()) {
        finish(connections.begin());
    }
}

}  // namespace tarnwick::testing
