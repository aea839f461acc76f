/*
 * Matches the schedule word exactly, case and spaces included, and builds the schedule's context
 * from the running program's own folder.
 */
#include "schedule_option.h"

#include "home_folder.h"

#include <QCoreApplication>

namespace tarnwick {

std::optional<ScheduleKind> ParseSchedule(const QString& text) {
    if (text == u"daily") {
        return ScheduleKind::Daily;
    }
    if (text == u"weekly") {
        return ScheduleKind::Weekly;
    }
    if (text == u"off") {
        return ScheduleKind::Off;
    }
    // Differs from Off, which is a valid choice.
    return std::nullopt;
}

ScheduleContext CurrentScheduleContext() {
    return UserScheduleContext(IsInstalledCopy(QCoreApplication::applicationDirPath()));
}

}  // namespace tarnwick
