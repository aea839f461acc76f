#include "page_watch.h"

#include "soft_404.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

QByteArrayView FieldValue(QByteArrayView line, const char* name) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0) {
        return {};
    }
    return line.sliced(colon + 1).trimmed();
}

// Enough of the last piece's end for the longest end tag looked for to begin in it.
constexpr qsizetype kTailKept = 5;

// Whether `text` holds `marker`, an end tag's start ("</head"), in any case.
bool Holds(QByteArrayView text, QByteArrayView marker) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (end - at >= marker.size()) {
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)));
        if (at == nullptr || end - at < marker.size()) {
            return false;
        }
        // Most tags start a name; only an end tag's "</" is compared further.
        if (at[1] == marker[1] && qstrnicmp(at, marker.data(), marker.size()) == 0) {
            return true;
        }
        ++at;
    }
    return false;
}

// Whether `marker` is in `bytes`, or begins in `tail`, the bytes before them.
bool Ends(QByteArrayView tail, QByteArrayView bytes, QByteArrayView marker) {
    const qsizetype across = marker.size() - 1;
    QByteArray seam = tail.last(std::min(across, tail.size())).toByteArray();
    seam.append(bytes.first(std::min(across, bytes.size())));
    return Holds(seam, marker) || Holds(bytes, marker);
}

}  // namespace

void PageWatch::feedHeader(QByteArrayView line) {
    if (line.size() >= 5 && line.first(5).compare("HTTP/", Qt::CaseInsensitive) == 0) {
        *this = PageWatch();
        return;
    }
    const QByteArrayView type = FieldValue(line, "Content-Type");
    if (type.isEmpty()) {
        return;
    }
    const qsizetype semicolon = type.indexOf(';');
    const QByteArrayView media = (semicolon < 0 ? type : type.first(semicolon)).trimmed();
    m_html = media.compare("text/html", Qt::CaseInsensitive) == 0 ||
             media.compare("application/xhtml+xml", Qt::CaseInsensitive) == 0;
    m_charset.clear();
    const QLatin1StringView params(type.data(), type.size());
    const qsizetype at = params.indexOf(QLatin1StringView("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QByteArray value = type.sliced(at + 8).toByteArray();
        const qsizetype end = value.indexOf(';');
        value = (end < 0 ? value : value.left(end)).trimmed();
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\''))) {
            value = value.mid(1, value.size() - 2);
        }
        m_charset = value;
    }
}

bool PageWatch::wantsBody(int status) const {
    return status == 200 && m_html && !m_done;
}

bool PageWatch::feedBody(QByteArrayView bytes) {
    if (m_done) {
        return false;
    }
    const QByteArrayView taken = bytes.first(std::min(bytes.size(), kLimit - m_taken));
    if (!m_reader) {
        m_reader = std::make_unique<PageHeadReader>(m_charset);
        ++m_parses;
    }
    m_reader->feed(taken);
    const bool headEnds = !m_headEnded && Ends(m_tail, taken, "</head");
    const bool headingEnds = Ends(m_tail, taken, "</h1");
    m_taken += taken.size();
    m_tail.append(taken.last(std::min(kTailKept, taken.size())));
    m_tail = m_tail.right(kTailKept);
    // The head ends in "</head"; what a title said then decides, unless the page's first
    // heading may still tell.
    if (headEnds) {
        m_headEnded = true;
        m_done = SaysMissing(m_reader->titleSoFar());
    }
    m_done = m_done || headingEnds || m_taken >= kLimit;
    return !m_done;
}

const PageHead& PageWatch::head() {
    if (m_reader) {
        m_head = m_reader->finish();
        m_reader.reset();
        m_done = true;
    }
    return m_head;
}

}  // namespace tarnwick
