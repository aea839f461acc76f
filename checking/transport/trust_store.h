#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

using X509_STORE = struct x509_store_st;
using X509_STORE_CTX = struct x509_store_ctx_st;

#include <functional>
#include <memory>

namespace tarnwick {

class IssuerCertificates;

// Where certificates are trusted from. Read from the environment the way curl's own tool
// reads it: CURL_CA_BUNDLE names the trusted certificates file; without it SSL_CERT_FILE
// does, and SSL_CERT_DIR names a folder of hashed certificates. What is not named stays
// libcurl's default. Peers are verified whatever is set.
struct TrustSettings {
    QByteArray caFile;  // empty: libcurl's default bundle
    QByteArray caDir;   // empty: libcurl's default folder
};

class TrustStore;

// What the verification of one transfer's peer saw beyond OpenSSL's verify result. The
// connection holds it too and may outlive the transfer.
struct PeerFindings {
    QString expiredOn;  // the end of a certificate that failed on it ("2026-12-24")
    // The server's own certificate failed only for want of its issuer: neither sent by the
    // server nor trusted (nor fetched). `leafDer` is that certificate.
    bool leafIssuerMissing = false;
    QByteArray leafDer;
};

// One transfer's tie to the run's trust, kept by the transfer while it runs.
struct TrustTie {
    const TrustStore* store = nullptr;
    std::shared_ptr<PeerFindings> findings = std::make_shared<PeerFindings>();
    // Fetched issuers the chain may be built through, as untrusted intermediates; null: none.
    std::shared_ptr<const IssuerCertificates> issuers;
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
    // Sets a transfer up to verify peers against this store; `tie` (whose store is this one)
    // stays where it is while the transfer runs and collects what verification saw.
    void apply(CURL* easy, TrustTie* tie) const;
    // The trusted certificates file in use, empty when none.
    const QByteArray& file() const { return m_file; }

private:
    static CURLcode Install(CURL* easy, void* sslContext, void* tie);
    static int Verified(int ok, X509_STORE_CTX* context);
    static int VerifyWithIssuers(X509_STORE_CTX* context, void* unused);

    X509_STORE* m_store = nullptr;
    QByteArray m_file;
    bool m_fileBroken = false;  // the named file could not be read: every connection fails
};

// `variable` answers a variable's value, empty when unset.
TrustSettings TrustFromEnvironment(const std::function<QByteArray(const char*)>& variable);
TrustSettings TrustFromEnvironment();

}  // namespace tarnwick
