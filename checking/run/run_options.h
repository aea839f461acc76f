#pragma once

#include "check_types.h"
#include "settings_values.h"

namespace tarnwick {

// The options a check run starts with, as the window and tarnwick-check take them from the
// settings: the wait (nWait), the probes at once (Parallel) and those to one host (PerHost),
// the User-Agent (UserAgent), and the per-site options read from sites.ini. A value out of
// its key's range, as a hand-edited file may hold (0, empty, negative, days), gives way to
// the key's default, so both programs run alike on the same file; so does a User-Agent that
// could not go out as a header (a control character in it).
RunOptions RunOptionsFrom(const SettingsValues& settings, SiteOptions sites = {});

}  // namespace tarnwick
