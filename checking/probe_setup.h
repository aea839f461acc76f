#pragma once

#include <QByteArray>
#include <QLocale>

#include <curl/curl.h>

#include <array>
#include <functional>
#include <mutex>

namespace tarnwick {

// Where certificates are trusted from. Read from the environment the way curl's own tool
// reads it: CURL_CA_BUNDLE names the trusted certificates file; without it SSL_CERT_FILE
// does, and SSL_CERT_DIR names a folder of hashed certificates. Peers are verified whatever
// is set.
struct TrustSettings {
    QByteArray caFile;  // empty: libcurl's default bundle
    QByteArray caDir;   // empty: see keepDefaultDir
    // With no variable set only the default bundle is used (on Debian it holds the
    // certificates of the default folder), so the parsed store can be kept for the whole
    // run; a variable keeps libcurl's default folder beside the file it names, as curl does.
    bool keepDefaultDir = false;
};

// `variable` answers a variable's value, empty when unset.
TrustSettings TrustFromEnvironment(const std::function<QByteArray(const char*)>& variable);
TrustSettings TrustFromEnvironment();

// "de-CH,de;q=0.9,en;q=0.8" for a Swiss German locale; "en" for C, POSIX and English.
QByteArray AcceptLanguageFor(const QLocale& locale);

// The request headers every probe sends, built once.
struct RequestIdentity {
    QByteArray userAgent;       // "Mozilla/5.0 (compatible; Tarnwick/1.21)"
    QByteArray acceptLanguage;  // from the user's locale
};
RequestIdentity DefaultIdentity();

// A curl share handle for what the probes of one run have in common: name lookups, TLS
// sessions (a second connection to a host resumes its session) and kept-open connections.
// Cookies are never shared: each probe keeps its own. Safe for use from several threads.
class CurlShare {
public:
    CurlShare();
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

// What every probe of a run is set up with.
struct ProbeSetup {
    TrustSettings trust;
    RequestIdentity identity;
    CURLSH* share = nullptr;
};

// Applies the trust settings to a transfer.
void ApplyTrust(CURL* easy, const TrustSettings& trust);

}  // namespace tarnwick
