/*
 * Turns one LinkResult into a CheckRecord: TallyOf alone decides the status, and the other fields
 * are carried over as they are, except the kind, which is kept by its name so that the record does
 * not depend on enum values.
 */
#include "record_of.h"

#include "check_types.h"
#include "result_kind.h"

namespace tarnwick {

CheckRecord RecordOf(const LinkResult& result, qint64 checkedAt) {
    CheckRecord check;
    check.checkedAt = checkedAt;
    switch (TallyOf(result)) {
        case Tally::Good:
            check.status = Good;
            break;
        case Tally::Bad:
            check.status = Bad;
            break;
        case Tally::Skipped:
            check.status = Unknown;  // no check at all: not written
            break;
    }
    check.httpStatus = result.httpStatus;
    check.reason = result.reason;
    check.kind = KindName(result.kind);
    check.finalUrl = result.finalUrl;
    check.redirects = result.redirects;
    check.elapsedMs = result.elapsedMs;
    return check;
}

}  // namespace tarnwick
