#pragma once

#include "issuer_certificates.h"
#include "probe_setup.h"

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

namespace tarnwick {

// The GET of one issuer's address (http only, as browsers fetch them), on a curl easy
// handle of the run's engine: its lookups and proxies, its user agent, at most `waitMs`. An
// answer longer than kMostBytes is given up as soon as it passes that, whatever it
// announces. Owned by one thread at a time.
class IssuerFetch {
public:
    static constexpr qsizetype kMostBytes = 64 * 1024;

    IssuerFetch(const QByteArray& address, int waitMs, const ProbeSetup& setup);
    ~IssuerFetch();
    IssuerFetch(const IssuerFetch&) = delete;
    IssuerFetch& operator=(const IssuerFetch&) = delete;

    // Null when no handle could be made.
    CURL* handle() const { return m_easy; }
    const QByteArray& address() const { return m_address; }
    // The certificates of the answer once the transfer ended with `code`: null unless it
    // ended well with status 200 and certificates in a form IssuerCertificates reads.
    std::shared_ptr<const IssuerCertificates> finish(CURLcode code) const;

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);

    CURL* m_easy = nullptr;
    QByteArray m_address;
    QByteArray m_body;
};

}  // namespace tarnwick
