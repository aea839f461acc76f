#pragma once

#include <QByteArray>

#include <curl/curl.h>

using X509_STORE = struct x509_store_st;

#include <functional>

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

}  // namespace tarnwick
