/*
 * Carries one URL through a GET that is cut off once the final answer's headers are in, and turns
 * the outcome into a ProbeResult. The constructor prepares an easy handle for its owner to run;
 * curl passes each header line to header, which gathers the status, Location and Retry-After. When
 * the transfer ends the owner calls followRedirect: true means the handle is aimed at the next
 * address and must be run again, false means finish has the verdict. The time allowed covers the
 * whole chain of redirects, counted from construction.
 */
#include "probe_transfer.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarnwick {

namespace {

// The URL's bytes as given when it is plain ASCII; otherwise percent-encoded (spaces,
// non-ASCII letters, an IDN host), as a browser would send it.
QByteArray RequestBytes(const QString& url) {
    // A plain URL is sent untouched, so escapes already in it are not encoded again. A space
    // counts as not plain: "/a b" goes out as "/a%20b".
    bool plain = true;
    for (QChar c : url) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) {
            plain = false;
            break;
        }
    }
    if (plain) {
        return url.toLatin1();
    }
    return QUrl(url, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded);
}

std::uint32_t Failure(std::int32_t win32Code) {
    return static_cast<std::uint32_t>(HRESULT_FROM_WIN32(win32Code));
}

// 5000 gives "5" and 1500 gives "1.5".
QString SecondsText(int waitMs) {
    return QString::number(waitMs / 1000.0);
}

// curl's header data is not null-terminated, so the length is compared before any byte is.
bool StartsWithNoCase(const char* data, size_t length, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return length >= n && strncasecmp(data, prefix, n) == 0;
}

// Retry-After as an HTTP date ("Wed, 21 Oct 2015 07:28:00 GMT"): the seconds until then,
// 0 when it has passed, -1 when it cannot be read.
int RetryAfterDate(const QByteArray& value) {
    const time_t at = curl_getdate(value.constData(), nullptr);
    if (at < 0) {
        return -1;
    }
    const qint64 seconds = static_cast<qint64>(at) - QDateTime::currentSecsSinceEpoch();
    // Held between 0 and one day: a date an hour ago gives 0, one next week gives 86400, which
    // also keeps the cast to int in range.
    return static_cast<int>(std::clamp<qint64>(seconds, 0, 24 * 3600));
}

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

}  // namespace

void EnsureCurlInitialised() {
    // A function-local static is initialised once even when several threads arrive together; the
    // others wait until it is done.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// The clock starts here, not when the handle is first run, so time spent before that counts
// against waitMs. If curl gives no easy handle, none of the options are set, and callers must
// check handle() before running it.
ProbeTransfer::ProbeTransfer(const QString& url, int waitMs)
    : m_url(RequestBytes(url)), m_waitMs(waitMs), m_started(std::chrono::steady_clock::now()) {
    EnsureCurlInitialised();
    m_easy = curl_easy_init();
    if (!m_easy) {
        return;
    }
    // No header beyond Host and User-Agent: curl's default Accept is taken out.
    m_headers = curl_slist_append(nullptr, "Accept:");
    setTarget(m_url, waitMs);
    curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed here rather than by curl, which would read each redirect's
    // body first: a slow or endless one would end the probe as timed out.
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_easy, CURLOPT_USERAGENT, "Tarnwick/" TARNWICK_VERSION);
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    curl_easy_setopt(m_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &ProbeTransfer::onHeader);
    // curl keeps this bare pointer, and the one to m_error below, so the object must stay at its
    // address for as long as the handle is in use.
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &ProbeTransfer::onBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_error);
}

void ProbeTransfer::setTarget(const QByteArray& url, long waitMs) {
    // To curl a timeout of 0 means no limit of ours at all, so an exhausted wait becomes 1 ms
    // instead.
    const long wait = waitMs > 0 ? waitMs : 1;
    curl_easy_setopt(m_easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, wait);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, wait);
}

