#pragma once

#include <QByteArray>
#include <QLocale>

#include <curl/curl.h>

using X509_STORE = struct x509_store_st;

#include <array>
#include <functional>
#include <mutex>

namespace tarnwick {

// Where certificates are trusted from. Read from the environment the way curl's own tool
// reads it: CURL_CA_BUNDLE names the trusted certificates file; without it SSL_CERT_FILE
// does, and SSL_CERT_DIR names a folder of hashed certificates. What is not named stays
// libcurl's default. Peers are verified whatever is set.
struct TrustSettings {
    QByteArray caFile;  // empty: libcurl's default bundle
    QByteArray caDir;   // empty: libcurl's default folder
};

// The trusted certificates of a run, parsed once and handed to every TLS connection of the
// run (libcurl would otherwise parse the whole bundle again for each new connection while a
// certificates folder is set, as it is by default on Debian). The folder is looked up by
// hash as certificates are needed. Verification is the same as libcurl's own.
class TrustStore {
public:
    explicit TrustStore(const TrustSettings& trust);
    ~TrustStore();
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // False when libcurl does not use OpenSSL; connections then load the settings
    // themselves.
    bool usable() const { return m_store != nullptr; }
    // Sets a transfer up to verify peers against this store.
    void apply(CURL* easy) const;

private:
    static CURLcode Install(CURL* easy, void* sslContext, void* self);

    X509_STORE* m_store = nullptr;
    bool m_fileBroken = false;  // the named file could not be read: every connection fails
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

// What every probe of a run is set up with.
struct ProbeSetup {
    TrustSettings trust;
    RequestIdentity identity;
    CURLSH* share = nullptr;
    const TrustStore* store = nullptr;  // the run's parsed trust; null: each loads `trust`
};

// Sets a transfer up to verify peers as `setup` says.
void ApplyTrust(CURL* easy, const ProbeSetup& setup);

}  // namespace tarnwick
