/*
 * Runs one blocking probe of a URL: the scheme is checked first, then a single transfer object
 * carries the request through its redirects and turns the last curl code into the result.
 */
#include "url_probe.h"

#include "probe_transfer.h"
#include "probe_verdict.h"

namespace tarnwick {

std::int32_t HRESULT_FROM_WIN32(std::int32_t code) {
    if (code <= 0) {
        return code;
    }
    // ERROR_TIMEOUT, 1460 or 0x5B4, becomes 0x800705B4. That is negative as a signed number, so
    // passing it in again returns it unchanged.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(code) & 0xFFFFu) | 0x80070000u);
}

std::optional<ProbeResult> RefuseUnlessWeb(QStringView url) {
    if (url.startsWith(u"http://", Qt::CaseInsensitive) ||
        url.startsWith(u"https://", Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    // Nothing is requested, so nothing local (file:) or of another service is touched.
    ProbeResult r;
    r.hresult = static_cast<std::uint32_t>(HRESULT_FROM_WIN32(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
    r.reason = url.isEmpty() ? QStringLiteral("empty address")
                             : QStringLiteral("not an http or https address");
    return r;
}

ProbeResult AfxUrlExists(const QString& url, int waitMs) {
    if (auto refused = RefuseUnlessWeb(url)) {
        return *refused;
    }
    ProbeSetup setup;
    setup.trust = TrustFromEnvironment();
    setup.identity = DefaultIdentity();
    ProbeTransfer transfer(url, waitMs, setup);
    if (!transfer.handle()) {
        return NoClientVerdict();
    }
    CURLcode code = curl_easy_perform(transfer.handle());
    // The same handle goes round again as long as followRedirect accepts the response; finish
    // judges the code of the last request.
    while (transfer.followRedirect(code)) {
        code = curl_easy_perform(transfer.handle());
    }
    return transfer.finish(code);
}

}  // namespace tarnwick
