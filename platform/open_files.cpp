// Windows: no such limit on sockets to ask or raise; macOS: the same calls, capped at OPEN_MAX.
#include "open_files.h"

#include <sys/resource.h>

namespace tarnwick {

std::uint64_t OpenFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) {
        files.rlim_cur = 1024;
    }
    return files.rlim_cur;
}

void RaiseOpenFileLimit() {
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

}  // namespace tarnwick
