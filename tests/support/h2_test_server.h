#pragma once

#include "test_certificates.h"

#include <sys/types.h>
#include <string>

namespace tarnwick::testing {

// Debian's HTTP/2 server (nghttpd, package nghttp2-server) on 127.0.0.1 over TLS, showing
// `certificate` (see TestPki), with files /p0 ... /p<files - 1> that answer 200 (any other
// path 404). Its log tells how many connections it took. It is ended when destroyed, and by
// itself after a minute at the latest. A server of its own, not HttpTestServer: HTTP/2 is
// another wire protocol (binary frames, many streams on one connection, HPACK headers),
// which a real implementation speaks best.
class H2TestServer {
public:
    H2TestServer(const ServerCertificate& certificate, int files);
    ~H2TestServer();
    H2TestServer(const H2TestServer&) = delete;
    H2TestServer& operator=(const H2TestServer&) = delete;

    // Empty when the server is running; else why not ("nghttpd is not installed").
    const std::string& problem() const { return m_problem; }
    // "https://127.0.0.1:PORT" + path
    std::string url(const std::string& path) const;
    // HTTP/2 connections and requests (streams opened by a client) so far, from the log.
    int connections() const;
    int requests() const;
    // What the server logged: every frame of every connection.
    std::string log() const;

private:
    std::string m_folder;
    std::string m_problem;
    int m_port = 0;
    pid_t m_pid = -1;
};

}  // namespace tarnwick::testing