bool ProbeTransfer::followRedirect(CURLcode code) {
    // header stops the transfer by refusing the last line, which curl reports as a write error.
    // m_finalSeen tells that deliberate stop from a real failure.
    const bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && m_finalSeen);
    // A 3xx answer without a usable Location, such as 304, is not followed; finish reports it as
    // the final answer.
    if (!answered || m_status < 300 || m_status >= 400 || !m_hasLocation) {
        return false;
    }
    const QByteArray next = Resolve(m_url, m_location);
    ProbeResult failure;
    failure.hresult = Failure(ERROR_WINHTTP_REDIRECT_FAILED);
    // Each hop gets only what is left: with 5000 ms allowed and 3200 spent, the next one has 1800.
    const auto left = m_waitMs - std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - m_started)
                                     .count();
    // Ten redirects are followed and the eleventh is refused. The count goes up before the other
    // checks, so it includes a redirect that is then refused for another reason.
    if (++m_redirects > 10) {
        failure.reason = QStringLiteral("too many redirects");
    } else if (next.isEmpty()) {
        failure.reason = QStringLiteral("redirect to an unusable address");
    } else if (const QByteArray lower = next.toLower();
               !lower.startsWith("http://") && !lower.startsWith("https://")) {
        failure.reason = QStringLiteral("redirect to an address that is not http or https");
    } else if (left <= 0) {
        failure.hresult = Failure(ERROR_TIMEOUT);
        failure.reason = QStringLiteral("timed out after %1 s").arg(SecondsText(m_waitMs));
        failure.transient = true;
    } else {
        m_url = next;
        setTarget(m_url, static_cast<long>(left));
        // Clears what the last answer left behind. A stale m_finalSeen would make a write error on
        // the next hop pass for an answer, and a stale m_status would make running out of memory
        // look like an oversized header.
        m_status = 0;
        m_hasLocation = false;
        m_retryAfter = -1;
        m_finalSeen = false;
        return true;
    }
    // Kept for finish, which would otherwise report the redirect's own 3xx status as the verdict.
    m_redirectFailure = failure;
    return false;
}

ProbeTransfer::~ProbeTransfer() {
    // The easy handle refers to the header list, so it is cleaned up before the list is freed.
    if (m_easy) {
        curl_easy_cleanup(m_easy);
    }
    curl_slist_free_all(m_headers);
}

ProbeResult ProbeTransfer::noClient() {
    ProbeResult r;
    r.hresult = E_NOINTERFACE;
    r.reason = QStringLiteral("no HTTP client could be made");
    return r;
}

size_t ProbeTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    return static_cast<ProbeTransfer*>(self)->header(data, size * count);
}

// Bodies of redirect responses are skipped; the final body is never reached.
size_t ProbeTransfer::onBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Returning length lets curl go on; returning anything else makes it abort the transfer with a
// write error.
size_t ProbeTransfer::header(const char* data, size_t length) {
    if (StartsWithNoCase(data, length, "HTTP/")) {
        // A status line opens a new set of headers, so values from an interim answer such as 103
        // do not carry over to the real one.
        m_status = 0;
        m_hasLocation = false;
        m_retryAfter = -1;
        const char* space = static_cast<const char*>(std::memchr(data, ' ', length));
        if (space) {
            // From "HTTP/1.1 404 Not Found" atoi reads "404 Not Found" and stops after 404. A line
            // without a space leaves the status 0, which the blank line below treats as final.
            m_status = std::atoi(space + 1);
        }
    } else if (StartsWithNoCase(data, length, "Location:")) {
        // Only a Location with a value makes a redirect; an empty one leaves the answer final.
        m_location = QByteArray(data + 9, static_cast<qsizetype>(length - 9)).trimmed();
        m_hasLocation = !m_location.isEmpty();
    } else if (StartsWithNoCase(data, length, "Retry-After:")) {
        const QByteArray value =
            QByteArray(data + 12, static_cast<qsizetype>(length - 12)).trimmed();
        bool ok = false;
        const int seconds = value.toInt(&ok);
        // "120" gives 120. A negative number goes to the date reader like any other text, and -1
        // stands for no usable value.
        m_retryAfter = ok && seconds >= 0 ? seconds : RetryAfterDate(value);
    } else if (length <= 2 && (length == 0 || data[0] == '\r' || data[0] == '\n')) {
        // End of one response's headers. After an interim answer the real one follows; any
        // other ends the transfer here, before any byte of its body.
        if (m_status < 100 || m_status >= 200) {
            m_finalSeen = true;
            return 0;
        }
    }
    return length;
}

