// Windows: no such limit on sockets to ask or raise; macOS: the same calls, capped at OPEN_MAX.
#pragma once

#include <cstdint>

namespace tarnwick {

// The number of files this process may hold open at once: its soft limit, or 1024 when it
// cannot be learned or has none.
std::uint64_t OpenFileLimit();
// Lets the process use all the open files the system grants it, not only the shell's usual
// soft limit; nothing changes when that cannot be done.
void RaiseOpenFileLimit();

}  // namespace tarnwick
