#pragma once

#include <QString>
#include <QtGlobal>

namespace tarnwick {

// The reasons a check gives are English wherever they are kept or read by scripts: the list's
// history, tarnwick-check's lines and its JSON. The window shows them in the user's language:
// each reason's words are marked for the catalogue ("Reason") where the check makes them, and
// the reasons with a value in them are made from these patterns, so the window can find the
// pattern again.
namespace reason_pattern {
inline constexpr char kHttpStatus[] = QT_TRANSLATE_NOOP("Reason", "HTTP %1");
inline constexpr char kTimedOutAfter[] = QT_TRANSLATE_NOOP("Reason", "timed out after %1 s");
inline constexpr char kUrlTooLong[] = QT_TRANSLATE_NOOP("Reason", "URL too long (%1 bytes)");
inline constexpr char kCertificateExpiredOn[] =
    QT_TRANSLATE_NOOP("Reason", "certificate expired (%1)");
inline constexpr char kCertificateProblem[] =
    QT_TRANSLATE_NOOP("Reason", "TLS certificate problem (%1)");
inline constexpr char kTrustFileUnreadable[] =
    QT_TRANSLATE_NOOP("Reason", "trusted certificates file cannot be read: %1");
inline constexpr char kHandshakeFailedWith[] =
    QT_TRANSLATE_NOOP("Reason", "TLS handshake failed (%1)");
inline constexpr char kProxyRefusedTunnel[] =
    QT_TRANSLATE_NOOP("Reason", "proxy refused the tunnel (HTTP %1)");
inline constexpr char kRequestNotStarted[] =
    QT_TRANSLATE_NOOP("Reason", "the request could not be started (%1)");
inline constexpr char kRateLimited[] =
    QT_TRANSLATE_NOOP("Reason", "rate limited (Retry-After %1 s)");
inline constexpr char kPageSays[] = QT_TRANSLATE_NOOP("Reason", "the page says '%1'");
inline constexpr char kBotWall[] = QT_TRANSLATE_NOOP(
    "Reason", "blocked by the site's bot protection (%1): it may open in a browser");
}  // namespace reason_pattern

// A reason as the check keeps it: the English words as marked.
inline QString EnglishReason(const char* words) {
    return QString::fromUtf8(words);
}

// `reason` in the user's language: its words from the catalogue when they are a reason's own
// or one of the patterns above with its value put back; else as it is (a server's or curl's
// own words).
QString ShownReason(const QString& reason);

}  // namespace tarnwick
