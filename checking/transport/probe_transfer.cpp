#include "probe_transfer.h"
#include "reason_texts.h"

#include "easy_handles.h"
#include "issuer_cache.h"
#include "issuer_certificates.h"
#include "login_page.h"
#include "moved_home.h"
#include "soft_404.h"

#include <QUrl>

#include <algorithm>

namespace tarnwick {

namespace {

// Where a redirect's Location leads from `base`, resolved as curl resolves it; empty when
// it cannot be used.
QByteArray Resolve(const QByteArray& base, const QByteArray& location) {
    CURLU* url = curl_url();
    QByteArray resolved;
    char* text = nullptr;
    if (url &&
        curl_url_set(url, CURLUPART_URL, base.constData(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.constData(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
        resolved = text;
    }
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

std::int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

}  // namespace

void LookupWatch::attach(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_FUNCTION, &LookupWatch::OnResolverStart);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &LookupWatch::OnSocket);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
}

int LookupWatch::OnResolverStart(void*, void*, void* self) {
    auto* watch = static_cast<LookupWatch*>(self);
    watch->m_started = true;
    watch->m_socketMade = false;
    return 0;
}

int LookupWatch::OnSocket(void* self, curl_socket_t, curlsocktype) {
    static_cast<LookupWatch*>(self)->m_socketMade = true;
    return CURL_SOCKOPT_OK;
}

void EnsureCurlInitialised() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

ProbeTransfer::ProbeTransfer(const RequestUrl& url, int waitMs, const ProbeSetup& setup)
    : m_request(setup),
      m_requested(url),
      m_hop(url),
      m_url(url.bytes()),
      m_waitMs(waitMs),
      m_started(std::chrono::steady_clock::now()) {
    EnsureCurlInitialised();
    m_handles = setup.handles;
    m_easy = m_handles ? m_handles->take() : curl_easy_init();
    if (!m_easy) {
        return;
    }
    setTarget(waitMs);
    CommonOptions(m_easy, setup);
    m_lookup.attach(m_easy);
    ApplyTrust(m_easy, setup, m_trust);
    m_issuers = setup.issuers;
    m_trustFile = setup.store && setup.store->usable() ? setup.store->file() : setup.trust.caFile;
    curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed here rather than by curl, which would read each redirect's
    // body first: a slow or endless one would end the probe as timed out.
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Every encoding this libcurl can decode.
    curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "");
    // The cookie engine of this probe alone: the redirects of one link carry its cookies.
    curl_easy_setopt(m_easy, CURLOPT_COOKIEFILE, "");
    m_request.apply(m_easy, m_hop);
    curl_easy_setopt(m_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &ProbeTransfer::onHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &ProbeTransfer::onBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_error);
}

ProbeTransfer::~ProbeTransfer() {
    if (!m_easy) {
        return;
    }
    // A handle whose name lookup is still under way is left to end it on its own.
    if (m_handles && !m_lookup.waiting()) {
        m_handles->giveBack(m_easy);
    } else {
        curl_easy_cleanup(m_easy);
    }
}

void ProbeTransfer::setTarget(long waitMs) {
    const long wait = waitMs > 0 ? waitMs : 1;
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.constData());
    // Over TLS a host may speak HTTP/2: a probe then waits for the connection being made to
    // that host to say so in its handshake and goes out as a stream of it, rather than open
    // a connection of its own. Plain http is never multiplexed, so nothing is waited for.
    curl_easy_setopt(m_easy, CURLOPT_PIPEWAIT, m_hop.https() ? 1L : 0L);
    curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, wait);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, wait);
}

bool ProbeTransfer::answered(CURLcode code) const {
    return code == CURLE_OK || m_headDone;
}

void ProbeTransfer::startNext(const QByteArray& url, RequestUrl hop, std::int64_t leftMs) {
    m_url = url;
    m_hop = std::move(hop);
    setTarget(static_cast<long>(leftMs));
    // The site's own options (headers, login, cookies) go only to its own hosts.
    m_request.apply(m_easy, m_hop);
    m_head = ResponseHead();
    m_walls = BotWallWatch();
    m_page = PageWatch();
    m_readingPage = false;
    m_headDone = false;
    m_bodyLeft = 0;
    m_drain = false;
}

