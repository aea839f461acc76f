#include "status_summary.h"

#include "number_text.h"

namespace tarnwick {

QString StatusSummaryText(const StatusCounts& counts) {
    return QStringLiteral("  Total Links: ") + NumberText(counts.total) +
           QStringLiteral("   Unknown:") + NumberText(counts.unknown) + QStringLiteral("   Bad:") +
           NumberText(counts.bad) + QStringLiteral("   Good:") + NumberText(counts.good);
}

}  // namespace tarnwick
