/*
 * Runs a single probe synchronously: each entry point fills a job, and Run takes a prober of its
 * own through start, begin, poll and end on the calling thread.
 */
#include "probe_once.h"

#include "curl_prober.h"

#include <chrono>

namespace tarnwick::testing {

namespace {

ProbeResult Run(ProbeJob job) {
    CurlProber prober;
    prober.runStarted(RunOptions{});
    // The loop below takes only the answer that carries this same number.
    job.token = 1;
    prober.begin(job);
    // Bounded: the probe itself ends within its wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(job.waitMs) +
                        std::chrono::seconds(10);
    // Stands when no answer comes in time: with a wait of 2000 ms, polling stops after about 12 s.
    ProbeResult result;
    result.reason = QStringLiteral("the probe did not end");
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < giveUp) {
        for (const ProbeDone& done : prober.poll(100)) {
            if (done.token == 1) {
                result = done.result;
                ended = true;
            }
        }
    }
    prober.runEnded();
    return result;
}

}  // namespace

ProbeResult ProbeOnce(const QString& url, int waitMs) {
    ProbeJob job;
    job.url = RequestUrl::Of(url);
    job.hostKey = job.url.key();
    job.waitMs = waitMs;
    return Run(job);
}

ProbeResult ReachOnce(const QString& host, int port, int waitMs) {
    ProbeJob job;
    job.kind = ProbeJob::Kind::Reach;
    job.host = host;
    job.port = port;
    job.hostKey = HostKey::Of(host, port);
    job.waitMs = waitMs;
    return Run(job);
}

}  // namespace tarnwick::testing
