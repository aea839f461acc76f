/*
 * Weighs each checked link by its number of places, so a URL found three times counts three.
 */
#include "result_tally.h"

#include "result_kind.h"

namespace tarnwick {

void ResultTally::add(const ResultRecord& record) {
    // A record without places still counts once.
    const qint64 places = std::max<qint64>(1, record.positions.size());
    if (!record.skipped) {
        (record.good ? m_good : m_bad) += places;
    }
    m_kinds[record.kind] += places;
}

bool IsSuspiciousKind(const QString& kind) {
    const std::optional<ResultKind> known = KindOfName(kind);
    return known && (KindBit(*known) & kSuspiciousKinds) != 0;
}

}  // namespace tarnwick
