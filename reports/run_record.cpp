/*
 * Flattens a run's result and its URL's history into one plain record.
 */
#include "run_record.h"

#include "check_types.h"
#include "result_kind.h"

namespace tarnwick {

ResultRecord ResultRecordOf(const LinkResult& r, const UrlHistory& history) {
    ResultRecord record;
    record.url = r.url;
    // A tally that is neither Good nor Skipped leaves both flags false, which the outputs read as
    // Bad.
    record.good = TallyOf(r) == Tally::Good;
    record.skipped = TallyOf(r) == Tally::Skipped;
    record.http = r.httpStatus;
    record.reason = r.reason;
    record.kind = KindName(r.kind);
    record.ms = static_cast<qint64>(r.elapsedMs);
    record.finalUrl = r.finalUrl;
    record.redirects = r.redirects;
    // The time comes from the history, not from the result.
    record.checkedAt = history.last.checkedAt;
    record.lastGood = history.lastGood;
    record.failingSince = history.failingSince;
    record.failuresInARow = history.failuresInARow;
    return record;
}

}  // namespace tarnwick
