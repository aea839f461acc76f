/*
 * Fills one translatable template with the four counts; passing them in a single arg call
 * substitutes every marker in one pass.
 */
#include "status_summary.h"

#include "number_text.h"

#include <QCoreApplication>

namespace tarnwick {

QString StatusSummaryText(const StatusCounts& counts) {
    return QCoreApplication::translate("StatusSummary",
                                       "  Total Links: %1   Unknown:%2   Bad:%3   Good:%4")
        .arg(NumberText(counts.total), NumberText(counts.unknown), NumberText(counts.bad),
             NumberText(counts.good));
}

}  // namespace tarnwick
