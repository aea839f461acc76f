/*
 * Fills a run's wait and its two probe limits from the settings, each checked against the range of
 * its key.
 */
#include "run_options.h"

#include "settings_table.h"

namespace tarnwick {

RunOptions RunOptionsFrom(const SettingsValues& settings) {
    RunOptions options;
    options.waitMs = InRangeOrDefault(settings, Setting(u"nWait"));
    options.parallel = InRangeOrDefault(settings, Setting(u"Parallel"));
    options.perHost = InRangeOrDefault(settings, Setting(u"PerHost"));
    return options;
}

}  // namespace tarnwick
