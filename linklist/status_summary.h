#pragma once

#include "link_list.h"

#include <QString>

namespace tarnwick {

// The status bar's summary line, e.g. "  Total Links:  12   Unknown: 3   Bad: 1   Good: 8".
QString StatusSummaryText(const StatusCounts& counts);

}  // namespace tarnwick
