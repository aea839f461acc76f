/*
 * Finds an archived copy of a failing link by asking a web archive over HTTP with libcurl.
 * ArchiveQuestionFor decides whether a result is worth asking about and which times matter; lookUp
 * then asks for the capture nearest the target time and, if that one won't do, searches the
 * archive's index with a second request. Both go through get, which points m_response at a local
 * Response while curl runs, so that the static callbacks can fill it. The two requests share one
 * curl handle and one deadline. Whatever the outcome, lookUp returns an ArchiveAnswer holding a
 * copy, a reason for having none, or the mark that it was stopped.
 */
#include "archive_lookup.h"

#include "probe_transfer.h"
#include "result_kind.h"
#include "web_url.h"

#include <QUrl>

#include <chrono>

namespace tarnwick {

namespace {

// Milliseconds on a clock that changes of the system time don't move, so a deadline can't stretch
// or shrink. Only differences between two readings mean something; never compare one with a
// capture time, which counts from 1970.
qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An answer without a copy: the reason goes in copy.none and the address is left unset. The link's
// URL and the time of asking are added by finish in lookUp.
ArchiveAnswer None(QString why, int requests, bool rateLimited = false) {
    ArchiveAnswer answer;
    answer.copy.none = std::move(why);
    answer.requests = requests;
    answer.rateLimited = rateLimited;
    return answer;
}

// Gives the trimmed value if the line is the header `name`, else an empty string; a header with an
// empty value looks the same as no match. `name` must be in lower case, as only the line is
// lowered. For "Location: /a" and "location", index 8 holds the colon and the value is taken from
// index 9 on. The length test comes first because it keeps that index inside the line.
QString HeaderValue(QByteArrayView line, QByteArrayView name) {
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !line.first(name.size()).toByteArray().toLower().startsWith(name.toByteArray())) {
        return {};
    }
    return QString::fromLatin1(line.sliced(name.size() + 1).trimmed());
}

}  // namespace

std::optional<QString> ArchiveRoot(const SettingsValues& settings) {
    const QString named = settings.ArchiveUrl.trimmed();
    if (named.isEmpty()) {
        return QString::fromUtf16(kDefaultArchive);
    }
    if (!IsWebUrl(named) || QUrl(named).host().isEmpty()) {
        return std::nullopt;
    }
    return named;
}

std::optional<ArchiveQuestion> ArchiveQuestionFor(const LinkResult& result,
                                                  const UrlHistory& history,
                                                  const ArchivedCopy* known, qint64 now) {
    if (TallyOf(result) != Tally::Bad || result.kind == ResultKind::Blocked ||
        result.kind == ResultKind::RateLimited) {
        return std::nullopt;
    }
    // A kept answer holds back a new question only until it is stale, and that goes for a kept
    // "none" as well as for a found copy.
    if (known && !known->stale(now)) {
        return std::nullopt;
    }
    ArchiveQuestion question;
    question.url = result.url;
    // Takes the best time known: with lastGood 0 and firstSeen 5000 the target is 5000, and with
    // both 0 it is `now`.
    question.targetAt =
        history.lastGood > 0 ? history.lastGood : (history.firstSeen > 0 ? history.firstSeen : now);
    question.failingSince = history.failingSince;
    return question;
}

// One transfer as lookUp sees it: the callbacks fill the headers and the body, get adds the code
// and the status. The status stays 0 if no HTTP response came.
struct ArchiveLookup::Response {
    CURLcode code = CURLE_OK;
    long status = 0;
    QString location;
    QString contentLocation;
    QString mementoDatetime;
    QByteArray body;
};

// A wait of 0 or less becomes 1 ms. libcurl's global set-up has to come before the handle is made;
// the handle may still be null, which lookUp checks before using it.
ArchiveLookup::ArchiveLookup(Wayback archive, int waitMs, ProbeSetup setup)
    : m_archive(std::move(archive)), m_waitMs(waitMs > 0 ? waitMs : 1), m_setup(std::move(setup)) {
    EnsureCurlInitialised();
    m_easy = curl_easy_init();
}

ArchiveLookup::~ArchiveLookup() {
    if (m_easy) {
        curl_easy_cleanup(m_easy);
    }
}

