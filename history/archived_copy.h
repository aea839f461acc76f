#pragma once

#include <QString>

namespace tarnwick {

// What a web archive answered for a dead link: its capture from when the link still worked
// (the archive's replay address and the time of the capture), or none and why. Kept in the
// history per URL, and asked again once it is kAskAgainDays old.
struct ArchivedCopy {
    static constexpr qint64 kAskAgainDays = 30;

    QString url;
    qint64 askedAt = 0;  // ms since the epoch, UTC
    QString address;     // empty: none
    qint64 capturedAt = 0;
    QString none;  // why there is none ("not in the archive"); empty when there is one

    bool found() const { return !address.isEmpty(); }
    // Whether the answer is old enough at `now` to be asked again.
    bool stale(qint64 now) const { return now - askedAt >= kAskAgainDays * 24 * 3600 * 1000; }
    bool operator==(const ArchivedCopy&) const = default;
};

}  // namespace tarnwick
