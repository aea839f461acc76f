#include "easy_handles.h"

namespace tarnwick {

EasyHandles::~EasyHandles() {
    for (CURL* easy : m_kept) {
        curl_easy_cleanup(easy);
    }
}

CURL* EasyHandles::take() {
    if (m_kept.empty()) {
        return curl_easy_init();
    }
    CURL* easy = m_kept.back();
    m_kept.pop_back();
    return easy;
}

void EasyHandles::giveBack(CURL* easy) {
    // A reset keeps the cookies the last probe was sent: they are dropped, and the cookie
    // engine with them, before it. Its list of cookie files goes too (libcurl 7.88's reset
    // would lose track of it and never free it); the next probe starts an engine of its own.
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(easy);
    m_kept.push_back(easy);
}

}  // namespace tarnwick
