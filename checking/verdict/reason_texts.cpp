/*
 * Puts an English reason into the user's language in two steps. The whole text is looked up in the
 * catalogue first; when that changes nothing, it is matched against expressions built from the
 * header's patterns, and the captured value is put into the matching pattern's translation. A
 * reason that neither step knows comes back as it was.
 */
#include "reason_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <iterator>

namespace tarnwick {

namespace {

constexpr const char* kPatterns[] = {
    reason_pattern::kHttpStatus,
    reason_pattern::kTimedOutAfter,
    reason_pattern::kUrlTooLong,
    reason_pattern::kCertificateExpiredOn,
    reason_pattern::kCertificateProblem,
    reason_pattern::kTrustFileUnreadable,
    reason_pattern::kHandshakeFailedWith,
    reason_pattern::kProxyRefusedTunnel,
    reason_pattern::kRequestNotStarted,
    reason_pattern::kRateLimited,
    reason_pattern::kPageSays,
    reason_pattern::kBotWall,
};

// Each pattern as an expression whose one group is the value: "timed out after (.+) s".
struct Pattern {
    const char* source;
    QRegularExpression expression;
};

std::array<Pattern, std::size(kPatterns)> MakePatterns() {
    std::array<Pattern, std::size(kPatterns)> made;
    for (std::size_t i = 0; i < std::size(kPatterns); ++i) {
        const QString source = QString::fromUtf8(kPatterns[i]);
        QStringList pieces = source.split(QStringLiteral("%1"));
        // Escaped after the split, so that the brackets in "URL too long (%1 bytes)" stay plain
        // characters and the value is group 1.
        for (QString& piece : pieces) {
            piece = QRegularExpression::escape(piece);
        }
        const QString expression = pieces.join(QStringLiteral("(.+)"));
        made[i] = {kPatterns[i],
                   QRegularExpression(u'^' + expression + u'$',
                                      QRegularExpression::DotMatchesEverythingOption)};
    }
    return made;
}

}  // namespace

QString ShownReason(const QString& reason) {
    // A NUL would end the words looked up before the reason does.
    if (reason.isEmpty() || reason.contains(QChar(0))) {
        return reason;
    }
    const QByteArray words = reason.toUtf8();
    // The catalogue gives the source text back when it has no entry, so an unchanged text goes on
    // to the patterns.
    if (const QString own = QCoreApplication::translate("Reason", words.constData());
        own != reason) {
        return own;
    }
    // Made once, read only afterwards.
    static const std::array<Pattern, std::size(kPatterns)> patterns = MakePatterns();
    for (const Pattern& pattern : patterns) {
        if (const QRegularExpressionMatch match = pattern.expression.match(reason);
            match.hasMatch()) {
            // "HTTP 404" matches the pattern "HTTP %1" with the value "404", which then fills the
            // translated pattern.
            return QCoreApplication::translate("Reason", pattern.source).arg(match.captured(1));
        }
    }
    return reason;
}

}  // namespace tarnwick
