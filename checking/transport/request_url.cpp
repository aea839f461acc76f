#include "request_url.h"

#include "authority.h"
#include "web_url.h"

#include <QUrl>

namespace tarnwick {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool NeedsEscape(unsigned char c) {
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return c <= 0x20 || c >= 0x7F;
    }
}

// Written by hand rather than through QUrl, which decodes some escapes (%7E) and, in its
// tolerant mode, re-encodes every % of a URL once one of them starts no escape.
void AppendEscaped(QByteArray& out, const QByteArray& text) {
    static const char digits[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            const bool escape = i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
            out += escape ? "%" : "%25";
        } else if (NeedsEscape(c)) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
}

bool IsHttps(QStringView scheme) {
    return scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

bool IsAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// A host as requests and the rules on them compare it: lower-case, in its ASCII form when it
// has one. An IPv6 literal and a name without an ASCII form stay as written, lower-cased.
QString RequestHost(const QString& host) {
    if (IsAscii(host) || host.contains(u':')) {
        return host.toLower();
    }
    const QByteArray ace = QUrl::toAce(host);
    return ace.isEmpty() ? host.toLower() : QString::fromLatin1(ace).toLower();
}

// "user@host:port" with the host in its ASCII form; the rest escaped like a path.
void AppendAuthority(QByteArray& out, QStringView authority) {
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        AppendEscaped(out, authority.left(at).toUtf8());
        out += '@';
        authority = authority.mid(at + 1);
    }
    if (IsAscii(authority)) {
        out += authority.toLatin1();
        return;
    }
    qsizetype colon = authority.lastIndexOf(u':');
    if (colon < 0 || authority.contains(u']')) {
        colon = authority.size();
    }
    const QString host = authority.left(colon).toString();
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty()) {
        AppendEscaped(out, host.toUtf8());
    } else {
        out += ace;
    }
    out += authority.mid(colon).toUtf8();
}

}  // namespace

QByteArray RequestBytes(const QString& url) {
    const qsizetype fragment = url.indexOf(u'#');
    const QStringView sent = QStringView(url).left(fragment < 0 ? url.size() : fragment);
    QByteArray out;
    out.reserve(sent.size() + 16);
    const qsizetype scheme = sent.indexOf(u"://");
    qsizetype pathStart = 0;
    if (scheme > 0) {
        const qsizetype hostStart = scheme + 3;
        pathStart = hostStart;
        while (pathStart < sent.size() && sent[pathStart] != u'/' && sent[pathStart] != u'?') {
            ++pathStart;
        }
        out += sent.left(hostStart).toUtf8();
        AppendAuthority(out, sent.mid(hostStart, pathStart - hostStart));
    }
    AppendEscaped(out, sent.mid(pathStart).toUtf8());
    return out;
}

int DefaultPort(QStringView scheme) {
    return IsHttps(scheme) ? 443 : 80;
}

RequestUrl RequestUrl::Of(const QString& url) {
    RequestUrl r;
    r.m_text = url;
    const qsizetype colon = url.indexOf(u"://");
    if (colon <= 0 || !IsWebScheme(QStringView(url).left(colon))) {
        return r;
    }
    const QStringView scheme = QStringView(url).left(colon);
    r.m_https = IsHttps(scheme);
    const qsizetype start = colon + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#') {
        ++end;
    }
    const Authority a = SplitAuthority(QStringView(url).mid(start, end - start));
    r.m_host = RequestHost(a.host);
    r.m_port = a.port >= 0 ? a.port : DefaultPort(scheme);
    r.m_key = HostKey::Of(r.m_host, r.m_port);
    r.m_siteRoot = a.valid && end == url.size() - 1 && url[end] == u'/';
    return r;
}

}  // namespace tarnwick
