#pragma once

#include "link_list.h"

#include <QString>

namespace tarnwick {

// The status bar's summary line, e.g. "  Total Links:  12   Unknown: 3   Bad: 1   Good: 8".
// `notBroken` of the Bad links are marked as not broken: they are counted apart from the Bad
// ones, "   Not broken: 2" at the end, when there are any.
QString StatusSummaryText(const StatusCounts& counts, std::int64_t notBroken = 0);

}  // namespace tarnwick
