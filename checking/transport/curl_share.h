#pragma once

#include <curl/curl.h>

#include <array>
#include <mutex>

namespace tarnwick {

// A curl share handle for what the probes of one run have in common: name lookups, TLS
// sessions (a second connection to a host resumes its session) and kept-open connections.
// Cookies are never shared: each probe keeps its own. Safe for use from several threads.
class CurlShare {
public:
    // `connections`: kept-open connections too, for handles driven by one thread only.
    explicit CurlShare(bool connections = true);
    ~CurlShare();
    CurlShare(const CurlShare&) = delete;
    CurlShare& operator=(const CurlShare&) = delete;

    // Null when none could be made; probes then go without.
    CURLSH* handle() const { return m_share; }

private:
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void Unlock(CURL*, curl_lock_data data, void* self);

    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
    CURLSH* m_share = nullptr;
};

}  // namespace tarnwick
