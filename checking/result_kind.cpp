/*
 * Sorts a finished probe into one ResultKind and supplies the texts for that kind. DecideKind
 * takes the verdict already reached, good or not, and works from the most specific evidence to the
 * least: certificate, finding, then HTTP status. The text functions all go through RowOf, which
 * indexes one constant table by the enum's value.
 */
#include "result_kind.h"

#include "probe_result.h"

#include <iterator>

namespace tarnwick {

namespace {

struct KindRow {
    ResultKind kind;
    const char16_t* name;
    const char16_t* words;
};

// One row per kind, in the enum's order.
constexpr KindRow kKinds[] = {
    {ResultKind::Ok, u"ok", u"ok"},
    {ResultKind::Moved, u"moved", u"moved permanently"},
    {ResultKind::MovedHome, u"moved-home", u"moved home"},
    {ResultKind::NotFound, u"not-found", u"not found"},
    {ResultKind::NoSuchHost, u"no-such-host", u"no such host"},
    {ResultKind::Refused, u"refused", u"connection refused"},
    {ResultKind::Timeout, u"timeout", u"timed out"},
    {ResultKind::Certificate, u"certificate", u"certificate problem"},
    {ResultKind::Blocked, u"blocked", u"blocked"},
    {ResultKind::RateLimited, u"rate-limited", u"rate limited"},
    {ResultKind::ServerError, u"server-error", u"server error"},
    {ResultKind::ClientError, u"client-error", u"client error"},
    {ResultKind::Auth, u"auth", u"authentication required"},
    {ResultKind::Other, u"other", u"other failure"},
    {ResultKind::RefreshToBroken, u"refresh-to-broken", u"refresh to a broken page"},
    {ResultKind::Soft404, u"soft-404", u"soft 404"},
    {ResultKind::Login, u"login", u"login page"},
};

static_assert(std::size(kKinds) <= 31, "one bit per kind in a set of kinds");

// The enum value is used directly as the index, so a row out of order would give a kind another
// kind's texts. Values past the table's end get the row of Other.
const KindRow& RowOf(ResultKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kKinds) ? kKinds[index]
                                     : kKinds[static_cast<std::size_t>(ResultKind::Other)];
}

}  // namespace

ResultKind DecideKind(const ProbeResult& r, bool good) {
    // A good result leaves here whatever its status. Findings without a case of their own, such as
    // Accepted, count as plain Ok.
    if (good) {
        switch (r.finding) {
            case Finding::MovedHome:
                return ResultKind::MovedHome;
            case Finding::MovedPermanently:
                return ResultKind::Moved;
            case Finding::RefreshToBroken:
                return ResultKind::RefreshToBroken;
            case Finding::Soft404:
                return ResultKind::Soft404;
            case Finding::Login:
                return ResultKind::Login;
            default:
                return ResultKind::Ok;
        }
    }
    if (r.certificateRejected) {
        return ResultKind::Certificate;
    }
    // Findings outrank the status: a 403 marked BotWall becomes Blocked, not ClientError.
    switch (r.finding) {
        case Finding::BotWall:
            return ResultKind::Blocked;
        case Finding::RateLimited:
            return ResultKind::RateLimited;
        case Finding::NoSuchHost:
            return ResultKind::NoSuchHost;
        case Finding::Refused:
            return ResultKind::Refused;
        case Finding::TimedOut:
            return ResultKind::Timeout;
        default:
            break;
    }
    const int s = r.httpStatus;
    // The single codes must be tested before the ranges below, or 429, 401, 407, 404 and 410 would
    // all end as ClientError.
    if (s == 429) {
        return ResultKind::RateLimited;
    }
    if (s == 401 || s == 407) {
        return ResultKind::Auth;
    }
    if (s == 404 || s == 410) {
        return ResultKind::NotFound;
    }
    if (s >= 500 && s < 600) {
        return ResultKind::ServerError;
    }
    if (s >= 400 && s < 500) {
        return ResultKind::ClientError;
    }
    // Reached by statuses outside 400 to 599, including 0 when no answer came.
    return ResultKind::Other;
}

QString KindName(ResultKind kind) {
    return QString::fromUtf16(RowOf(kind).name);
}

QString KindWords(ResultKind kind) {
    return QString::fromUtf16(RowOf(kind).words);
}

// Adds the kind only when the reason does not already say it: "HTTP 404" with NotFound becomes
// "HTTP 404 (not found)", while "Connection refused" with Refused stays as it is.
QString ReasonWithKind(const QString& reason, ResultKind kind) {
    const QStringView words(RowOf(kind).words);
    if (reason.contains(words, Qt::CaseInsensitive)) {
        return reason;
    }
    if (reason.isEmpty()) {
        return words.toString();
    }
    return reason + QStringLiteral(" (") + words.toString() + u')';
}

}  // namespace tarnwick
