/*
 * Turns the content of a meta refresh into a delay and a target, and words the failure of such a
 * target. ParseRefresh moves one index over the delay and its separator, then narrows a view of
 * what is left down to the address.
 */
#include "page_head.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

}  // namespace

std::optional<PageRefresh> ParseRefresh(const QString& content) {
    qsizetype at = 0;
    const qsizetype n = content.size();
    const auto skipSpace = [&] {
        while (at < n && IsSpace(content[at])) {
            ++at;
        }
    };
    skipSpace();
    const qsizetype digits = at;
    qint64 delay = 0;
    // Capped at each digit, so a delay of any length neither overflows here nor in the cast to
    // int. The test against 0x80 keeps out the digits of other scripts, which isDigit accepts too.
    while (at < n && content[at].isDigit() && content[at].unicode() < 0x80) {
        delay = std::min<qint64>(delay * 10 + (content[at].unicode() - u'0'), 1'000'000);
        ++at;
    }
    // A fraction counts for nothing, as browsers read it.
    while (at < n && (content[at] == u'.' || (content[at].isDigit() && content[at] < u'\x80'))) {
        ++at;
    }
    // Neither a digit nor a dot was read; ".5" does pass, with a delay of 0.
    if (at == digits) {
        return std::nullopt;
    }
    PageRefresh refresh;
    refresh.delaySeconds = static_cast<int>(delay);
    skipSpace();
    if (at < n && (content[at] == u';' || content[at] == u',')) {
        ++at;
        skipSpace();
    } else if (at < n) {
        // Anything else after the delay: browsers reload without moving on.
        return refresh;
    }
    // For "3,URL='x'" the rest is "URL='x'", then "'x'" past the equals sign, then "x". Without an
    // equals sign, "url" is kept as the start of the address itself.
    QStringView rest = QStringView(content).sliced(at);
    if (rest.startsWith(u"url", Qt::CaseInsensitive)) {
        QStringView after = rest.sliced(3);
        qsizetype i = 0;
        while (i < after.size() && IsSpace(after[i])) {
            ++i;
        }
        if (i < after.size() && after[i] == u'=') {
            ++i;
            while (i < after.size() && IsSpace(after[i])) {
                ++i;
            }
            rest = after.sliced(i);
        }
    }
    if (!rest.isEmpty() && (rest[0] == u'"' || rest[0] == u'\'')) {
        const QChar quote = rest[0];
        rest = rest.sliced(1);
        // With no closing quote, everything after the opening one is the address.
        const qsizetype end = rest.indexOf(quote);
        if (end >= 0) {
            rest = rest.first(end);
        }
    }
    refresh.url = rest.toString().trimmed();
    return refresh;
}

// `reason` is used only when there is no positive status to tell.
QString RefreshFailedText(const QString& target, int status, const QString& reason) {
    if (status > 0) {
        // Both at once: a "%2" in the address (an escaped slash) is no place for the status.
        return QStringLiteral("the page moves on to %1, which answers %2")
            .arg(target, QString::number(status));
    }
    return QStringLiteral("the page moves on to %1, which fails: %2").arg(target, reason);
}

}  // namespace tarnwick