// Call it once followRedirect has returned false. A recorded redirect failure comes first, then an
// answer with its status, and only then is curl's error code translated.
ProbeResult ProbeTransfer::finish(CURLcode code) {
    ProbeResult r = m_redirectFailure.value_or(ProbeResult{});
    r.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - m_started)
                      .count();
    if (m_redirectFailure) {
        return r;
    }
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && m_finalSeen)) {
        r.httpStatus = static_cast<int>(status);
        // Only 200 sets answer to 1: a 204 gives 0 with the reason "HTTP 204".
        r.answer = status == 200 ? 1 : 0;
        r.reason = QStringLiteral("HTTP %1").arg(status);
        // These two statuses are marked as passing conditions, and any Retry-After goes along with
        // the result; it is -1 when the server gave none.
        r.transient = status == 429 || status == 503;
        r.retryAfterSeconds = m_retryAfter;
        return r;
    }
    long osErrno = 0;
    // curl has one code for every failed connection; the system's error number separates a refusal
    // from an unreachable network or host.
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &osErrno);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            r.hresult = Failure(ERROR_TIMEOUT);
            // Names the whole allowance, not the last hop's share: a chain allowed 5 s says "5 s"
            // even if its final hop had only 1.8 s.
            r.reason = QStringLiteral("timed out after %1 s").arg(SecondsText(m_waitMs));
            r.transient = true;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            r.hresult = Failure(ERROR_WINHTTP_NAME_NOT_RESOLVED);
            r.reason = code == CURLE_COULDNT_RESOLVE_HOST
                           ? QStringLiteral("could not resolve host")
                           : QStringLiteral("could not resolve proxy");
            break;
        case CURLE_COULDNT_CONNECT:
            r.hresult = Failure(ERROR_WINHTTP_CANNOT_CONNECT);
            r.reason = osErrno == ECONNREFUSED   ? QStringLiteral("connection refused")
                       : osErrno == ENETUNREACH  ? QStringLiteral("network unreachable")
                       : osErrno == EHOSTUNREACH ? QStringLiteral("host unreachable")
                                                 : QStringLiteral("could not connect");
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            r.hresult = Failure(ERROR_WINHTTP_REDIRECT_FAILED);
            r.reason = QStringLiteral("too many redirects");
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Only http and https are requested, so curl says this of an answer without an
            // HTTP status line (taken for HTTP/0.9).
            if (std::strstr(m_error, "HTTP/0.9")) {
                r.hresult = Failure(ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
                r.reason = QStringLiteral("not an HTTP answer");
            } else {
                r.hresult = Failure(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
                r.reason = QStringLiteral("unsupported protocol");
            }
            break;
        case CURLE_URL_MALFORMAT:
            r.hresult = Failure(ERROR_WINHTTP_INVALID_URL);
            r.reason = QStringLiteral("malformed URL");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            r.hresult = Failure(ERROR_WINHTTP_SECURE_FAILURE);
            r.reason = QStringLiteral("TLS certificate problem");
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
            r.hresult = Failure(ERROR_WINHTTP_SECURE_FAILURE);
            r.reason = QStringLiteral("TLS handshake failed");
            break;
        case CURLE_GOT_NOTHING:
            r.hresult = Failure(ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
            r.reason = QStringLiteral("connection closed with no answer");
            break;
        case CURLE_WEIRD_SERVER_REPLY:
            r.hresult = Failure(ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
            r.reason = QStringLiteral("invalid response");
            break;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            r.hresult = Failure(ERROR_WINHTTP_CONNECTION_ERROR);
            r.reason = osErrno == ECONNRESET ? QStringLiteral("connection reset")
                                             : QStringLiteral("connection error");
            // Set for every send or receive failure, not only for a reset; the error number
            // changes just the wording.
            r.transient = true;
            break;
        case CURLE_OUT_OF_MEMORY:
            // After a status line: curl's answer to a header line longer than it takes.
            if (m_status != 0) {
                r.hresult = Failure(ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
                r.reason = QStringLiteral("response header too large");
            } else {
                r.hresult = Failure(ERROR_WINHTTP_INTERNAL_ERROR);
                r.reason = QStringLiteral("out of memory");
            }
            break;
        case CURLE_FAILED_INIT:
            return noClient();
        default:
            r.hresult = Failure(ERROR_WINHTTP_INTERNAL_ERROR);
            // curl's own message for this transfer is more exact than the general text, but the
            // buffer can be empty.
            r.reason = m_error[0] ? QString::fromUtf8(m_error)
                                  : QString::fromUtf8(curl_easy_strerror(code));
            break;
    }
    return r;
}

}  // namespace tarnwick
