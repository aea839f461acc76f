/*
 * Builds the kept record of one check from a run's result, the time and the run id.
 */
#include "check_types.h"
#include "history_store.h"
#include "result_kind.h"

namespace tarnwick {

CheckRecord RecordOf(const LinkResult& result, qint64 checkedAt, qint64 runId) {
    CheckRecord check;
    check.checkedAt = checkedAt;
    // Any status other than Good is kept as Bad.
    check.status = result.status == Good ? Good : Bad;
    check.httpStatus = result.httpStatus;
    check.reason = result.reason;
    check.kind = KindName(result.kind);
    check.finalUrl = result.finalUrl;
    check.redirects = result.redirects;
    check.elapsedMs = result.elapsedMs;
    check.runId = runId;
    return check;
}

}  // namespace tarnwick
