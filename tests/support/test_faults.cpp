/*
 * Defines functions with the names of system and libcurl calls, so that the dynamic linker binds
 * callers to these first. Each looks up the real function once, fails the call if a fault is
 * armed, and otherwise passes it on. Tests arm faults through the TarnwickTest functions, which
 * set process-wide atomics that any thread may read; a child process can be armed through its
 * environment instead. Refused calls are counted in one shared total.
 */
#include "test_faults.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The interposed calls have no object to keep their state in, so it lives here, one value
// per fault, for the whole process.
std::atomic<int> g_threadsAllowed{-1};
// Calls left up to and including the one that fails; 0 is unarmed.
std::atomic<int> g_multiAddCountdown{0};
std::atomic<bool> g_failMultiInit{false};
std::atomic<int> g_refused{0};
std::atomic<bool> g_failPipes{false};
// poll() calls made by each thread; initial-exec, so that counting needs no allocation.
__attribute__((tls_model("initial-exec"))) thread_local long t_pollCalls = 0;

template <typename Function>
Function Real(const char* name) {
    // RTLD_NEXT searches the libraries after this one; an ordinary lookup could find the
    // replacement itself and recurse without end. Null when there is no other definition.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether the child's TARNWICK_TEST_FAULTS names `fault`.
bool ArmedByEnvironment(const char* fault) {
    const char* list = std::getenv("TARNWICK_TEST_FAULTS");
    if (!list) {
        return false;
    }
    const size_t length = std::strlen(fault);
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // The lengths are compared too, so that an item matches only as a whole: in
        // "signalfd,threads" the items have 8 and 7 characters, and "thread" matches neither.
        if (n == length && std::strncmp(p, fault, n) == 0) {
            return true;
        }
        if (!end) {
            break;
        }
        p = end + 1;
    }
    return false;
}

// Takes one of the thread creations still allowed; false when none is left.
bool TakeThread() {
    int allowed = g_threadsAllowed.load();
    while (allowed > 0) {
        // On failure the exchange reloads `allowed`, so two threads cannot both take the last one.
        // A negative value skips the loop and is never counted down.
        if (g_threadsAllowed.compare_exchange_weak(allowed, allowed - 1)) {
            return true;
        }
    }
    return allowed < 0;
}

// Counts a call of curl_multi_add_handle down; true for the one that is to fail.
bool MultiAddFails() {
    int left = g_multiAddCountdown.load();
    while (left > 0) {
        if (g_multiAddCountdown.compare_exchange_weak(left, left - 1)) {
            // `left` is the value before the decrement: armed with 3, the calls see 3, 2 and 1,
            // and the third fails. The count then rests at 0, so later calls pass.
            return left == 1;
        }
    }
    return false;
}

// Hands `error` back so that a caller can count and report in one step; the libcurl replacements
// pass 0, as they report failure through their own return value.
int Refuse(int error) {
    ++g_refused;
    return error;
}

}  // namespace

extern "C" void TarnwickTestAllowThreads(int allowed) {
    g_threadsAllowed = allowed < 0 ? -1 : allowed;
}

extern "C" void TarnwickTestFailMultiAdd(int nth) {
    g_multiAddCountdown = nth < 0 ? 0 : nth;
}

extern "C" void TarnwickTestFailMultiInit(int fail) {
    g_failMultiInit = fail != 0;
}

extern "C" int TarnwickTestRefusedCalls(void) {
    return g_refused.load();
}

extern "C" void TarnwickTestFailPipes(int fail) {
    g_failPipes = fail != 0;
}

extern "C" long TarnwickTestPollCalls(void) {
    return t_pollCalls;
}

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeoutMs) {
    using Poll = int (*)(struct pollfd*, nfds_t, int);
    static const auto real = Real<Poll>("poll");
    // Counted before the call, so a poll that times out or fails counts as well.
    ++t_pollCalls;
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fds, count, timeoutMs);
}

extern "C" int pipe(int ends[2]) noexcept {
    using Pipe = int (*)(int*);
    static const auto real = Real<Pipe>("pipe");
    if (g_failPipes.load()) {
        errno = Refuse(EMFILE);
        return -1;
    }
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(ends);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = Real<Create>("pthread_create");
    // TakeThread runs first, so a creation the environment refuses also uses up one of those
    // allowed.
    if (!TakeThread() || ArmedByEnvironment("threads")) {
        // pthread_create returns its error number and leaves errno alone, unlike pipe and
        // signalfd.
        return Refuse(EAGAIN);
    }
    return real ? real(thread, attr, start, arg) : EAGAIN;
}

extern "C" int signalfd(int fd, const sigset_t* mask, int flags) noexcept {
    using SignalFd = int (*)(int, const sigset_t*, int);
    static const auto real = Real<SignalFd>("signalfd");
    if (ArmedByEnvironment("signalfd")) {
        errno = Refuse(EMFILE);
        return -1;
    }
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, mask, flags);
}

extern "C" CURLM* curl_multi_init(void) {
    using Init = CURLM* (*)();
    static const auto real = Real<Init>("curl_multi_init");
    if (g_failMultiInit.load()) {
        Refuse(0);
        return nullptr;
    }
    return real ? real() : nullptr;
}

extern "C" CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    using Add = CURLMcode (*)(CURLM*, CURL*);
    static const auto real = Real<Add>("curl_multi_add_handle");
    if (MultiAddFails()) {
        Refuse(0);
        return CURLM_OUT_OF_MEMORY;
    }
    return real ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}
