/*
 * Answers getaddrinfo for names ending in .test from the name itself and hands other names on. The
 * start of the name picks a delay or a failure, and a successful answer is the loopback address.
 */
#include "test_resolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The count of this process's .test lookups; the interposer has no object to keep it in.
std::atomic<int> g_lookups{0};

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

GetAddrInfo Real() {
    static const auto real = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

bool UnderTest(const std::string& name) {
    static const std::string suffix = ".test";
    std::string n = name;
    // A trailing dot marks a full name, so "a.test." counts as well; ".test" alone doesn't, as
    // something must precede the suffix.
    if (!n.empty() && n.back() == '.') {
        n.pop_back();
    }
    return n.size() > suffix.size() &&
           strcasecmp(n.c_str() + n.size() - suffix.size(), suffix.c_str()) == 0;
}

}  // namespace

extern "C" int TarnwickTestResolverLookups(void) {
    return g_lookups.load();
}

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** res) {
    const GetAddrInfo real = Real();
    if (!node || !UnderTest(node)) {
        return real ? real(node, service, hints, res) : EAI_FAIL;
    }
    // Counted before the delay, so sleeping and failing lookups are included.
    ++g_lookups;
    const std::string name = node;
    int delayMs = 0;
    if (strncasecmp(node, "hang", 4) == 0) {
        delayMs = 20000;
    } else if (strncasecmp(node, "slow", 4) == 0) {
        // atoi stops at the first non-digit: "slow300.test" gives 300, "slow.test" 0.
        delayMs = std::atoi(node + 4);
    } else if (strncasecmp(node, "nx", 2) == 0) {
        return EAI_NONAME;
    }
    if (delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delayMs, 20000)));
    }
    addrinfo numeric{};
    if (hints) {
        numeric = *hints;
    }
    numeric.ai_flags |= AI_NUMERICHOST;
    numeric.ai_family = AF_INET;
    return real ? real("127.0.0.1", service, &numeric, res) : EAI_FAIL;
}
