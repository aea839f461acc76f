/*
 * Builds a run's options from the settings, number by number, and takes the agent only if it can
 * be sent.
 */
#include "run_options.h"

#include "settings_table.h"

namespace tarnwick {

RunOptions RunOptionsFrom(const SettingsValues& settings, SiteOptions sites) {
    RunOptions options;
    options.waitMs = InRangeOrDefault(settings, Setting(u"nWait"));
    options.parallel = InRangeOrDefault(settings, Setting(u"Parallel"));
    options.perHost = InRangeOrDefault(settings, Setting(u"PerHost"));
    if (const QByteArray agent = settings.UserAgent.trimmed().toUtf8(); UsableHeaderValue(agent)) {
        options.userAgent = agent;
    }
    if (!sites.isEmpty()) {
        // Stays null when there are no per-site options, so readers test the pointer first.
        options.sites = std::make_shared<const SiteOptions>(std::move(sites));
    }
    return options;
}

}  // namespace tarnwick
