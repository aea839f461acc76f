/*
 * Reduces a probe's result to one kind and gives that kind its token and its words. The verdict, a
 * refused certificate, the finding and the HTTP status are weighed in that order. One constant
 * table, indexed by the kind's value, supplies the token and the English words, which are also the
 * key for their translation. The functions that add the kind to a reason share one join, which
 * tests the English words even when translated ones are shown.
 */
#include "result_kind.h"

#include "probe_result.h"
#include "reason_texts.h"
#include "retry_policy.h"

#include <QCoreApplication>

#include <iterator>
#include <string_view>

namespace tarnwick {

namespace {

struct KindRow {
    ResultKind kind;
    std::u16string_view name;
    const char* words;  // English; the window shows them translated
};

// One row per kind, in the enum's order.
constexpr KindRow kKinds[] = {
    {ResultKind::Ok, u"ok", QT_TRANSLATE_NOOP("ResultKind", "ok")},
    {ResultKind::Moved, u"moved", QT_TRANSLATE_NOOP("ResultKind", "moved permanently")},
    {ResultKind::MovedHome, u"moved-home", QT_TRANSLATE_NOOP("ResultKind", "moved home")},
    {ResultKind::NotFound, u"not-found", QT_TRANSLATE_NOOP("ResultKind", "not found")},
    {ResultKind::NoSuchHost, u"no-such-host", QT_TRANSLATE_NOOP("ResultKind", "no such host")},
    {ResultKind::Refused, u"refused", QT_TRANSLATE_NOOP("ResultKind", "connection refused")},
    {ResultKind::Timeout, u"timeout", QT_TRANSLATE_NOOP("ResultKind", "timed out")},
    {ResultKind::Certificate, u"certificate",
     QT_TRANSLATE_NOOP("ResultKind", "certificate problem")},
    {ResultKind::Blocked, u"blocked", QT_TRANSLATE_NOOP("ResultKind", "blocked")},
    {ResultKind::RateLimited, u"rate-limited", QT_TRANSLATE_NOOP("ResultKind", "rate limited")},
    {ResultKind::ServerError, u"server-error", QT_TRANSLATE_NOOP("ResultKind", "server error")},
    {ResultKind::ClientError, u"client-error", QT_TRANSLATE_NOOP("ResultKind", "client error")},
    {ResultKind::Auth, u"auth", QT_TRANSLATE_NOOP("ResultKind", "authentication required")},
    {ResultKind::Other, u"other", QT_TRANSLATE_NOOP("ResultKind", "other failure")},
    {ResultKind::RefreshToBroken, u"refresh-to-broken",
     QT_TRANSLATE_NOOP("ResultKind", "refresh to a broken page")},
    {ResultKind::Soft404, u"soft-404", QT_TRANSLATE_NOOP("ResultKind", "soft 404")},
    {ResultKind::Login, u"login", QT_TRANSLATE_NOOP("ResultKind", "login page")},
    {ResultKind::Recent, u"recent", QT_TRANSLATE_NOOP("ResultKind", "taken from the history")},
    {ResultKind::Accepted, u"accepted", QT_TRANSLATE_NOOP("ResultKind", "accepted")},
    {ResultKind::Skipped, u"skipped", QT_TRANSLATE_NOOP("ResultKind", "skipped")},
};

// KindBit shifts a signed 32-bit one, so 31 kinds take bits 0 to 30 and leave the sign bit alone.
static_assert(std::size(kKinds) <= 31, "one bit per kind in a set of kinds");

// The kind's value is the index, so a row out of the enum's order would give another kind's token
// and words. A value past the last row gets the row of Other instead of a read beyond the table.
const KindRow& RowOf(ResultKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kKinds) ? kKinds[index]
                                     : kKinds[static_cast<std::size_t>(ResultKind::Other)];
}

}  // namespace

// The first test that holds decides. A Good result is settled by its finding alone, its status
// unread, and a finding without a case of its own there gives Ok.
ResultKind DecideKind(const ProbeResult& r, bool good) {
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
            case Finding::Accepted:
                return ResultKind::Accepted;
            default:
                return ResultKind::Ok;
        }
    }
    // Ahead of the finding and the status, so a refused certificate is named as the cause whatever
    // else was noted.
    if (r.certificateRejected) {
        return ResultKind::Certificate;
    }
    // The finding outranks the status: a 403 with the finding BotWall is Blocked, where the status
    // alone would make it ClientError.
    switch (r.finding) {
        case Finding::Skipped:
            return ResultKind::Skipped;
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
    if (IsRateLimit(s)) {
        return ResultKind::RateLimited;
    }
    // Single statuses come before the ranges that contain them: with the 4xx range tested first,
    // 404 would end as ClientError.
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
    // What is left, such as status 0 or 302 with no finding handled above.
    return ResultKind::Other;
}

QString KindName(ResultKind kind) {
    // The table's own characters: a run asks for a kind's token once per check.
    const std::u16string_view name = RowOf(kind).name;
    // fromRawData copies no characters: the string points at the table's literal, which lives as
    // long as the program.
    return QString::fromRawData(reinterpret_cast<const QChar*>(name.data()),
                                static_cast<qsizetype>(name.size()));
}

// Compares exactly, case included: "soft-404" gives Soft404, while "Soft-404" and an empty text
// give nothing.
std::optional<ResultKind> KindOfName(QStringView name) {
    for (const KindRow& row : kKinds) {
        if (name == QStringView(row.name)) {
            return row.kind;
        }
    }
    return std::nullopt;
}

QList<ResultKind> AllKinds() {
    QList<ResultKind> kinds;
    for (const KindRow& row : kKinds) {
        kinds.append(row.kind);
    }
    return kinds;
}

QStringList SuspiciousKindNames() {
    QStringList names;
    for (const KindRow& row : kKinds) {
        if ((kSuspiciousKinds & KindBit(row.kind)) != 0) {
            names.append(KindName(row.kind));
        }
    }
    return names;
}

QString KindWords(ResultKind kind) {
    return QString::fromLatin1(RowOf(kind).words);
}

QString ShownKindWords(ResultKind kind) {
    return QCoreApplication::translate("ResultKind", RowOf(kind).words);
}

namespace {

// The reason, then `shown` in brackets unless the reason already holds the kind's English
// words (the reasons themselves are English in every language).
QString JoinReasonAndKind(const QString& reason, ResultKind kind, const QString& shown) {
    // "timed out after 5 s" holds Timeout's words and stays as it is; "HTTP 503" becomes "HTTP 503
    // (server error)".
    if (reason.contains(QLatin1StringView(RowOf(kind).words), Qt::CaseInsensitive)) {
        return reason;
    }
    if (reason.isEmpty()) {
        return shown;
    }
    return reason + QStringLiteral(" (") + shown + u')';
}

}  // namespace

QString ReasonWithKind(const QString& reason, ResultKind kind) {
    return JoinReasonAndKind(reason, kind, KindWords(kind));
}

QString ShownReasonWithKind(const QString& reason, ResultKind kind) {
    // Whether the reason says the kind already is read from its English words.
    const QString joined = JoinReasonAndKind(reason, kind, ShownKindWords(kind));
    if (joined == reason) {
        return ShownReason(reason);
    }
    // The joined text begins with the English reason, so cutting off that length leaves the
    // bracketed kind: 8 characters for "HTTP 404". The translated reason may be longer or shorter,
    // so its own length would cut in the wrong place.
    return reason.isEmpty() ? joined : ShownReason(reason) + joined.mid(reason.size());
}

}  // namespace tarnwick