bool ProbeTransfer::followRedirect(CURLcode code) {
    const int status = m_head.status();
    if (answered(code) && status == 200) {
        return followRefresh(code);
    }
    if (!answered(code) || status < 300 || status >= 400 || !m_head.hasLocation()) {
        return false;
    }
    const QByteArray next = Resolve(m_url, m_head.location());
    RequestUrl hop = RequestUrl::Of(QString::fromUtf8(next));
    ProbeResult failure;
    const auto left = m_waitMs - MsSince(m_started);
    if (++m_redirects > 10) {
        failure.reason = EnglishReason(QT_TRANSLATE_NOOP("Reason", "too many redirects"));
    } else if (next.isEmpty()) {
        failure.reason =
            EnglishReason(QT_TRANSLATE_NOOP("Reason", "redirect to an unusable address"));
    } else if (hop.isEmpty()) {
        failure.reason = EnglishReason(
            QT_TRANSLATE_NOOP("Reason", "redirect to an address that is not http or https"));
    } else if (left <= 0) {
        failure = TimedOutVerdict(m_waitMs);
    } else {
        // The next hop's chain is its own: verified as the server sends it, completed from
        // its own issuer's address if need be.
        noteChain();
        m_issuersTried = false;
        m_trust.issuers.reset();
        m_trust.findings = std::make_shared<PeerFindings>();
        m_onlyPermanent = m_onlyPermanent && (status == 301 || status == 308);
        if (m_onlyPermanent) {
            m_movedTo = next;
        }
        startNext(next, std::move(hop), left);
        return true;
    }
    failure.finalUrl = QString::fromUtf8(m_url);
    failure.redirects = m_redirects - 1;
    m_redirectFailure = failure;
    return false;
}

// A page whose meta refresh moves on at once is followed to the refresh's target, once: its
// result is the page's own, unless the target fails. A refresh to the page itself reloads it.
bool ProbeTransfer::followRefresh(CURLcode code) {
    if (m_refreshingPage) {
        return false;
    }
    const PageHead& page = m_page.head();
    if (!page.refresh || page.refresh->url.isEmpty() ||
        page.refresh->delaySeconds > kRefreshFollowedSeconds) {
        return false;
    }
    QByteArray base = page.base.isEmpty() ? m_url : Resolve(m_url, page.base.toUtf8());
    if (base.isEmpty()) {
        base = m_url;
    }
    const QByteArray next = Resolve(base, page.refresh->url.toUtf8());
    RequestUrl hop = RequestUrl::Of(QString::fromUtf8(next));
    const auto left = m_waitMs - MsSince(m_started);
    if (next.isEmpty() || hop.isEmpty() || left <= 0 || m_redirects >= 10 ||
        QUrl(hop.text()).adjusted(QUrl::RemoveFragment) ==
            QUrl(QString::fromUtf8(m_url)).adjusted(QUrl::RemoveFragment)) {
        return false;
    }
    m_refreshingPage = requestVerdict(code);
    notePage(*m_refreshingPage);
    m_refreshTarget = next;
    ++m_redirects;
    noteChain();
    m_issuersTried = false;
    m_trust.issuers.reset();
    m_trust.findings = std::make_shared<PeerFindings>();
    startNext(next, std::move(hop), left);
    return true;
}

size_t ProbeTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    return static_cast<ProbeTransfer*>(self)->header(data, size * count);
}

size_t ProbeTransfer::onBody(char* data, size_t size, size_t count, void* self) {
    return static_cast<ProbeTransfer*>(self)->body(data, size * count);
}

