#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace tarnwick {

// Recognises the answers of bot protection services (Cloudflare, AWS WAF, Akamai ...) that
// stand in for the page when the client runs no JavaScript: fed the head, and where the
// engine reads it the small body, of the answer now arriving. The signatures live in one
// table in bot_walls.cpp. Knows nothing of sockets, so it is tested on plain text.
class BotWallWatch {
public:
    // A header line (a status line starts a new answer and forgets the last).
    void feedHeader(QByteArrayView line);
    // Whether the body of the answer, whose status is `status`, could still show what a
    // signature waits for.
    bool wantsBody(int status) const;
    // Bytes of the body, in order; only the first few KiB are looked at.
    void feedBody(QByteArrayView bytes);
    // The service whose wall the answer with `status` is ("Cloudflare"), or null; never for
    // a 200.
    const char* wall(int status) const;

private:
    bool matches(std::size_t row, int status) const;

    std::uint32_t m_fieldsSeen = 0;  // one bit per table row whose field the head had
    bool m_marker = false;           // a challenge marker in a header line or the body
    qsizetype m_bodyRead = 0;
    QByteArray m_tail;  // the body's last bytes, so a marker split between pieces is found
};

// The reason of a link a bot wall answered: "blocked by the site's bot protection
// (Cloudflare): it may open in a browser".
QString BotWallText(const char* service);

}  // namespace tarnwick
