#pragma once

#include "link_entry.h"
#include "settings_table.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

namespace tarnwick {

// One entry of a run's range, copied from the list when the run starts.
struct RunItem {
    EntryId id = 0;
    QString url;
    std::int32_t selected = 0;
};

// What a run is told at its start.
struct RunOptions {
    int SingleLink = 0;  // 1: probe every entry of the range; 0: only the selected ones
    // nWait: the whole probe of one URL ends within this
    int waitMs = Setting(u"nWait").defaultNumber;
    // probes at once; 1 gives the one-after-another run
    int parallel = Setting(u"Parallel").defaultNumber;
    int perHost = Setting(u"PerHost").defaultNumber;  // probes at once to one host
    int workers = 0;  // threads the probes are spread over; 0: as the machine allows
};

// The verdict on one entry.
struct LinkResult {
    EntryId id = 0;
    QString url;                // the URL as snapshotted, to drop results for edited entries
    std::int32_t status = Bad;  // Good or Bad
    int httpStatus = 0;         // final HTTP status, 0 when none came
    std::uint32_t hresult = 0;  // failure reason code, 0 on success
    QString reason;             // short human reason: "HTTP 404", "timed out after 5 s"
    std::int64_t elapsedMs = 0;
    QString finalUrl;   // the address last requested, after redirects
    int redirects = 0;  // redirects followed
};

}  // namespace tarnwick

Q_DECLARE_METATYPE(tarnwick::LinkResult)
