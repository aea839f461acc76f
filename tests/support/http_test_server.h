#pragma once

#include "test_certificates.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SSL_CTX = struct ssl_ctx_st;

namespace tarnwick::testing {

// One canned answer of the test server.
struct Reply {
    enum class Body { Short, None, Endless };
    int status = 200;
    std::string headers{};  // extra header lines, each ending in "\r\n"
    int delayMs = 0;        // before the status line is sent
    Body body = Body::Short;
    bool closeWithoutAnswer = false;
    // No "Connection: close": once the answer is sent the connection waits for the next
    // request, as a real server's does (a client must read the body to reuse it).
    bool keepAlive = false;
    std::string raw{};  // when set, sent as it is in place of a response, then closed
    // When set, a raw reply's connection is not closed once it is sent: it stays open and
    // silent this long, or until the client closes it (see closedByClient).
    int holdMs = 0;
    // When set, the answer goes out one byte at a time, this long apart.
    int dripMs = 0;
    // The server ends the connection with a TCP reset instead of an orderly close.
    bool resetOnClose = false;
};

// Picks the reply from the request head (all its lines, each ending in "\r\n"); runs on
// the server's thread.
using Handler = std::function<Reply(const std::string& head)>;

// The value of header `name` in a request head, "" when it has none (names without case).
std::string HeaderValue(const std::string& head, const std::string& name);

// The suite's HTTP/1.1 server, plain or over TLS, on a free loopback port (127.0.0.1 or ::1),
// one thread driving every connection with poll(). Each path gets a list of replies, the n-th
// request the n-th (the last one repeats); unknown paths get 404. It takes at most
// kMaxConnections connections, and stops when destroyed, or by itself once `lifetime` has
// passed.
class HttpTestServer {
public:
    enum class Family { V4, V6 };
    static constexpr int kMaxConnections = 100000;
    explicit HttpTestServer(Family family = Family::V4,
                            std::chrono::milliseconds lifetime = std::chrono::seconds(30),
                            const std::string& v4Address = "127.0.0.1");
    // HTTPS on 127.0.0.1, showing `certificate` (see TestPki).
    explicit HttpTestServer(const ServerCertificate& certificate,
                            std::chrono::milliseconds lifetime = std::chrono::seconds(30));
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool listening() const { return m_listenFd >= 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" or "http://[::1]:PORT" ("https://..." over TLS), no final "/".
    std::string origin() const;
    std::string url(const std::string& path) const { return origin() + path; }

    // Replies for `path` ("*" for every path without its own).
    void route(const std::string& path, std::vector<Reply> replies);
    // Replies for `path` chosen by `handler`, before any route ("*": for every path without a
    // handler or route of its own).
    void handle(const std::string& path, Handler handler);
    // While held, requests wait unanswered (waiting() of them) until release().
    void hold();
    void release();
    int waiting() const { return m_waiting.load(); }
    int requests(const std::string& path) const;
    int totalRequests() const;
    // The request heads received, in order.
    std::vector<std::string> heads() const;
    // The most requests answered at one moment, and connections accepted.
    int maxConcurrent() const { return m_maxConcurrent.load(); }
    int connections() const { return m_connections.load(); }
    // Answers written to the end (a delayed one not yet sent does not count).
    int answered() const { return m_answered.load(); }
    // Held connections (Reply::holdMs) the client closed before their time was up, and those
    // the server closed once it was.
    int closedByClient() const { return m_closedByClient.load(); }
    int heldToTheEnd() const { return m_heldToTheEnd.load(); }

    // Over TLS: the certificate shown, the handshakes done, and those that resumed an
    // earlier session.
    const ServerCertificate& certificate() const { return m_certificate; }
    int handshakes() const { return m_handshakes.load(); }
    int resumed() const { return m_resumed.load(); }

private:
    struct Connection;
    void listen(const std::string& v4Address);
    void loop();
    Reply replyFor(const std::string& path, const std::string& head);

    Family m_family;
    std::string m_host;
    ServerCertificate m_certificate;
    SSL_CTX* m_tls = nullptr;
    int m_listenFd = -1;
    int m_port = 0;
    int m_wakeFds[2] = {-1, -1};
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_held{false};
    std::atomic<int> m_waiting{0};
    std::atomic<int> m_handshakes{0};
    std::atomic<int> m_resumed{0};
    std::atomic<int> m_maxConcurrent{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_closedByClient{0};
    std::atomic<int> m_heldToTheEnd{0};
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Reply>> m_routes;  // guarded by m_mutex
    std::map<std::string, Handler> m_handlers;           // guarded by m_mutex
    std::map<std::string, int> m_counts;                 // guarded by m_mutex
    std::vector<std::string> m_heads;                    // guarded by m_mutex
    std::thread m_thread;
};

}  // namespace tarnwick::testing
