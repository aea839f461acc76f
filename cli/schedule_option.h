#pragma once

#include "systemd_units.h"

#include <QString>

#include <optional>

namespace tarnwick {

// --schedule's value: "daily", "weekly" or "off"; nothing for any other text.
std::optional<ScheduleKind> ParseSchedule(const QString& text);

// The surroundings of this tarnwick-check, for ApplySchedule.
ScheduleContext CurrentScheduleContext();

}  // namespace tarnwick
