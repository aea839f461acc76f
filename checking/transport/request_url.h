#pragma once

#include "host_key.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tarnwick {

// The bytes a request for `url` carries, encoded as a browser encodes what the user typed:
// a non-ASCII host in its ASCII (IDNA) form; in the user part, path and query every blank,
// control character, non-ASCII letter (as UTF-8) and each of " < > \ ^ ` { | } as %XX; a %
// that starts no %XX as %25. Escapes already there are kept as written, and the fragment is
// left off since it is never sent. The list itself keeps the URL as the user wrote it.
QByteArray RequestBytes(const QString& url);

// The port a web URL without one talks to: 443 for https, 80 for http (any case).
int DefaultPort(QStringView scheme);

// A web URL as the engine requests it, read once where it enters the engine (a list's URL
// when its probe starts, the address a redirect or refresh leads to): its scheme, the host
// and port it talks to, and what the rules on them need. Everything that asks whether a
// request goes over https, which host it is for or whether two hops are the same site asks
// this value.
class RequestUrl {
public:
    RequestUrl() = default;
    // `url` as the list or a redirect has it. Empty (isEmpty) unless it is an http or https
    // URL. The authority is read as SplitAuthority reads it; the host lower-cased and, when
    // it is not ASCII, in its ASCII (IDNA) form, as the request carries it.
    static RequestUrl Of(const QString& url);

    bool isEmpty() const { return m_key.isEmpty(); }
    // The URL as given.
    const QString& text() const { return m_text; }
    // What the request sends (RequestBytes).
    QByteArray bytes() const { return RequestBytes(m_text); }
    // "http" or "https", lower-cased.
    QStringView scheme() const { return m_https ? u"https" : u"http"; }
    bool https() const { return m_https; }
    // Without brackets for an IPv6 literal; without any user info.
    const QString& host() const { return m_host; }
    // The port given, or the scheme's default.
    int port() const { return m_port; }
    bool onDefaultPort() const { return m_port == DefaultPort(scheme()); }
    const HostKey& key() const { return m_key; }
    // The URL ends in the "/" right after a well-formed authority: a site root, which the
    // fallback tries by a connection when its probe fails.
    bool siteRoot() const { return m_siteRoot; }

private:
    QString m_text;
    QString m_host;
    HostKey m_key;
    int m_port = 0;
    bool m_https = false;
    bool m_siteRoot = false;
};

}  // namespace tarnwick
