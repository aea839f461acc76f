// The check run against a farm of slow loopback servers: 2000 URLs over 50 servers
// (127.0.0.1 ... 127.0.0.50) that each answer 200 after 50 ms (a smoke run: 20 over 4). The lower
// limit of a run is N x 50 ms / Parallel; the counters give the wall time against it and the run
// thread's CPU time per probe.
#include "bench_size.h"
#include "check_run.h"
#include "curl_prober.h"
#include "http_test_server.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::Reply;

// Sizes of a full run; bench::SizeOr swaps in the smaller counts below for a smoke run, while the
// delay stays the same in both.
constexpr int kUrls = 2000;
constexpr int kServers = 50;
constexpr int kDelayMs = 50;

// Tallies the results batch by batch and drops progress and finish messages. The counts are plain
// integers, read only after exec() has returned.
struct CountingSink final : CheckSink {
    std::int64_t count = 0;
    std::int64_t good = 0;
    void progress(const QString&) override {}
    void results(const QList<LinkResult>& batch) override {
        count += batch.size();
        for (const LinkResult& r : batch) {
            good += r.status == Good;
        }
    }
    void finished(const QString&, bool, bool) override {}
};

// Covers the calling thread alone, so both readings have to be taken on the thread that calls
// exec(). Time spent asleep or waiting adds nothing.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_CheckRunOnLoopbackFarm(benchmark::State& state) {
    const int parallel = static_cast<int>(state.range(0));
    const int perHost = static_cast<int>(state.range(1));
    const auto urls = static_cast<int>(bench::SizeOr(kUrls, 20));
    const auto serverCount = static_cast<int>(bench::SizeOr(kServers, 4));
    // The servers outlive the timing loop, so every iteration probes the same farm and their
    // start-up is not timed.
    std::vector<std::unique_ptr<HttpTestServer>> servers;
    Reply slow;
    slow.delayMs = kDelayMs;
    slow.body = Reply::Body::None;
    for (int i = 0; i < serverCount; ++i) {
        servers.push_back(std::make_unique<HttpTestServer>(HttpTestServer::Family::V4,
                                                           std::chrono::minutes(5),
                                                           "127.0.0." + std::to_string(i + 1)));
        if (!servers.back()->listening()) {
            state.SkipWithError("could not start a loopback server");
            return;
        }
        servers.back()->route("*", {slow});
    }
    QList<RunItem> range;
    for (int k = 0; k < urls; ++k) {
        // Deals the URLs out in turn: with 50 servers, URLs 0, 50, 100 and so on go to the first,
        // 40 to each server in a full run.
        const std::string url = servers[k % serverCount]->url("/page" + std::to_string(k));
        range.append(RunItem{static_cast<EntryId>(k + 1), QString::fromStdString(url), 1});
    }
    RunOptions options;
    options.parallel = parallel;
    options.perHost = perHost;
    options.waitMs = 5000;

    double wallSeconds = 0;
    double cpuSeconds = 0;
    std::int64_t good = 0;
    for (auto _ : state) {
        // Prober, sink and stop flag are new for each iteration, so no run starts with what an
        // earlier one left in them. The counters time exec() alone; the benchmark's own real time
        // includes this set-up too.
        CurlProber prober;
        CountingSink sink;
        std::atomic<StopMode> stop{StopMode::None};
        CheckRun run(range, options, prober, sink, stop);
        const double cpu0 = ThreadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        run.exec();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpuSeconds += ThreadCpuSeconds() - cpu0;
        good += sink.good;
    }
    const double runs = static_cast<double>(state.iterations());
    // In a full run 2000 x 50 / 16 gives 6250 ms, and 64 in parallel gives 1562.5 ms. Starting
    // with a double keeps the division from truncating.
    const double limitMs = 1000.0 * urls * kDelayMs / 1000.0 / parallel;
    state.counters["wall_ms"] = 1000 * wallSeconds / runs;
    state.counters["limit_ms"] = limitMs;
    state.counters["x_limit"] = 1000 * wallSeconds / runs / limitMs;
    state.counters["cpu_us_per_probe"] = 1e6 * cpuSeconds / runs / urls;
    // Stays at 1 while every probe ends Good; a lower share means the times include probes that
    // ended otherwise.
    state.counters["good_share"] = static_cast<double>(good) / runs / urls;
}

// PerHost 2000 never binds; PerHost 4 is the default (4 x 50 servers does not bind either).
BENCHMARK(BM_CheckRunOnLoopbackFarm)
    ->ArgNames({"parallel", "perHost"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply([](benchmark::internal::Benchmark* b) {
        if (bench::SmokeRun()) {
            // Here the limit is 20 x 50 / 64, about 15.6 ms, less than a single reply's delay, so
            // x_limit stays well above 1.
            b->Args({64, 4})->Iterations(1);
            return;
        }
        b->Args({16, 2000})->Args({64, 2000})->Args({64, 4})->Iterations(3);
    });

}  // namespace
}  // namespace tarnwick

BENCHMARK_MAIN();
