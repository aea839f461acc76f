// Windows: WerAddExcludedApplication (no crash dump kept); macOS: setrlimit(RLIMIT_CORE, 0).
#include "core_dumps.h"

#include <sys/prctl.h>

namespace tarnwick {

void KeepMemoryPrivate() {
    ::prctl(PR_SET_DUMPABLE, 0);
}

}  // namespace tarnwick
