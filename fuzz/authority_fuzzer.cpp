// The authority parser of the site-root fallback and of the per-host limit. Any text gives
// a port in range and a host without the URL's other parts; and an authority built from
// parts (user info, host, port, IPv6 literal) is read back as exactly those parts.
#include "fuzz_check.h"
#include "host_key.h"
#include "request_url.h"
#include "site_root.h"

#include <cstddef>
#include <cstdint>

namespace {

using tarnwick::HostKey;
using tarnwick::RequestUrl;
using tarnwick::SiteRootOf;

// The host key is checked for every input, before the site root is, because text that is no site
// root still has a key.
void CheckAnyText(const QString& url) {
    const RequestUrl request = RequestUrl::Of(url);
    const std::optional<tarnwick::SiteRoot> root = SiteRootOf(request);
    const QString key = request.key().text();
    FUZZ_CHECK(!key.contains(u'/') && !key.contains(u'@'), "host key \"%s\" of \"%s\"",
               qPrintable(key), qPrintable(url));
    if (!root)
        return;
    FUZZ_CHECK(url.endsWith(u'/'), "\"%s\" is no site root", qPrintable(url));
    FUZZ_CHECK(root->port >= 0 && root->port <= 65535, "port %d of \"%s\"", root->port,
               qPrintable(url));
    FUZZ_CHECK(!root->host.contains(u'/') && !root->host.contains(u'@'), "host \"%s\" of \"%s\"",
               qPrintable(root->host), qPrintable(url));
    // Two routes must agree: a key built from the root's host and port, and the key the request
    // gives itself.
    FUZZ_CHECK(HostKey::Of(root->host, root->port).text() == key,
               "site root host \"%s\", host key \"%s\" of \"%s\"", qPrintable(root->host),
               qPrintable(key), qPrintable(url));
}

// Characters a host name or user info may hold without ending the authority.
QString Part(const std::uint8_t*& data, std::size_t& size, QStringView forbidden) {
    QString part;
    // Takes bytes up to and including a zero byte and advances the caller's `data` and `size`, so
    // the next call reads the next part. Unwanted bytes are dropped without ending the part: 'a',
    // '/', 'b', 0 gives "ab" when '/' is forbidden.
    while (size > 0) {
        const char16_t c = data[0];
        ++data;
        --size;
        if (c == 0)
            break;
        if (c >= 0x21 && c < 0x7F && !forbidden.contains(QChar(c)))
            part += QChar(c);
    }
    return part;
}

void CheckBuiltAuthority(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return;
    // Two bytes make the port, high byte first, so it always lies in 0 to 65535: 0x01 0xBB is 443.
    // The third byte holds the flags, and the rest feeds the user info and then the host.
    const int port = data[0] << 8 | data[1];
    const bool v6 = data[2] & 1;
    const bool tls = data[2] & 2;
    data += 3;
    size -= 3;
    const QString user = Part(data, size, u"/?#@[]");
    // A ':' may stand in the host only between brackets; elsewhere it would read as the start of
    // the port.
    const QString host = Part(data, size, v6 ? u"/?#@[]" : u"/?#@[]:");
    if (host.isEmpty())
        return;
    QString url = tls ? QStringLiteral("https://") : QStringLiteral("http://");
    if (!user.isEmpty())
        url += user + u'@';
    url += v6 ? u'[' + host + u']' : host;
    url += u':' + QString::number(port) + u'/';

    const std::optional<tarnwick::SiteRoot> root = SiteRootOf(RequestUrl::Of(url));
    // A failed check aborts, so the dereferences below are reached with a value present.
    FUZZ_CHECK(root.has_value(), "\"%s\" is not taken for a site root", qPrintable(url));
    FUZZ_CHECK(root->host == host.toLower(), "host \"%s\" read as \"%s\" from \"%s\"",
               qPrintable(host), qPrintable(root->host), qPrintable(url));
    FUZZ_CHECK(root->port == port, "port %d read as %d from \"%s\"", port, root->port,
               qPrintable(url));
    // A path, query and fragment must leave the key as it was: lower-case host without brackets,
    // then the port, "::1:443" in the example above.
    const QString page = url + QStringLiteral("page?q=1#top");
    const QString pageKey = RequestUrl::Of(page).key().text();
    FUZZ_CHECK(pageKey == host.toLower() + u':' + QString::number(port),
               "host key \"%s\" of \"%s\"", qPrintable(pageKey), qPrintable(page));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both checks get the same bytes, here decoded as text and below taken apart as raw fields.
    CheckAnyText(
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    CheckBuiltAuthority(data, size);
    return 0;
}
