#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tarnwick {

// A page's meta refresh: after `delaySeconds` the browser loads `url` (empty: the page again).
struct PageRefresh {
    int delaySeconds = 0;
    QString url;
};

// A refresh of this many seconds or less moves the visitor on before they read the page: its
// target is probed as if it were a redirect.
constexpr int kRefreshFollowedSeconds = 10;

// What the start of a page says about itself.
struct PageHead {
    QString title;                       // the <title>'s text, white space simplified
    QString heading;                     // the first <h1>'s text, likewise
    std::optional<PageRefresh> refresh;  // the first <meta http-equiv="refresh"> that parses
    QString base;                        // the first <base href>, as written
};

// The `content` of a meta refresh ("0; url=/new", "5", "3,URL='x'"), read as browsers read
// it; nothing when it does not start with a delay.
std::optional<PageRefresh> ParseRefresh(const QString& content);

// The reason of a Good link whose page moves on at once to `target`, which failed with the
// HTTP `status` (0: no answer, for `reason`): "the page moves on to <URL>, which answers 404".
QString RefreshFailedText(const QString& target, int status, const QString& reason);

// Reads the start of an HTML page (possibly cut short) at once, as PageHeadReader reads it
// piece by piece: in the answer's `charset` when it names one, else as the page declares it
// (UTF-8 by default).
PageHead ReadPageHead(QByteArrayView html, const QByteArray& charset);

}  // namespace tarnwick
