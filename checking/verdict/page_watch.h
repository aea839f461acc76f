#pragma once

#include "head_reader.h"
#include "page_head.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace tarnwick {

// Reads the start of a 200 answer whose type is HTML, for what the page says about itself
// (see PageHead): fed the head and the body of the answer now arriving, it reads at most
// kLimit bytes, each once as it comes, and wants no more once the head has ended with a title
// that says the page is missing, or once the first <h1> has ended. Knows nothing of sockets,
// so it is tested on plain text.
class PageWatch {
public:
    static constexpr qsizetype kLimit = 64 * 1024;

    // A header line (a status line starts a new answer and forgets the last).
    void feedHeader(QByteArrayView line);
    // Whether the body of the answer, whose status is `status`, is to be read.
    bool wantsBody(int status) const;
    // Bytes of the body, in order; false once no more are wanted.
    bool feedBody(QByteArrayView bytes);
    // What the bytes read so far say; empty when none were read. Ends the reading: the watch
    // wants no more bytes after it.
    const PageHead& head();
    // How often the start of the answer's page was parsed: once when any of it was read,
    // however often head() is asked.
    int parses() const { return m_parses; }

private:
    bool m_html = false;
    QByteArray m_charset;
    qsizetype m_taken = 0;  // bytes of the body read
    QByteArray m_tail;      // the last of them, for an end tag split between two pieces
    bool m_done = false;
    bool m_headEnded = false;
    std::unique_ptr<PageHeadReader> m_reader;  // while bytes are read
    PageHead m_head;                           // once they are all in
    int m_parses = 0;
};

}  // namespace tarnwick
