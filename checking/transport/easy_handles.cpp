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
    // A reset keeps the cookies the last probe was sent; the next probe starts with none.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    m_kept.push_back(easy);
}

}  // namespace tarnwick
