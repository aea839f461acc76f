#pragma once

#include "atomic_save.h"

#include <sys/types.h>

#include <functional>

namespace tarnwick {

// How a forked child runs a save.
struct ChildLimits {
    bool dropPrivileges = false;  // run as nobody (65534) when started as root
    off_t fileSizeLimit = 0;      // RLIMIT_FSIZE in bytes; 0 leaves it alone
};

// The uid and gid a privilege-dropping child runs as.
inline constexpr uid_t kNobody = 65534;

// Runs `save` in a forked child and hands back its result. A child that dies or takes
// longer than 30 s yields a failure naming that.
SaveResult SaveInChild(const std::function<SaveResult()>& save, const ChildLimits& limits);

}  // namespace tarnwick
