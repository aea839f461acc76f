#pragma once

#include "link_entry.h"
#include "probe_result.h"
#include "retry_policy.h"
#include "settings_table.h"
#include "site_options.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <memory>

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
    int workers = 0;       // threads the probes are spread over; 0: as the machine allows
    RetryPolicy retry;     // the longest Retry-After waited for, and the back-off without one
    QByteArray userAgent;  // sent in place of the built-in User-Agent; empty: the built-in
    // sites.ini: headers, cookies, logins, rates and caps by host; null: none
    std::shared_ptr<const SiteOptions> sites;
};

// Whether a run probes an entry: every entry with SingleLink, else the selected ones.
bool IsProbed(std::int32_t selected, int singleLink);

// The verdict on one entry: the outcome of its URL's probe, for the entry it was taken from.
struct LinkResult : ProbeResult {
    EntryId id = 0;
    QString url;  // the URL as snapshotted, to drop results for edited entries
    // Good or Bad; Unknown for a link that was not requested (its site is skipped)
    std::int32_t status = Bad;
};

// How a result counts in a run's tallies, its summary, its progress and its exit status: Good,
// Bad, or skipped (not requested, so neither).
enum class Tally : std::uint8_t { Good, Bad, Skipped };
Tally TallyOf(const LinkResult& result);

}  // namespace tarnwick

Q_DECLARE_METATYPE(tarnwick::LinkResult)
