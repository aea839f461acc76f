// Preloaded into tarnwick-check by the tests: while TARNWICK_TEST_READONLY_HISTORY is set, a
// history file (any path with "history.sqlite" in it) cannot be opened for writing, as on a
// disk mounted read-only. Reading, and every other file, go on as they would.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool Refused(const char* path, int flags) {
    return std::getenv("TARNWICK_TEST_READONLY_HISTORY") != nullptr && path != nullptr &&
           std::strstr(path, "history.sqlite") != nullptr &&
           (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

using Open = int (*)(const char*, int, ...);

// The real call named `name`, unless a history file is to be opened for writing; `args`
// holds the mode when the call creates.
int Forward(const char* name, const char* path, int flags, va_list args) {
    const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(args, mode_t) : 0;
    if (Refused(path, flags)) {
        errno = EROFS;
        return -1;
    }
    const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = Forward("open", path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = Forward("open64", path, flags, args);
    va_end(args);
    return fd;
}
