#pragma once

#include "check_types.h"
#include "host_key.h"
#include "probe_result.h"
#include "request_url.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tarnwick {

// One piece of work for a prober: an HTTP probe of a URL, or the TCP test of a site root.
struct ProbeJob {
    enum class Kind { Http, Reach };
    std::uint64_t token = 0;  // names the job in its completion
    Kind kind = Kind::Http;
    RequestUrl url;  // Http: the URL as the list has it, read once for every rule on it
    QString host;    // Reach: the host to connect to
    int port = 0;    // Reach
    // The host:port the job talks to; empty when not known.
    HostKey hostKey;
    int waitMs = Setting(u"nWait").defaultNumber;
    // Http: more links of the same host:port are still to come in this run, so its
    // connections are worth keeping open.
    bool moreOfHost = false;
};

struct ProbeDone {
    std::uint64_t token = 0;
    ProbeResult result;
};

// Carries out many probes at once for a check run. Every member but wake() is called on the
// run's thread only, between runStarted() and runEnded(); a prober serves one run at a time.
// The run alone decides what starts and when: a prober is given at most `parallel` jobs at
// once beyond those waiting for a name lookup, and at most `perHost` to one host:port.
class UrlProber {
public:
    virtual ~UrlProber() = default;

    virtual void runStarted(const RunOptions& options) { (void)options; }
    // Drops whatever is still under way.
    virtual void runEnded() {}
    virtual void begin(const ProbeJob& job) = 0;
    // Sets off the jobs begun since the last call. A prober may hold begun jobs back until
    // then, so that the many a run begins together cost one hand-over to the thread that
    // carries them out rather than one each; poll() sets off whatever is still held back.
    virtual void handOver() {}
    // The jobs finished since the last call; waits up to `timeoutMs` when there are none yet.
    virtual std::vector<ProbeDone> poll(int timeoutMs) = 0;
    // Any thread: makes a poll under way return soon.
    virtual void wake() = 0;
    // Jobs under way that still wait for a name lookup, as last seen; the run does not count
    // them against its limit of probes at once, so that lookups that hang hold no one back.
    virtual int waitingForNames() const { return 0; }
};

}  // namespace tarnwick
