/*
 * Sets up one curl share handle and lends curl a mutex for each kind of shared data, so that easy
 * handles on different threads can use it together.
 */
#include "curl_share.h"

namespace tarnwick {

CurlShare::CurlShare(bool connections) {
    m_share = curl_share_init();
    if (!m_share) {
        return;
    }
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CurlShare::Lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CurlShare::Unlock);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    if (connections) {
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
}

CurlShare::~CurlShare() {
    if (m_share) {
        curl_share_cleanup(m_share);
    }
}

void CurlShare::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    // The kind of data is the index into m_locks, so a thread busy with name lookups does not hold
    // up one storing a TLS session.
    static_cast<CurlShare*>(self)->m_locks[static_cast<size_t>(data)].lock();
}

void CurlShare::Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlShare*>(self)->m_locks[static_cast<size_t>(data)].unlock();
}

}  // namespace tarnwick