size_t ProbeTransfer::header(const char* data, size_t length) {
    const QByteArrayView line(data, static_cast<qsizetype>(length));
    m_walls.feedHeader(line);
    m_page.feedHeader(line);
    if (m_head.feed(data, length) != ResponseHead::Line::Final) {
        return length;
    }
    // The head of an answer that counts is in. A small body of known length is read and
    // dropped so the connection stays open for the next request. The start of an HTML page
    // is read for what it says about itself (the target of a refresh is only probed). Any
    // other body ends the transfer here, before any byte of it.
    m_headDone = true;
    m_readingPage = !m_refreshingPage && m_page.wantsBody(m_head.status());
    const std::int64_t announced = m_head.bodyless() ? 0 : m_head.contentLength();
    m_drain = announced >= 0 && announced <= kDrainLimit;
    if (!m_drain && !m_readingPage) {
        return 0;
    }
    m_bodyLeft = m_drain ? announced : 0;
    return length;
}

size_t ProbeTransfer::body(const char* data, size_t length) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(length));
    if (m_readingPage) {
        m_readingPage = m_page.feedBody(bytes);
        if (m_readingPage) {
            m_bodyLeft -= m_drain ? static_cast<std::int64_t>(length) : 0;
            return length;
        }
    }
    // More than announced (or than a decoded small body may grow to) is not waited for.
    if (!m_drain || static_cast<std::int64_t>(length) > m_bodyLeft + kDrainLimit) {
        return 0;
    }
    // A small body read anyway may show a bot wall's challenge.
    if (m_walls.wantsBody(m_head.status())) {
        m_walls.feedBody(bytes);
    }
    m_bodyLeft -= static_cast<std::int64_t>(length);
    return length;
}

QList<QByteArray> ProbeTransfer::issuerAddresses(CURLcode code) const {
    if (code != CURLE_PEER_FAILED_VERIFICATION || !m_issuers || m_issuersTried ||
        !m_trust.findings->leafIssuerMissing) {
        return {};
    }
    return IssuerAddresses(m_trust.findings->leafDer);
}

bool ProbeTransfer::retryWithIssuers(
    const std::vector<std::shared_ptr<const IssuerCertificates>>& fetched) {
    m_issuersTried = true;
    const auto left = m_waitMs - MsSince(m_started);
    auto issuers = IssuerCertificates::IssuersOf(m_trust.findings->leafDer, fetched);
    if (!issuers || left <= 0) {
        return false;
    }
    // From here on a good answer of this site in this run came through a completed chain:
    // whether over this connection, one made for another link, or a session resumed from
    // one.
    m_issuers->markCompleted(m_hop.key().text());
    // The failed connection is gone; the next one verifies with the fetched issuers.
    m_trust.issuers = std::move(issuers);
    m_trust.findings = std::make_shared<PeerFindings>();
    startNext(m_url, m_hop, left);
    return true;
}

int ProbeTransfer::waitLeftMs() const {
    return static_cast<int>(std::max<std::int64_t>(1, m_waitMs - MsSince(m_started)));
}

// A site whose chain had to be completed once in the run needs it on every connection: a
// request over one made earlier (or a resumed session) verifies nothing itself.
void ProbeTransfer::noteChain() {
    if (m_issuers && m_hop.https() && m_issuers->completed(m_hop.key().text())) {
        m_chainCompleted = true;
    }
}

ProbeResult ProbeTransfer::finish(CURLcode code) {
    ProbeResult r = requestVerdict(code);
    if (!m_refreshingPage) {
        notePage(r);
        return r;
    }
    // The page's own result stands, unless the address its refresh moves on to fails.
    ProbeResult page = *m_refreshingPage;
    page.elapsedMs = r.elapsedMs;
    if (r.answer != 1) {
        page.reason = RefreshFailedText(QString::fromUtf8(m_refreshTarget), r.httpStatus, r.reason);
        page.finding = Finding::RefreshToBroken;
    }
    return page;
}

