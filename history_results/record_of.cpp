#include "record_of.h"

#include "check_types.h"
#include "result_kind.h"

namespace tarnwick {

CheckRecord RecordOf(const LinkResult& result, qint64 checkedAt) {
    CheckRecord check;
    check.checkedAt = checkedAt;
    check.status = result.status == Good ? Good : Bad;
    check.httpStatus = result.httpStatus;
    check.reason = result.reason;
    check.kind = KindName(result.kind);
    check.finalUrl = result.finalUrl;
    check.redirects = result.redirects;
    check.elapsedMs = result.elapsedMs;
    return check;
}

}  // namespace tarnwick
