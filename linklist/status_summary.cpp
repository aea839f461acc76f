/*
 * Fills translatable templates with link counts, moving bad links marked as not broken into a part
 * of their own.
 */
#include "status_summary.h"

#include "number_text.h"

#include <QCoreApplication>

namespace tarnwick {

QString StatusSummaryText(const StatusCounts& counts, std::int64_t notBroken) {
    // NumberText supplies the blank after "Bad:"; 3 bad with 2 not broken gives "Bad: 1".
    QString text = QCoreApplication::translate("StatusSummary",
                                               "  Total Links: %1   Unknown:%2   Bad:%3   Good:%4")
                       .arg(NumberText(counts.total), NumberText(counts.unknown),
                            NumberText(counts.bad - notBroken), NumberText(counts.good));
    if (notBroken > 0) {
        text += QCoreApplication::translate("StatusSummary", "   Not broken:%1")
                    .arg(NumberText(notBroken));
    }
    return text;
}

}  // namespace tarnwick
