/*
 * Serves canned HTTP replies on loopback from one thread that runs a state machine for each
 * connection. Construction opens the listening socket and a wake pipe, then starts loop(), which
 * takes connections through handshake, reading, an optional hold or delay, writing, and then reuse
 * or close. Other threads share routes, handlers, counts and heads with it under m_mutex, and
 * flags and counters as atomics. A byte in the pipe ends a poll() early when a release or stop
 * should be noticed at once. The connection list is local to loop() and needs no lock.
 */
#include "http_test_server.h"

#include "test_server_io.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <list>

namespace tarnwick::testing {

using Clock = std::chrono::steady_clock;

struct HttpTestServer::Connection {
    enum class State { Handshaking, Reading, Held, Delaying, Writing, Dripping, Holding };
    int fd = -1;
    SSL* ssl = nullptr;
    State state = State::Reading;
    // Bytes received but not yet taken as a request; they may already hold the start of the next
    // one.
    std::string in;
    // What is still to be sent; sent bytes are cut off its front.
    std::string out;
    Reply reply;
    // Used in three states: the end of the delay in Delaying, the time of the next byte in
    // Dripping, the end of the silence in Holding.
    Clock::time_point due;
    bool counted = false;  // among the requests being answered
    bool tryNow = false;   // read without waiting for poll(): TLS may hold bytes already
    short tlsWants = 0;    // what the last TLS call waits for, POLLIN or POLLOUT (0: none)
};

namespace {

// What is left of a request head the client keeps sending: more than this is no request.
constexpr size_t kMaxRequestBytes = size_t{1} << 20;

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

// Builds the head and, for a Short body, the 5 bytes of "hello" that its Content-Length announces.
// An Endless body gets no length, since loop() keeps supplying its bytes.
std::string ResponseHead(const Reply& r) {
    if (!r.raw.empty()) {
        return r.raw;
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(r.status) + " " + ReasonPhrase(r.status) + "\r\n";
    head += r.headers;
    if (r.body == Reply::Body::Short) {
        head += "Content-Length: 5\r\n";
    } else if (r.body == Reply::Body::None) {
        head += "Content-Length: 0\r\n";
    }
    head += r.keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
    if (r.body == Reply::Body::Short) {
        head += "hello";
    }
    return head;
}

}  // namespace

std::string HeaderValue(const std::string& head, const std::string& name) {
    std::string lowerHead = head;
    // The leading line break ties the match to the start of a header line, so text in the request
    // line or inside a value does not match.
    std::string lowerName = "\r\n" + name + ":";
    for (std::string* t : {&lowerHead, &lowerName}) {
        std::transform(t->begin(), t->end(), t->begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    // Lowering the case keeps the length, so offsets found here also fit the original head. In
    // "GET / HTTP/1.1\r\nHost: a\r\n" the name "host" matches at 14, the value search starts at 14
    // + 7 = 21, skips one space and returns "a". The first of several equal headers wins.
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

HttpTestServer::HttpTestServer(Family family, std::chrono::milliseconds lifetime,
                               const std::string& v4Address)
    : m_family(family),
      m_host(family == Family::V4 ? v4Address : "[::1]"),
      m_deadline(Clock::now() + lifetime) {
    listen(v4Address);
}

HttpTestServer::HttpTestServer(const ServerCertificate& certificate,
                               std::chrono::milliseconds lifetime)
    : m_family(Family::V4),
      m_host("127.0.0.1"),
      m_certificate(certificate),
      m_tls(ServerContext(certificate)),
      m_deadline(Clock::now() + lifetime) {
    // Without a TLS context no socket is opened, and listening() stays false.
    if (m_tls) {
        listen(m_host);
    }
}

void HttpTestServer::listen(const std::string& v4Address) {
    const int domain = m_family == Family::V4 ? AF_INET : AF_INET6;
    m_listenFd = ::socket(domain, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        return;
    }
    int rc = -1;
    if (m_family == Family::V4) {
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
    // The bind asked for port 0, so the port the kernel chose must be read back. It is large
    // enough for either address family.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // If one of these steps fails the socket is closed and set to -1, so listening() is false and
    // no thread is started.
    if (rc != 0 || ::listen(m_listenFd, 512) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
        ::pipe2(m_wakeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_port = m_family == Family::V4 ? ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port)
                                    : ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    // Started last, so that the thread finds the socket, the pipe and the port already set.
    m_thread = std::thread([this] { loop(); });
}

HttpTestServer::~HttpTestServer() {
    // Set before the pipe is written: a thread woken earlier could drain the byte, still see false
    // and go back to sleep.
    m_stop = true;
    if (m_wakeFds[1] >= 0) {
        [[maybe_unused]] auto n = ::write(m_wakeFds[1], "x", 1);
    }
    // The thread uses the descriptors and the TLS context, so it must have ended before they are
    // released.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (int fd : {m_listenFd, m_wakeFds[0], m_wakeFds[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    SSL_CTX_free(m_tls);
}

std::string HttpTestServer::origin() const {
    return (m_tls ? "https://" : "http://") + m_host + ":" + std::to_string(m_port);
}

// Replaces the list but not the count of requests for the path: after two earlier requests, the
// next one gets the third reply of the new list.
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

std::vector<std::string> HttpTestServer::heads() const {
    std::lock_guard lock(m_mutex);
    return m_heads;
}

// The handler is called with m_mutex held, so it must not call methods of this server that lock
// it, such as route() or requests(); that would deadlock.
void HttpTestServer::handle(const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[path] = std::move(handler);
}

// Affects requests whose head completes from now on; replies already delayed or being written go
// on.
void HttpTestServer::hold() {
    m_held = true;
}

void HttpTestServer::release() {
    // Cleared before the wake byte is written, so the woken thread sees the new value.
    m_held = false;
    if (m_wakeFds[1] >= 0) {
        [[maybe_unused]] auto n = ::write(m_wakeFds[1], "r", 1);
    }
}

// Looks for a handler of the path, then its route, then the "*" handler, then the "*" route, and
// else answers 404. The count goes by the real path even when "*" answers, so the first requests
// for two unknown paths both get the first "*" reply.
Reply HttpTestServer::replyFor(const std::string& path, const std::string& head) {
    std::lock_guard lock(m_mutex);
    const int n = m_counts[path]++;
    if (const auto handler = m_handlers.find(path); handler != m_handlers.end()) {
        return handler->second(head);
    }
    auto it = m_routes.find(path);
    if (it == m_routes.end()) {
        if (const auto handler = m_handlers.find("*"); handler != m_handlers.end()) {
            return handler->second(head);
        }
        it = m_routes.find("*");
    }
    // An empty list also ends in 404, which keeps size() - 1 below from wrapping around.
    if (it == m_routes.end() || it->second.empty()) {
        Reply notFound;
        notFound.status = 404;
        return notFound;
    }
    const auto& replies = it->second;
    // With three replies the fifth request has n = 4, and min(4, 2) picks the last one.
    return replies[std::min<size_t>(static_cast<size_t>(n), replies.size() - 1)];
}

void HttpTestServer::loop() {
    // A client that hangs up in the middle of a TLS answer must not end the test process:
    // the write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask applies to this thread only; the rest of the test process keeps its own.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    using State = Connection::State;
    std::list<Connection> connections;
    // Requests whose head was taken and whose connection has neither been finished nor gone back
    // to reading.
    int answering = 0;
    // The one way a connection ends: it takes back the connection's share of the counters, frees
    // it and returns the iterator of the next one.
    const auto finish = [&](std::list<Connection>::iterator it) {
        if (it->counted) {
            --answering;
        }
        if (it->state == State::Held) {
            --m_waiting;
        }
        if (it->reply.resetOnClose) {
            // Lingering for zero seconds turns the close() below into a TCP reset, so it must be
            // set before that call.
            const linger reset{1, 0};
            ::setsockopt(it->fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        // SSL_free() accepts null for plain connections, and it leaves a descriptor given by
        // SSL_set_fd() open, hence the separate close().
        SSL_free(it->ssl);
        ::close(it->fd);
        return connections.erase(it);
    };
    // The request head at the start of `c.in`, if it has come whole: what to answer, and when.
    // False when the connection is to be dropped.
    const auto takeRequest = [&](Connection& c, Clock::time_point now) {
        const size_t end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) {
            // The head is not complete yet: wait for more, unless the limit is already passed.
            return c.in.size() <= kMaxRequestBytes;
        }
        // Keeps the line break of the last header line and leaves out the blank line, as handlers
        // expect.
        const std::string head = c.in.substr(0, end + 2);
        // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4
        // on.
        const size_t sp1 = head.find(' ');
        const size_t sp2 = head.find(' ', sp1 + 1);
        const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            // In a block of its own because replyFor() takes the same mutex, which cannot be
            // locked twice by one thread.
            std::lock_guard lock(m_mutex);
            m_heads.push_back(head);
        }
        c.reply = replyFor(path, head);
        // Removes the blank line too, but keeps later bytes, which may be the next request.
        c.in.erase(0, end + 4);
        c.counted = true;
        ++answering;
        // This thread is the only writer, so the separate load and store lose no update.
        m_maxConcurrent = std::max(m_maxConcurrent.load(), answering);
        // The request is already in the counts and heads, although it gets no answer.
        if (c.reply.closeWithoutAnswer) {
            return false;
        }
        if (m_held) {
            c.state = State::Held;
            ++m_waiting;
        } else {
            c.state = State::Delaying;
            c.due = now + std::chrono::milliseconds(c.reply.delayMs);
        }
        return true;
    };
    const std::string endless(16384, 'x');
    while (!m_stop && Clock::now() < m_deadline) {
        std::vector<pollfd> fds;
        // Slot 0 is the pipe, slot 1 the listener, and from slot 2 on come the connections in list
        // order; the walk below depends on this.
        fds.push_back({m_wakeFds[0], POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        auto now = Clock::now();
        auto until = m_deadline;
        for (const Connection& c : connections) {
            short events = 0;
            switch (c.state) {
                case State::Handshaking:
                case State::Reading:
                    // TLS may have to write in order to go on reading, or the reverse, so its last
                    // wish replaces the usual event.
                    events = c.tlsWants ? c.tlsWants : POLLIN;
                    break;
                case State::Held:
                    events = POLLIN;
                    break;
                case State::Holding:
                    events = POLLIN;
                    until = std::min(until, c.due);
                    break;
                case State::Writing:
                    events = c.tlsWants ? c.tlsWants : POLLOUT;
                    break;
                // These two wait for time alone, so they ask for no events and only bring the
                // wake-up forward.
                case State::Delaying:
                case State::Dripping:
                    until = std::min(until, c.due);
                    break;
            }
            if (c.tryNow) {
                until = now;
            }
            fds.push_back({c.fd, events, 0});
        }
        // Rounded up, as rounding down would wake just before the due time and spin: 2.3 ms
        // becomes 3. A time already past becomes 0, and no wait exceeds 1000 ms.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
        if (m_stop) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            char drained[64];
            // Emptied completely, or poll() would keep returning at once for old bytes.
            while (::read(m_wakeFds[0], drained, sizeof drained) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) {
            for (;;) {
                const int fd =
                    ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) {
                    break;
                }
                // m_connections is never lowered, so the limit is on connections accepted in
                // total, not on those open together.
                if (m_connections.load() >= kMaxConnections) {
                    ::close(fd);
                    continue;
                }
                ++m_connections;
                Connection& c = connections.emplace_back();
                c.fd = fd;
                if (m_tls) {
                    c.ssl = SSL_new(m_tls);
                    SSL_set_fd(c.ssl, fd);
                    SSL_set_accept_state(c.ssl);
                    c.state = State::Handshaking;
                    // The new connection has no poll() slot in this pass, so this flag is what
                    // starts its handshake at once.
                    c.tryNow = true;
                }
            }
        }
        now = Clock::now();
        // Read once, so that all held connections are treated alike in this pass.
        const bool held = m_held;
        size_t index = 2;
        for (auto it = connections.begin(); it != connections.end(); ++index) {
            Connection& c = *it;
            // Connections accepted in this pass lie beyond the end of fds and have no events yet.
            // The index also advances past a dropped connection, because its slot is still there.
            const short revents = index < fds.size() ? fds[index].revents : 0;
            const bool ready = c.tryNow || (revents & (POLLIN | POLLOUT | POLLHUP | POLLERR));
            c.tryNow = false;
            bool drop = false;
            char buffer[16384];
            if (c.state == State::Handshaking && ready) {
                const ssize_t accepted = TlsOutcome(c.ssl, SSL_accept(c.ssl), c.tlsWants);
                if (accepted > 0) {
                    ++m_handshakes;
                    if (SSL_session_reused(c.ssl)) {
                        ++m_resumed;
                    }
                    c.state = State::Reading;
                    // The request may have arrived along with the end of the handshake, in which
                    // case poll() would not report it.
                    c.tryNow = true;
                }
                drop = accepted < 0;
            } else if (c.state == State::Holding) {
                // What the client sends during the silence is read and thrown away; only a
                // negative result counts as its closing.
                if ((revents & (POLLIN | POLLHUP | POLLERR)) &&
                    Receive(c.fd, c.ssl, buffer, sizeof buffer, c.tlsWants) < 0) {
                    ++m_closedByClient;
                    drop = true;
                } else if (now >= c.due) {
                    ++m_heldToTheEnd;
                    drop = true;
                }
            } else if (c.state == State::Held) {
                if (revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = Receive(c.fd, c.ssl, buffer, sizeof buffer, c.tlsWants);
                    if (n < 0) {
                        drop = true;
                    } else {
                        // Kept for later, as it may belong to the next request on this connection.
                        c.in.append(buffer, static_cast<size_t>(n));
                    }
                }
                if (!drop && !held) {
                    // Lowered here because finish() does so only for a connection still in Held.
                    // The reply's delay starts at the release, not when the request came.
                    --m_waiting;
                    c.state = State::Delaying;
                    c.due = now + std::chrono::milliseconds(c.reply.delayMs);
                }
            }
            // A client that sent its request and closed its side still gets the answer.
            bool readToTheEnd = false;
            if (!drop && c.state == State::Reading && ready) {
                // All there is: over TLS, bytes already decrypted wake no poll().
                for (;;) {
                    const ssize_t n = Receive(c.fd, c.ssl, buffer, sizeof buffer, c.tlsWants);
                    // Negative means nothing more will come, 0 only that nothing is there now.
                    readToTheEnd = n < 0;
                    if (n <= 0) {
                        break;
                    }
                    c.in.append(buffer, static_cast<size_t>(n));
                }
            }
            // Also takes a request left in the buffer by an earlier pass, without new bytes.
            if (!drop && c.state == State::Reading && !c.in.empty()) {
                drop = !takeRequest(c, now);
            }
            // Still reading at this point means no complete request was found, and none can
            // follow.
            if (!drop && c.state == State::Reading && readToTheEnd) {
                drop = true;
            }
            // These checks are separate ifs in the order of the states, so a request without delay
            // is read and answered in a single pass.
            if (!drop && c.state == State::Delaying && now >= c.due) {
                c.state = State::Writing;
                c.out = ResponseHead(c.reply);
            }
            if (!drop && c.state == State::Dripping && now >= c.due) {
                c.state = State::Writing;
            }
            if (!drop && c.state == State::Writing) {
                if (c.out.empty() && c.reply.body == Reply::Body::Endless) {
                    c.out = endless;
                }
                if (!c.out.empty()) {
                    // A drip sends one byte per turn: 10 bytes at 100 ms apart take about 900 ms,
                    // for the 9 gaps between them.
                    const size_t size = c.reply.dripMs > 0 ? 1 : c.out.size();
                    const ssize_t n = Transmit(c.fd, c.ssl, c.out.data(), size, c.tlsWants);
                    if (n > 0) {
                        c.out.erase(0, static_cast<size_t>(n));
                    } else if (n < 0) {
                        drop = true;
                    }
                }
                if (!drop && c.reply.dripMs > 0 && !c.out.empty()) {
                    c.state = State::Dripping;
                    // An Endless reply does not enter this branch; its buffer is refilled above
                    // until the connection is dropped or the loop ends.
                    c.due = now + std::chrono::milliseconds(c.reply.dripMs);
                } else if (!drop && c.out.empty() && c.reply.body != Reply::Body::Endless) {
                    ++m_answered;
                    // Holding applies to raw replies only and reuse only to the others, so a raw
                    // reply without holdMs is closed even with keepAlive set.
                    if (c.reply.holdMs > 0 && !c.reply.raw.empty()) {
                        c.state = State::Holding;
                        c.due = now + std::chrono::milliseconds(c.reply.holdMs);
                    } else if (c.reply.keepAlive && c.reply.raw.empty()) {
                        // Ready for the next request on this connection, which may have come.
                        c.state = State::Reading;
                        // Cleared together with lowering the count, or finish() would lower it a
                        // second time.
                        c.counted = false;
                        c.tryNow = true;
                        --answering;
                    } else {
                        // The TLS closing message has to go out before the sending side of the
                        // socket is shut.
                        if (c.ssl) {
                            SSL_shutdown(c.ssl);
                        }
                        ::shutdown(c.fd, SHUT_WR);
                        drop = true;
                    }
                }
            }
            it = drop ? finish(it) : std::next(it);
        }
    }
    // Connections still open at the stop or the deadline are released here, which also brings the
    // waiting count back down.
    while (!connections.empty()) {
        finish(connections.begin());
    }
}

}  // namespace tarnwick::testing