// curl calls this once per header line, status lines included, with bytes that are not
// zero-terminated, hence the view with an explicit length. Returning anything but the full length
// would make curl fail the transfer.
size_t ArchiveLookup::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* lookup = static_cast<ArchiveLookup*>(self);
    const size_t length = size * count;
    const QByteArrayView line(data, static_cast<qsizetype>(length));
    Response& r = *lookup->m_response;
    if (line.startsWith("HTTP/")) {
        // A new response starts (an interim one came before): only the last one counts.
        r.location.clear();
        r.contentLocation.clear();
        r.mementoDatetime.clear();
    } else if (QString v = HeaderValue(line, "location"); !v.isEmpty()) {
        r.location = std::move(v);
    } else if (QString v = HeaderValue(line, "content-location"); !v.isEmpty()) {
        r.contentLocation = std::move(v);
    } else if (QString v = HeaderValue(line, "memento-datetime"); !v.isEmpty()) {
        r.mementoDatetime = std::move(v);
    }
    return length;
}

// Collects the body up to kMostBytes, 262144 bytes. With 262000 held, a piece of 144 still fits
// and one of 145 ends the transfer. As the body never grows past the cap, the subtraction can't go
// negative before the cast to an unsigned type.
size_t ArchiveLookup::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* lookup = static_cast<ArchiveLookup*>(self);
    const size_t length = size * count;
    QByteArray& body = lookup->m_response->body;
    // Past the cap the transfer ends here, with an error: nothing more is read.
    if (length > static_cast<size_t>(kMostBytes - body.size())) {
        return 0;
    }
    body.append(data, static_cast<qsizetype>(length));
    return length;
}