// What the page of a Good answer says about itself: that it is missing, or that it is a login
// page the link's redirects led to.
void ProbeTransfer::notePage(ProbeResult& r) {
    if (r.answer != 1) {
        return;
    }
    const PageHead& page = m_page.head();
    if (SaysMissing(page.title)) {
        r.reason = SoftMissingText(page.title);
        r.finding = Finding::Soft404;
    } else if (SaysMissing(page.heading)) {
        r.reason = SoftMissingText(page.heading);
        r.finding = Finding::Soft404;
    } else if (m_redirects > 0 && LandsOnLogin(m_requested.text(), m_hop.text())) {
        r.reason = LoginText();
        r.finding = Finding::Login;
    }
}

ProbeResult ProbeTransfer::requestVerdict(CURLcode code) {
    if (m_redirectFailure) {
        ProbeResult r = *m_redirectFailure;
        r.elapsedMs = MsSince(m_started);
        return r;
    }
    ProbeResult r;
    if (answered(code)) {
        noteChain();
        r = AnswerVerdict(m_head.status(), m_head.retryAfterSeconds());
        if (r.answer == 1 && m_chainCompleted) {
            r.reason = EnglishReason(QT_TRANSLATE_NOOP(
                "Reason", "certificate chain completed from the issuer's address"));
        }
        if (r.answer == 1 && m_redirects > 0 && MovedHome(m_requested, m_hop)) {
            r.reason = MovedHomeText();
            r.finding = Finding::MovedHome;
        } else if (r.answer == 1 && m_onlyPermanent && !m_movedTo.isEmpty()) {
            // Only a chain of permanent redirects alone has moved: one temporary hop after
            // them leaves the link where it is.
            r.reason += QStringLiteral(", moved permanently to ") + QString::fromUtf8(m_movedTo);
            r.finding = Finding::MovedPermanently;
        } else if (const char* wall = m_walls.wall(r.httpStatus)) {
            r.reason = BotWallText(wall);
            r.finding = Finding::BotWall;
        }
    } else {
        TransferFailure f;
        f.code = code;
        curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &f.osErrno);
        curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &f.proxyStatus);
        f.status = m_head.status();
        f.error = m_error;
        f.waitMs = m_waitMs;
        curl_easy_getinfo(m_easy, CURLINFO_SSL_VERIFYRESULT, &f.verifyResult);
        f.expiredOn = m_trust.findings->expiredOn;
        f.leafIssuerMissing = m_trust.findings->leafIssuerMissing;
        f.trustFile = m_trustFile;
        r = FailureVerdict(f);
    }
    r.finalUrl = QString::fromUtf8(m_url);
    r.redirects = m_redirects;
    r.elapsedMs = MsSince(m_started);
    return r;
}

ReachTransfer::ReachTransfer(const QString& host, int port, int waitMs, const ProbeSetup& setup)
    : m_started(std::chrono::steady_clock::now()) {
    EnsureCurlInitialised();
    if (host.isEmpty() || port <= 0 || port > 65535) {
        return;
    }
    QByteArray name = host.contains(u':') ? QByteArray() : QUrl::toAce(host);
    if (name.isEmpty()) {
        name = host.toUtf8();
    }
    if (host.contains(u':')) {
        name = '[' + name + ']';
    }
    m_url = "http://" + name + ':' + QByteArray::number(port) + '/';
    m_easy = curl_easy_init();
    if (!m_easy) {
        return;
    }
    const long wait = waitMs > 0 ? waitMs : 1;
    CommonOptions(m_easy, setup);
    m_lookup.attach(m_easy);
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(m_easy, CURLOPT_CONNECT_ONLY, 1L);
    // A plain TCP connection to the host itself: no proxy, no connection kept from a probe.
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    curl_easy_setopt(m_easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, wait);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, wait);
}

ReachTransfer::~ReachTransfer() {
    if (m_easy) {
        curl_easy_cleanup(m_easy);
    }
}

ProbeResult ReachTransfer::finish(CURLcode code) const {
    ProbeResult r;
    r.answer = code == CURLE_OK ? 1 : 0;
    r.elapsedMs = MsSince(m_started);
    return r;
}

}  // namespace tarnwick
