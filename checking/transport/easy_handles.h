#pragma once

#include <curl/curl.h>

#include <vector>

namespace tarnwick {

// The curl easy handles of one prober's run, each kept for the next probe once one is done
// with it: a handle is made once and set up again for each probe, rather than made and torn
// down for every one. Nothing of a probe goes with its handle to the next: every option is
// reset and every cookie dropped with the cookie engine. Used by one thread at a time;
// outlived by the share the handles were set up with.
class EasyHandles {
public:
    EasyHandles() = default;
    ~EasyHandles();
    EasyHandles(const EasyHandles&) = delete;
    EasyHandles& operator=(const EasyHandles&) = delete;

    // A kept handle, or a new one; null when none can be made.
    CURL* take();
    // Keeps `easy`, which no multi handle holds, for the next take().
    void giveBack(CURL* easy);

private:
    std::vector<CURL*> m_kept;
};

}  // namespace tarnwick
