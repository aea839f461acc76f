#pragma once

#include "page_head.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tarnwick {

// Reads the start of a 200 answer whose type is HTML, for what the page says about itself
// (see PageHead): fed the head and the body of the answer now arriving, it keeps at most
// kLimit bytes and wants no more once the head has ended with a title that says the page is
// missing, or once the first <h1> has ended. Knows nothing of sockets, so it is tested on
// plain text.
class PageWatch {
public:
    static constexpr qsizetype kLimit = 64 * 1024;

    // A header line (a status line starts a new answer and forgets the last).
    void feedHeader(QByteArrayView line);
    // Whether the body of the answer, whose status is `status`, is to be read.
    bool wantsBody(int status) const;
    // Bytes of the body, in order; false once no more are wanted.
    bool feedBody(QByteArrayView bytes);
    // What the bytes read so far say; empty when none were read.
    const PageHead& head();

private:
    bool ended(const char* marker, qsizetype from) const;

    bool m_html = false;
    QByteArray m_charset;
    QByteArray m_bytes;
    bool m_done = false;
    bool m_headEnded = false;
    std::optional<PageHead> m_head;  // of m_bytes as they are
};

}  // namespace tarnwick
