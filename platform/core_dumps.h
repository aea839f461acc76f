// Windows: WerAddExcludedApplication (no crash dump kept); macOS: setrlimit(RLIMIT_CORE, 0).
#pragma once

namespace tarnwick {

// Keeps what the process holds in memory (the site passwords and cookies once sites.ini is
// read) out of core dumps and away from other processes of the same user; nothing changes
// when the system refuses.
void KeepMemoryPrivate();

}  // namespace tarnwick
