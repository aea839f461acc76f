#pragma once

#include "url_probe.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <chrono>
#include <optional>

namespace tarnwick {

// Error codes of the Windows HTTP component, reported for the matching curl failures.
constexpr std::int32_t ERROR_WINHTTP_INTERNAL_ERROR = 12004;
constexpr std::int32_t ERROR_WINHTTP_INVALID_URL = 12005;
constexpr std::int32_t ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006;
constexpr std::int32_t ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007;
constexpr std::int32_t ERROR_WINHTTP_CANNOT_CONNECT = 12029;
constexpr std::int32_t ERROR_WINHTTP_CONNECTION_ERROR = 12030;
constexpr std::int32_t ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr std::int32_t ERROR_WINHTTP_REDIRECT_FAILED = 12156;
constexpr std::int32_t ERROR_WINHTTP_SECURE_FAILURE = 12175;

// Initialises libcurl once per process, before the first handle.
void EnsureCurlInitialised();

// One GET of one URL on a curl easy handle, set up the way every probe sends it. Used by
// the blocking probe and by the concurrent prober alike; owned by one thread at a time.
class ProbeTransfer {
public:
    ProbeTransfer(const QString& url, int waitMs);
    ~ProbeTransfer();
    ProbeTransfer(const ProbeTransfer&) = delete;
    ProbeTransfer& operator=(const ProbeTransfer&) = delete;

    // Null when no handle could be made.
    CURL* handle() const { return m_easy; }
    // After the transfer ended with `code`: true when its answer is a redirect and the handle
    // has been set up for the next request (perform it, or add it to the multi handle, again).
    bool followRedirect(CURLcode code);
    // The verdict once the transfer has ended with `code`.
    ProbeResult finish(CURLcode code);

    // The verdict when no handle could be made.
    static ProbeResult noClient();

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    size_t header(const char* data, size_t length);
    void setTarget(const QByteArray& url, long waitMs);

    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    QByteArray m_url;
    int m_waitMs = 0;
    int m_redirects = 0;
    std::optional<ProbeResult> m_redirectFailure;
    std::chrono::steady_clock::time_point m_started;
    // The response whose headers are arriving.
    int m_status = 0;
    bool m_hasLocation = false;
    QByteArray m_location;
    int m_retryAfter = -1;
    // Set when the final response's headers were all in and the transfer was cut there.
    bool m_finalSeen = false;
    char m_error[CURL_ERROR_SIZE] = {};
};

}  // namespace tarnwick
