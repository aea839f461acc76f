/*
 * Turns URLs and times from the results into text that can stand in the page, with the http and
 * https test choosing between a link and plain text.
 */
#include "report_html.h"

#include "junit_sink.h"

#include <QDateTime>
#include <QTimeZone>

namespace tarnwick {

bool LinkableUrl(QStringView url) {
    return url.startsWith(u"http://", Qt::CaseInsensitive) ||
           url.startsWith(u"https://", Qt::CaseInsensitive);
}

QString HtmlLink(const QString& url, const QString& shown) {
    if (!LinkableUrl(url)) {
        return XmlText(shown);
    }
    return QStringLiteral("<a href=\"") + XmlText(url) +
           QStringLiteral("\" rel=\"noopener noreferrer nofollow\">") + XmlText(shown) +
           QStringLiteral("</a>");
}

QString ReportTime(qint64 ms) {
    if (ms == 0) {
        return {};
    }
    // Fixed to UTC so that the literal suffix holds true in other time zones.
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
}

}  // namespace tarnwick
