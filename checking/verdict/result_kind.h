#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tarnwick {

struct ProbeResult;

// What kind of outcome a check had, as a value: what the window selects by, what the
// checker's JSON and history record, and what the words shown to the user come from.
enum class ResultKind : std::uint8_t {
    Ok,           // Good
    Moved,        // Good through permanent redirects only (301, 308)
    MovedHome,    // Good, but a deep link that ended on its site's home page
    NotFound,     // 404, 410
    NoSuchHost,   // the name did not resolve
    Refused,      // the connection was refused
    Timeout,      // no answer within the wait
    Certificate,  // the peer's certificate was refused or could not be verified
    Blocked,      // the site's bot protection answered in place of the page
    RateLimited,  // 429, or a Retry-After longer than the run waits
    ServerError,  // another 5xx
    ClientError,  // another 4xx
    Auth,         // 401, 407
    Other,
    // Good, but what the page says about itself asks the user to look:
    RefreshToBroken,  // its meta refresh moves on at once to an address that fails
    Soft404,          // its title or first heading says the page is missing
    Login,            // the link's redirects ended on a login page
    // Not requested: Good in the history less than the run's maximum age ago.
    Recent,
    Accepted,         // Good: an answer its site's rules in sites.ini count Good
    Skipped,          // not requested: its site's rules skip it; neither Good nor Bad
};

// What the engine noticed about a probe beyond its final status: the facts, besides the
// status and the verdict, that a result's kind is decided from.
enum class Finding : std::uint8_t {
    None,
    NoSuchHost,
    Refused,
    TimedOut,
    BotWall,
    RateLimited,       // the retry policy gave up on a Retry-After beyond its longest wait
    MovedPermanently,  // every redirect followed was permanent
    MovedHome,         // a deep link's redirects ended on its site's home page
    RefreshToBroken,   // the page's meta refresh leads on to an address that fails
    Soft404,           // the page says it is missing
    Login,             // the redirects ended on a login page
    Accepted,          // the site's rules count the answer's status Good
    Skipped,           // the site's rules skip the link: nothing was requested
};

// The kind of `result`, whose verdict is Good when `good`.
ResultKind DecideKind(const ProbeResult& result, bool good);

// The kind's token: "ok", "moved-home", "not-found" ... as JSON and the history store it.
QString KindName(ResultKind kind);
// The kind of a token KindName gives; nothing for a text that is none.
std::optional<ResultKind> KindOfName(QStringView name);
// Every kind, in the enum's order.
QList<ResultKind> AllKinds();
// The tokens of the kinds in kSuspiciousKinds.
QStringList SuspiciousKindNames();

// The kind in a few words: "not found", "moved home", "blocked" ...
QString KindWords(ResultKind kind);
// The same words in the user's language, as the window shows them.
QString ShownKindWords(ResultKind kind);

// A set of kinds as bits, one per kind: what the window's Select commands tick by.
constexpr std::int32_t KindBit(ResultKind kind) {
    return std::int32_t{1} << static_cast<int>(kind);
}
// The Good results whose page suggests it is gone or out of reach: a meta refresh to a
// failing address, a page that says it is missing, a login page.
constexpr std::int32_t kSuspiciousKinds = KindBit(ResultKind::RefreshToBroken) |
                                          KindBit(ResultKind::Soft404) | KindBit(ResultKind::Login);

// The kinds the window shows with their own status image: Good links that ask the user to look
// (a yellow shield), and Bad ones the site held back rather than refused (a grey one).
constexpr std::int32_t kLookAgainKinds = kSuspiciousKinds | KindBit(ResultKind::MovedHome);
constexpr std::int32_t kHeldBackKinds =
    KindBit(ResultKind::Blocked) | KindBit(ResultKind::RateLimited);

// A result's reason with its kind in words, as the checker's result lines show it, in English
// whatever the language, for the scripts that read them: "HTTP 404 (not found)"; a reason that
// already says it stays as it is.
QString ReasonWithKind(const QString& reason, ResultKind kind);
// The same for the window's tooltip and the status cell's description, in the user's language
// ("Verbindung abgelehnt (Verbindung abgelehnt)" is never made: a reason that says its kind in
// English stays one phrase).
QString ShownReasonWithKind(const QString& reason, ResultKind kind);

}  // namespace tarnwick
