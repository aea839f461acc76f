#include "report_html.h"

#include <QDateTime>
#include <QTimeZone>

namespace tarnwick {

QString HtmlEscaped(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
            case u'&':
                out += QLatin1StringView("&amp;");
                continue;
            case u'<':
                out += QLatin1StringView("&lt;");
                continue;
            case u'>':
                out += QLatin1StringView("&gt;");
                continue;
            case u'"':
                out += QLatin1StringView("&quot;");
                continue;
            case u'\'':
                out += QLatin1StringView("&#39;");
                continue;
            case u'\t':
            case u'\n':
            case u'\r':
                out += c;
                continue;
            default:
                break;
        }
        const bool control = u < 0x20 || (u >= 0x7f && u < 0xa0);
        out += control || u == 0xfffe || u == 0xffff ? QChar(0xfffd) : c;
    }
    return out;
}

bool LinkableUrl(QStringView url) {
    return url.startsWith(u"http://", Qt::CaseInsensitive) ||
           url.startsWith(u"https://", Qt::CaseInsensitive);
}

QString HtmlLink(const QString& url, const QString& shown) {
    if (!LinkableUrl(url)) {
        return HtmlEscaped(shown);
    }
    return QStringLiteral("<a href=\"") + HtmlEscaped(url) +
           QStringLiteral("\" rel=\"noopener noreferrer nofollow\">") + HtmlEscaped(shown) +
           QStringLiteral("</a>");
}

QString ReportTime(qint64 ms) {
    if (ms == 0) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
}

}  // namespace tarnwick
