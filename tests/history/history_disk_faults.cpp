// Preloaded into tarnwick-check by the tests, for a history on a disk that will not take it.
// Every other file, and reading, go on as they would.
//   TARNWICK_TEST_READONLY_HISTORY set: a history file (any path with "history.sqlite" in
//     it) cannot be opened for writing, as on a disk mounted read-only.
//   TARNWICK_TEST_FULL_HISTORY_LOG=N: the history's write-ahead log takes its first N bytes,
//     and a write past them fails with ENOSPC, as on a full disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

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

namespace {

// Whether `fd` is open on a history's write-ahead log.
bool IsHistoryLog(int fd) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    if (n <= 0) {
        return false;
    }
    path[n] = '\0';
    const std::size_t length = static_cast<std::size_t>(n);
    constexpr char kLog[] = "history.sqlite-wal";
    return length >= sizeof kLog - 1 && std::strcmp(path + length - (sizeof kLog - 1), kLog) == 0;
}

}  // namespace

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    using Write = ssize_t (*)(int, const void*, size_t, off64_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "pwrite64"));
    if (const char* room = std::getenv("TARNWICK_TEST_FULL_HISTORY_LOG");
        room != nullptr && static_cast<unsigned long long>(offset) + size > std::stoull(room) &&
        IsHistoryLog(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, data, size, offset);
}
