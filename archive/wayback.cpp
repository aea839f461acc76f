#include "wayback.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr qsizetype kTimestampDigits = 14;

// `url` as it goes into an archive's address: well-formed, without its fragment (no archive
// keeps one apart).
QByteArray Encoded(const QString& url) {
    return QUrl(url).toEncoded(QUrl::RemoveFragment);
}

// The port `url` goes to, its scheme's own when it names none.
int PortOf(const QUrl& url) {
    return url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// A page as archives key it: the host without a leading "www.", a port other than the
// scheme's own, the path without a final slash, and the query.
QString PageKey(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) {
        return {};
    }
    QString host = url.host().toLower();
    if (host.startsWith(u"www.")) {
        host.remove(0, 4);
    }
    const int port = PortOf(url);
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    QString key = host;
    if (port != 80 && port != 443) {
        key += u':' + QString::number(port);
    }
    key += path;
    if (url.hasQuery()) {
        key += u'?' + url.query(QUrl::FullyEncoded);
    }
    return key;
}

}  // namespace

QString ArchiveTimestamp(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC)
        .toString(QStringLiteral("yyyyMMddHHmmss"));
}

std::optional<qint64> FromArchiveTimestamp(QStringView text) {
    if (text.size() < kTimestampDigits) {
        return std::nullopt;
    }
    const QStringView digits = text.first(kTimestampDigits);
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    // Read as UTC from the start: a local time may not exist (a clock put forward).
    const QDate date = QDate::fromString(digits.first(8).toString(), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(digits.sliced(8).toString(), QStringLiteral("HHmmss"));
    const QDateTime at(date, time, Qt::UTC);
    if (!date.isValid() || !time.isValid() || !at.isValid()) {
        return std::nullopt;
    }
    return at.toMSecsSinceEpoch();
}

bool SameArchivedPage(const QString& a, const QString& b) {
    const QString key = PageKey(a);
    return !key.isEmpty() && key == PageKey(b);
}

Wayback::Wayback(QString archive) : m_root(std::move(archive)) {
    while (m_root.endsWith(u'/')) {
        m_root.chop(1);
    }
}

QByteArray Wayback::nearestAddress(const QString& url, qint64 at) const {
    return m_root.toUtf8() + "/web/" + ArchiveTimestamp(at).toLatin1() + '/' + Encoded(url);
}

QByteArray Wayback::indexAddress(const QString& url, qint64 to) const {
    return m_root.toUtf8() +
           "/cdx/search/cdx?url=" + QUrl::toPercentEncoding(QString::fromUtf8(Encoded(url))) +
           "&to=" + ArchiveTimestamp(to).toLatin1() + "&filter=statuscode:200&output=json&limit=-1";
}

QString Wayback::replayAddress(const QString& url, qint64 at) const {
    return m_root + QStringLiteral("/web/") + ArchiveTimestamp(at) + u'/' +
           QString::fromUtf8(Encoded(url));
}

std::optional<Capture> Wayback::captureAt(const QString& address) const {
    const QUrl root(m_root);
    QString absolute = address.trimmed();
    // An address is one word of visible characters: it may go into the list as a link.
    if (std::any_of(absolute.cbegin(), absolute.cend(),
                    [](QChar c) { return c.unicode() <= u' ' || c.unicode() == 0x7f; })) {
        return std::nullopt;
    }
    if (absolute.startsWith(u'/') && !absolute.startsWith(QStringLiteral("//"))) {
        absolute =
            root.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) + absolute;
    }
    const QUrl at(absolute);
    const QString scheme = at.scheme().toLower();
    if (!at.isValid() || (scheme != u"http" && scheme != u"https") ||
        at.host().compare(root.host(), Qt::CaseInsensitive) != 0 || PortOf(at) != PortOf(root)) {
        return std::nullopt;
    }
    // The part after the host, as it was sent: the captured URL inside it stays as it is.
    const QString prefix = root.path() + QStringLiteral("/web/");
    const qsizetype pathStart = absolute.indexOf(u'/', absolute.indexOf(QStringLiteral("//")) + 2);
    if (pathStart < 0 || !QStringView(absolute).sliced(pathStart).startsWith(prefix)) {
        return std::nullopt;
    }
    const QStringView rest = QStringView(absolute).sliced(pathStart + prefix.size());
    const std::optional<qint64> when = FromArchiveTimestamp(rest);
    const qsizetype slash = rest.indexOf(u'/');
    if (!when || slash < 0) {
        return std::nullopt;
    }
    // After the time only a replay flag may come ("id_", "im_").
    const QStringView flag = rest.sliced(kTimestampDigits, slash - kTimestampDigits);
    if (!flag.isEmpty() && !(flag.size() == 3 && flag.endsWith(u'_'))) {
        return std::nullopt;
    }
    QString captured = rest.sliced(slash + 1).toString();
    if (!captured.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !captured.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        captured.prepend(QStringLiteral("http://"));
    }
    if (PageKey(captured).isEmpty()) {
        return std::nullopt;
    }
    return Capture{absolute, captured, *when};
}

std::optional<Capture> Wayback::captureFromIndex(const QByteArray& body, const QString& url,
                                                 qint64 to, QString* why) const {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        *why = QStringLiteral("the archive's index answered no JSON list");
        return std::nullopt;
    }
    const QJsonArray rows = document.array();
    if (rows.size() < 2) {
        *why = QStringLiteral("no capture from before it failed");
        return std::nullopt;
    }
    const QJsonArray header = rows.first().toArray();
    const auto column = [&header](QStringView name) {
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (header.at(i).toString() == name) {
                return i;
            }
        }
        return qsizetype{-1};
    };
    const qsizetype timestamp = column(u"timestamp");
    const qsizetype original = column(u"original");
    const qsizetype status = column(u"statuscode");
    if (timestamp < 0 || original < 0 || status < 0) {
        *why = QStringLiteral("the archive's index answered rows without their names");
        return std::nullopt;
    }
    const QJsonArray row = rows.last().toArray();
    const QString code = row.at(status).toString();
    const std::optional<qint64> when = FromArchiveTimestamp(row.at(timestamp).toString());
    const QString captured = row.at(original).toString();
    if (!when || code.size() != 3 || !code.startsWith(u'2')) {
        *why = QStringLiteral("the archive's index answered no working capture");
        return std::nullopt;
    }
    // The index answers by the second: a capture in the second asked for is at or before it.
    if (*when / 1000 > to / 1000) {
        *why = QStringLiteral("the archive's index answered a capture from after it failed");
        return std::nullopt;
    }
    if (!SameArchivedPage(captured, url)) {
        *why = QStringLiteral("the archive's index answered a capture of another address");
        return std::nullopt;
    }
    return Capture{replayAddress(captured, *when), captured, *when};
}

}  // namespace tarnwick
