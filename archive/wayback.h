#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarnwick {

// One capture of a page in a web archive: where the archive replays it, and when it was taken.
struct Capture {
    QString address;        // ARCHIVE/web/TIMESTAMP/URL
    QString url;            // the URL the archive says it captured
    qint64 capturedAt = 0;  // ms since the epoch, UTC
};

// The addresses and answers of a Wayback-compatible archive (the Internet Archive's Wayback
// Machine, or one run on one's own machine), whose root is `archive` ("https://web.archive.org",
// no final slash needed).
class Wayback {
public:
    explicit Wayback(QString archive);

    const QString& root() const { return m_root; }
    // ARCHIVE/web/TIMESTAMP/URL: the archive's capture of `url` nearest to `at`.
    QByteArray nearestAddress(const QString& url, qint64 at) const;
    // The archive's index, for the newest capture of `url` that was a 200 answer, taken at
    // or before `to`.
    QByteArray indexAddress(const QString& url, qint64 to) const;
    // The capture a replay address (a Location, a Content-Location) names, when it is one of
    // this archive's: ARCHIVE/web/TIMESTAMP[flags_]/URL.
    std::optional<Capture> captureAt(const QString& address) const;
    // The capture the index answers (JSON rows under a header row), when it holds one of
    // `url` taken at or before `to` whose status was 2xx; the last such row counts. Why not
    // otherwise, in `why`.
    std::optional<Capture> captureFromIndex(const QByteArray& body, const QString& url, qint64 to,
                                            QString* why) const;
    // The replay address of `url` as captured at `at`.
    QString replayAddress(const QString& url, qint64 at) const;

private:
    QString m_root;  // with no final slash
};

// 14 digits, YYYYMMDDhhmmss, UTC, as archives name the time of a capture.
QString ArchiveTimestamp(qint64 msSinceEpoch);
// The time `text` names (its first 14 digits); nullopt when it does not.
std::optional<qint64> FromArchiveTimestamp(QStringView text);

// Whether two addresses name the same page as archives count it: the scheme, a leading
// "www.", the case of the host, a default port and a final slash make no difference.
bool SameArchivedPage(const QString& a, const QString& b);

}  // namespace tarnwick
