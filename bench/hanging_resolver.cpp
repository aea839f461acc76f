// A getaddrinfo interposer for the network benchmarks, preloaded into the client under test
// (LD_PRELOAD): a lookup of a name under the reserved .test domain whose first label starts
// with "hang" ("hang17.test") sleeps TARNWICK_BENCH_HANG_MS milliseconds (30,000 unless set)
// and then fails as a lookup that timed out fails (EAI_AGAIN); any other .test name does not
// exist (EAI_NONAME). Every other name, numeric addresses included, goes to the real
// getaddrinfo, so nothing about a benchmark's loopback servers changes and no .test lookup
// ever leaves the machine.
#include <dlfcn.h>
#include <netdb.h>
#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace {

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

GetAddrInfo RealGetAddrInfo() {
    static const auto real = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

bool UnderTestDomain(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    constexpr std::string_view suffix = ".test";
    return name.size() > suffix.size() && strncasecmp(name.data() + name.size() - suffix.size(),
                                                      suffix.data(), suffix.size()) == 0;
}

int HangMs() {
    const char* text = std::getenv("TARNWICK_BENCH_HANG_MS");
    const long value = text ? std::strtol(text, nullptr, 10) : 30000;
    return value > 0 && value <= 600000 ? static_cast<int>(value) : 30000;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** res) {
    if (node && UnderTestDomain(node)) {
        if (strncasecmp(node, "hang", 4) != 0) {
            return EAI_NONAME;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(HangMs()));
        return EAI_AGAIN;
    }
    const GetAddrInfo real = RealGetAddrInfo();
    return real ? real(node, service, hints, res) : EAI_FAIL;
}
