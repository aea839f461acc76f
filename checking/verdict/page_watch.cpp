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

bool PageWatch::ended(const char* marker, qsizetype from) const {
    const QLatin1StringView text(m_bytes.constData(), m_bytes.size());
    const auto length = static_cast<qsizetype>(std::strlen(marker));
    return text.indexOf(QLatin1StringView(marker), std::max<qsizetype>(0, from - length + 1),
                        Qt::CaseInsensitive) >= 0;
}

bool PageWatch::feedBody(QByteArrayView bytes) {
    if (m_done) {
        return false;
    }
    const qsizetype before = m_bytes.size();
    m_bytes.append(bytes.first(std::min(bytes.size(), kLimit - before)));
    m_head.reset();
    // The head ends in "</head"; what a title said then decides, unless the page's first
    // heading may still tell.
    if (!m_headEnded && ended("</head", before)) {
        m_headEnded = true;
        m_done = SaysMissing(head().title);
    }
    m_done = m_done || ended("</h1", before) || m_bytes.size() >= kLimit;
    return !m_done;
}

const PageHead& PageWatch::head() {
    if (!m_head) {
        m_head = ReadPageHead(m_bytes, m_charset);
    }
    return *m_head;
}

}  // namespace tarnwick
