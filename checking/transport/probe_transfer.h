#pragma once

#include "bot_walls.h"
#include "page_watch.h"
#include "probe_setup.h"
#include "probe_verdict.h"
#include "request_url.h"
#include "response_head.h"
#include "site_request.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

class EasyHandles;
class IssuerCache;
class IssuerCertificates;

// Initialises libcurl once per process, before the first handle.
void EnsureCurlInitialised();

// Whether a transfer still waits for a name lookup: one began and no socket was made since.
// A lookup of a cached name, or a request on a kept-open connection, starts none.
class LookupWatch {
public:
    void attach(CURL* easy);
    bool waiting() const { return m_started && !m_socketMade; }

private:
    static int OnResolverStart(void* resolver, void* reserved, void* self);
    static int OnSocket(void* self, curl_socket_t socket, curlsocktype purpose);

    bool m_started = false;
    bool m_socketMade = false;
};

// One GET of one URL on a curl easy handle, set up the way every probe sends it: the
// headers of a browser-compatible client, compressed answers accepted, a cookie engine of
// its own (cookies set along its redirects go with its next hops and nowhere else), and the
// run's shared lookups, TLS sessions and connections. Owned by one thread at a time.
class ProbeTransfer {
public:
    // Bodies up to this size whose length is announced are read and dropped, so that the
    // connection can carry the next request; anything else is cut after its head.
    static constexpr std::int64_t kDrainLimit = 64 * 1024;

    ProbeTransfer(const RequestUrl& url, int waitMs, const ProbeSetup& setup);
    ~ProbeTransfer();
    ProbeTransfer(const ProbeTransfer&) = delete;
    ProbeTransfer& operator=(const ProbeTransfer&) = delete;

    // Null when no handle could be made.
    CURL* handle() const { return m_easy; }
    // After the transfer ended with `code`: true when its answer is a redirect, or a page whose
    // meta refresh moves on at once, and the handle has been set up for the next request
    // (perform it, or add it to the multi handle, again).
    bool followRedirect(CURLcode code);
    // After the transfer ended with `code`: the http addresses of the issuer of the server's
    // certificate, when its verification failed only for want of that issuer and none were
    // fetched for this request yet; empty otherwise.
    QList<QByteArray> issuerAddresses(CURLcode code) const;
    // Sets the handle up to make the same request again, the chain built through those of
    // `fetched` that issued the server's certificate. False when none did or no time is
    // left: finish() then tells why.
    bool retryWithIssuers(const std::vector<std::shared_ptr<const IssuerCertificates>>& fetched);
    // What is left of the wait, at least 1 ms.
    int waitLeftMs() const;
    // The verdict once the transfer has ended with `code`.
    ProbeResult finish(CURLcode code);
    bool waitingForName() const { return m_lookup.waiting(); }

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    size_t header(const char* data, size_t length);
    size_t body(const char* data, size_t length);
    void setTarget(long waitMs);
    bool answered(CURLcode code) const;
    void noteChain();
    void startNext(const QByteArray& url, RequestUrl hop, std::int64_t leftMs);
    bool followRefresh(CURLcode code);
    ProbeResult requestVerdict(CURLcode code);
    void notePage(ProbeResult& r);

    CURL* m_easy = nullptr;
    // Where m_easy came from and goes back to; null: it was made for this transfer alone.
    EasyHandles* m_handles = nullptr;
    SiteRequest m_request;   // the headers and login of the hop under way
    RequestUrl m_requested;  // the URL as the list has it
    RequestUrl m_hop;        // the address of the request under way
    QByteArray m_url;        // what that request sends
    int m_waitMs = 0;
    int m_redirects = 0;
    // Where the redirects lead while each so far has been permanent (301, 308).
    QByteArray m_movedTo;
    bool m_onlyPermanent = true;
    std::optional<ProbeResult> m_redirectFailure;
    std::chrono::steady_clock::time_point m_started;
    ResponseHead m_head;         // of the response now arriving
    BotWallWatch m_walls;        // of the response now arriving
    PageWatch m_page;            // of the response now arriving
    bool m_readingPage = false;  // the final response's page is being read
    // While the target of a page's meta refresh is probed: the page's own result, and the
    // target as the refresh named it.
    std::optional<ProbeResult> m_refreshingPage;
    QByteArray m_refreshTarget;
    // Set when the final response's head was all in: what follows cannot change the verdict.
    bool m_headDone = false;
    std::int64_t m_bodyLeft = 0;
    bool m_drain = false;  // the final response's small body is read to its end
    char m_error[CURL_ERROR_SIZE] = {};
    LookupWatch m_lookup;
    TrustTie m_trust;
    QByteArray m_trustFile;  // the trusted certificates file named, for a reason that needs it
    IssuerCache* m_issuers = nullptr;
    bool m_issuersTried = false;    // for the request under way
    bool m_chainCompleted = false;  // a chain along the way was completed from its issuer
};

// A connection test of a site root through curl (connect only, nothing sent, no proxy),
// with the same resolver, limits and cancelling as a probe.
class ReachTransfer {
public:
    ReachTransfer(const QString& host, int port, int waitMs, const ProbeSetup& setup);
    ~ReachTransfer();
    ReachTransfer(const ReachTransfer&) = delete;
    ReachTransfer& operator=(const ReachTransfer&) = delete;

    CURL* handle() const { return m_easy; }
    ProbeResult finish(CURLcode code) const;
    bool waitingForName() const { return m_lookup.waiting(); }

private:
    CURL* m_easy = nullptr;
    LookupWatch m_lookup;
    QByteArray m_url;
    std::chrono::steady_clock::time_point m_started;
};

}  // namespace tarnwick
