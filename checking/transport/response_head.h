#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace tarnwick {

// What the head of one HTTP response says, read line by line as the lines arrive (a status
// line starts a new response: interim answers and redirect hops each have their own head).
// Knows nothing of sockets, so it is tested on plain text.
class ResponseHead {
public:
    enum class Line {
        Field,    // a status line or a header field; more follow
        Interim,  // the blank line after a 1xx answer; the real answer follows
        Final,    // the blank line after any other answer: its head is complete
    };

    Line feed(const char* data, std::size_t length);

    int status() const { return m_status; }
    // The first Location field (curl and browsers follow the first of several); a redirect
    // only when it holds an address.
    bool hasLocation() const { return !m_location.isEmpty(); }
    const QByteArray& location() const { return m_location; }
    // Retry-After in seconds, read as the retry policy reads it (an HTTP date counts from
    // now); -1 when there is none or it cannot be read.
    int retryAfterSeconds() const { return m_retryAfter; }
    // Content-Length, -1 when not given or not a plain number.
    std::int64_t contentLength() const { return m_contentLength; }
    // The answer carries no body whatever its fields say (204, 304).
    bool bodyless() const { return m_status == 204 || m_status == 304; }

private:
    void reset(int status);

    int m_status = 0;
    QByteArray m_location;
    bool m_locationSeen = false;
    int m_retryAfter = -1;
    std::int64_t m_contentLength = -1;
    bool m_contentLengthSeen = false;
};

}  // namespace tarnwick
