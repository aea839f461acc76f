/*
 * Picks a few fields out of a response head that comes in one line per call. feed goes by each
 * line's prefix: a status line clears what the previous head left, a known field updates its
 * member, and a blank line ends the head, as interim or final by the stored status. Lines
 * therefore have to be fed in the order received.
 */
#include "response_head.h"

#include "retry_policy.h"

#include <QDateTime>

#include <strings.h>
#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

bool StartsWithNoCase(const char* data, std::size_t length, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    // The length is tested first so that the comparison stays within the line.
    return length >= n && strncasecmp(data, prefix, n) == 0;
}

QByteArray ValueAfter(const char* data, std::size_t length, std::size_t nameLength) {
    return QByteArray(data + nameLength, static_cast<qsizetype>(length - nameLength)).trimmed();
}

}  // namespace

void ResponseHead::reset(int status) {
    m_status = status;
    m_location.clear();
    m_locationSeen = false;
    m_retryAfter = -1;
    m_contentLength = -1;
    m_contentLengthSeen = false;
}

ResponseHead::Line ResponseHead::feed(const char* data, std::size_t length) {
    if (StartsWithNoCase(data, length, "HTTP/")) {
        const char* space = static_cast<const char*>(std::memchr(data, ' ', length));
        // "HTTP/1.1 301 Moved" gives 301, as atoi stops at the next blank; a line without a blank
        // gives 0.
        reset(space ? std::atoi(space + 1) : 0);
    } else if (StartsWithNoCase(data, length, "Location:")) {
        // The flag, not an empty m_location, decides: an empty first Location still shuts out
        // later ones.
        if (!m_locationSeen) {
            m_locationSeen = true;
            m_location = ValueAfter(data, length, 9);
        }
    } else if (StartsWithNoCase(data, length, "Retry-After:")) {
        m_retryAfter =
            RetryAfterSeconds(ValueAfter(data, length, 12), QDateTime::currentSecsSinceEpoch());
    } else if (StartsWithNoCase(data, length, "Content-Length:")) {
        const QByteArray value = ValueAfter(data, length, 15);
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        // Two different lengths leave the length unknown.
        const std::int64_t read = ok && n >= 0 ? n : -1;
        // 10 and 10 stay 10; 10 and 12 give -1, which then holds until the next status line.
        m_contentLength = m_contentLengthSeen && m_contentLength != read ? -1 : read;
        m_contentLengthSeen = true;
    } else if (length <= 2 && (length == 0 || data[0] == '\r' || data[0] == '\n')) {
        return m_status >= 100 && m_status < 200 ? Line::Interim : Line::Final;
    }
    return Line::Field;
}

}  // namespace tarnwick
