#pragma once

#include "history_store.h"

#include <QList>
#include <QString>

namespace tarnwick {

// The Good, Bad and suspicious links of each of `runs` (oldest first) as an inline SVG
// chart, one line each, a point per run with its date and counts as its tooltip; empty when
// there is no run.
QString RunChartSvg(const QList<RunTally>& runs);

}  // namespace tarnwick
