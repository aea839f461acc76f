#pragma once

#include <QString>
#include <QStringView>

namespace tarnwick {

// Whether `url` may become a live link on a page: an http or https address (any case), with
// nothing before its scheme. Anything else (javascript:, data:, file:, a blank or a control
// character in front) is shown as text only.
bool LinkableUrl(QStringView url);

// `url` as a link that opens it, `shown` as its text; escaped text alone when the URL is not
// LinkableUrl.
QString HtmlLink(const QString& url, const QString& shown);

// "2027-01-03 14:25 UTC" for `ms` since the epoch; empty for 0.
QString ReportTime(qint64 ms);

}  // namespace tarnwick
