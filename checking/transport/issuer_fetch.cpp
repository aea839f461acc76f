#include "issuer_fetch.h"

#include "probe_transfer.h"

namespace tarnwick {

namespace {

// A CA's address that moves may move once or twice, never to https.
constexpr long kMostRedirects = 3;

}  // namespace

IssuerFetch::IssuerFetch(const QByteArray& address, int waitMs, const ProbeSetup& setup)
    : m_address(address) {
    EnsureCurlInitialised();
    m_easy = curl_easy_init();
    if (!m_easy) {
        return;
    }
    const long wait = waitMs > 0 ? waitMs : 1;
    CommonOptions(m_easy, setup);
    curl_easy_setopt(m_easy, CURLOPT_URL, m_address.constData());
    curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, kMostRedirects);
    curl_easy_setopt(m_easy, CURLOPT_USERAGENT, setup.identity.userAgent.constData());
    curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, wait);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, wait);
    // An announced length beyond the cap ends the transfer before its body.
    curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMostBytes));
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &IssuerFetch::OnBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
}

IssuerFetch::~IssuerFetch() {
    if (m_easy) {
        curl_easy_cleanup(m_easy);
    }
}

size_t IssuerFetch::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* fetch = static_cast<IssuerFetch*>(self);
    const size_t length = size * count;
    // Past the cap the transfer ends here, with an error: nothing more is read.
    if (length > static_cast<size_t>(kMostBytes - fetch->m_body.size())) {
        return 0;
    }
    fetch->m_body.append(data, static_cast<qsizetype>(length));
    return length;
}

std::shared_ptr<const IssuerCertificates> IssuerFetch::finish(CURLcode code) const {
    long status = 0;
    if (m_easy) {
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    }
    if (code != CURLE_OK || status != 200) {
        return nullptr;
    }
    return IssuerCertificates::Parse(m_body);
}

}  // namespace tarnwick