// A nonzero return makes curl give up with CURLE_ABORTED_BY_CALLBACK, which lookUp reports as
// stopped and not as a failure of the archive.
int ArchiveLookup::OnProgress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// Sends one GET and returns what came back, without judging it. The Response is a local, and the
// callbacks use m_response unchecked, so the pointer is set just around curl_easy_perform.
ArchiveLookup::Response ArchiveLookup::get(const QByteArray& address, qint64 deadlineMs,
                                           const std::atomic<bool>& stop) {
    Response response;
    // What is left until the shared deadline: 800 ms if it is at 10000 and the clock shows 9200.
    // Past the deadline it is 1 and not 0, because curl takes a timeout of 0 as no limit of its
    // own.
    const long wait = static_cast<long>(std::max<qint64>(1, deadlineMs - SteadyMs()));
    CURL* easy = m_easy;
    // Clears the options of the previous request but keeps open connections, so the index request
    // can reuse the first one's. It has to come before the options below, which it would otherwise
    // wipe.
    curl_easy_reset(easy);
    CommonOptions(easy, m_setup);
    TrustTie tie;
    ApplyTrust(easy, m_setup, tie);
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to lookUp, which reads the capture's address and time out of Location.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_setup.identity.userAgent.constData());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, wait);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, wait);
    // Stops a transfer whose announced length is too big before its body is read; OnBody covers
    // bodies that announce no length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMostBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ArchiveLookup::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ArchiveLookup::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // curl calls the progress callback only when this is 0; without it a stop would go unnoticed
    // during the transfer.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ArchiveLookup::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&stop));
    m_response = &response;
    response.code = curl_easy_perform(easy);
    m_response = nullptr;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

ArchiveAnswer ArchiveLookup::lookUp(const ArchiveQuestion& question, const std::atomic<bool>& stop,
                                    qint64 now) {
    // Stamps the answer with the link and the time of asking, so that a "none" can be matched to
    // its link and grow stale just as a copy does.
    const auto finish = [&question, now](ArchiveAnswer answer) {
        answer.copy.url = question.url;
        answer.copy.askedAt = now;
        return answer;
    };
    if (!m_easy) {
        return finish(None(QStringLiteral("no HTTP client could be made"), 0));
    }
    // Fixed once for both requests: with a wait of 10 s and a first request that took 7 s, the
    // index gets the remaining 3 s.
    const qint64 deadline = SteadyMs() + m_waitMs;
    int requests = 0;
    // Why a transfer that got no usable answer failed; empty when it got one.
    const auto failure = [&](const Response& r, QStringView what) -> std::optional<ArchiveAnswer> {
        // Tested before the other causes, so a stop wins even over a transfer that ended well.
        // Such an answer carries no reason.
        if (r.code == CURLE_ABORTED_BY_CALLBACK || stop.load()) {
            ArchiveAnswer answer;
            answer.stopped = true;
            answer.requests = requests;
            return answer;
        }
        if (r.code == CURLE_OPERATION_TIMEDOUT) {
            return None(QStringLiteral("%1 did not answer within %2 s")
                            .arg(what, QString::number(m_waitMs / 1000.0)),
                        requests);
        }
        if (r.code != CURLE_OK) {
            return None(QStringLiteral("%1 could not be asked (%2)")
                            .arg(what, QString::fromUtf8(curl_easy_strerror(r.code))),
                        requests);
        }
        if (r.status == 429) {
            return None(QStringLiteral("%1 asks to slow down (HTTP 429)").arg(what), requests,
                        true);
        }
        return std::nullopt;
    };

    const QByteArray nearest = m_archive.nearestAddress(question.url, question.targetAt);
    // Counted before sending, so a transfer that fails still shows up in the count given back.
    ++requests;
    const Response first = get(nearest, deadline, stop);
    if (std::optional<ArchiveAnswer> failed = failure(first, u"the archive")) {
        return finish(*failed);
    }
    std::optional<Capture> capture;
    bool working = false;  // the capture was itself a 2xx answer of the link's own address
    // An answer that is itself a capture says when it was taken; the archive's redirect to
    // its nearest capture does not.
    const bool replayed = !first.mementoDatetime.isEmpty();
    if (first.status >= 300 && first.status < 400) {
        if (first.location.isEmpty()) {
            return finish(
                None(QStringLiteral("the archive redirected without a Location"), requests));
        }
        // The capture's address and time are read from the redirect's target, which is itself
        // never fetched.
        capture = m_archive.captureAt(first.location);
        if (!capture) {
            return finish(
                None(QStringLiteral("the archive redirected away from its captures"), requests));
        }
        // A redirect to the very address asked would name no new capture, so it ends the lookup.
        if (capture->address.toUtf8() == nearest) {
            return finish(
                None(QStringLiteral("the archive redirected back to the address asked"), requests));
        }
        // A replayed redirect, or a capture under another address: the link was moving then.
        working = !replayed && SameArchivedPage(capture->url, question.url);
    } else if (first.status >= 200 && first.status < 300 && replayed) {
        // The time asked for is a capture's own: the archive replays it at once.
        capture = m_archive.captureAt(first.contentLocation.isEmpty() ? QString::fromUtf8(nearest)
                                                                      : first.contentLocation);
        // An HTTP date, as curl reads Expires and Retry-After.
        const time_t at = curl_getdate(first.mementoDatetime.toLatin1().constData(), nullptr);
        // curl_getdate gives -1 for a date it can't read; the capture then doesn't count as
        // working and the index is asked. The seconds are widened to 64 bits before the
        // multiplication, which would overflow a 32-bit time_t.
        if (capture && at >= 0) {
            capture->capturedAt = qint64{at} * 1000;
        }
        working = capture && at >= 0 && SameArchivedPage(capture->url, question.url);
    } else if (!replayed) {
        // Without Memento-Datetime the answer is the archive's own and ends the lookup without
        // asking the index. 404 is worded as not archived; other codes are quoted, even a 200.
        return finish(first.status == 404 ? None(QStringLiteral("not in the archive"), requests)
                                          : None(QStringLiteral("the archive answered HTTP %1")
                                                     .arg(QString::number(first.status)),
                                                 requests));
    }
    // Else a replayed failure: the capture nearest is of the link already broken.

    if (capture && working &&
        (question.failingSince <= 0 || capture->capturedAt < question.failingSince)) {
        // Reached if the start of the failure is unknown or the capture is strictly older: with
        // failingSince 5000, a capture at 4999 is taken and one at 5000 goes on to the index.
        ArchiveAnswer answer;
        answer.copy.address = capture->address;
        answer.copy.capturedAt = capture->capturedAt;
        answer.requests = requests;
        return finish(answer);
    }

    // The index is searched back from the first failure, or from the target time if that failure
    // is unknown.
    const qint64 before = question.failingSince > 0 ? question.failingSince : question.targetAt;
    ++requests;
    const Response index = get(m_archive.indexAddress(question.url, before), deadline, stop);
    if (std::optional<ArchiveAnswer> failed = failure(index, u"the archive's index")) {
        return finish(*failed);
    }
    // Stricter than the first request: another 2xx, such as 204, is also reported as a failure.
    if (index.status != 200) {
        return finish(None(QStringLiteral("the archive's index answered HTTP %1")
                               .arg(QString::number(index.status)),
                           requests));
    }
    QString why;
    const std::optional<Capture> found =
        m_archive.captureFromIndex(index.body, question.url, before, &why);
    if (!found) {
        // The reason comes from the index reader, which is the one that knows why no entry fitted.
        return finish(None(why, requests));
    }
    ArchiveAnswer answer;
    answer.copy.address = found->address;
    answer.copy.capturedAt = found->capturedAt;
    answer.requests = requests;
    return finish(answer);
}

}  // namespace tarnwick
