// Archived copies looked up for many Bad links against a loopback archive, at the default
// pace (15 lookups a minute): half of them are answered by the nearest capture's Location,
// half need the archive's index too (their nearest capture is from after they failed). Figures:
// the wall time, the requests sent, the lookups started within any one minute (the pace allows
// 15), and the answers that found a capture.
#include "archive_lookups.h"
#include "arrivals.h"
#include "bench_size.h"
#include "http_test_server.h"
#include "request_identity.h"
#include "trust_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace tarnwick::bench {

namespace {

using Clock = std::chrono::steady_clock;
using testing::HttpTestServer;
using testing::MostWithin;
using testing::Reply;

Reply Redirect(const std::string& to) {
    Reply r;
    r.status = 302;
    r.headers = "Location: " + to + "\r\n";
    return r;
}

void BM_ArchiveLookupsAtThePace(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    // A smoke run only proves the benchmark runs: a pause of 10 ms.
    const auto pause = SmokeRun() ? std::chrono::milliseconds(10) : ArchiveLookups::kPause;
    HttpTestServer server(HttpTestServer::Family::V4, std::chrono::hours(3));
    std::mutex mutex;
    std::vector<Clock::time_point> starts;  // guarded by mutex
    const std::string row = R"(["x","20230301000000","https://gone.example/)";
    server.handle("*", [&](const std::string& head) {
        const std::string target = head.substr(4, head.find(' ', 4) - 4);
        if (target.rfind("/cdx/", 0) == 0) {
            const std::string asked = target.substr(0, target.find('&'));
            const std::string id = asked.substr(asked.rfind("%2F") + 3);
            Reply r;
            const std::string body =
                R"([["urlkey","timestamp","original","mimetype","statuscode"],)" + row + id +
                R"(","text/html","200"]])";
            r.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            return r;
        }
        {
            std::lock_guard lock(mutex);
            starts.push_back(Clock::now());
        }
        // "/web/TIMESTAMP/https://gone.example/N": the odd ones were captured after they failed.
        const std::string url = target.substr(20);
        const int n = std::atoi(url.substr(url.rfind('/') + 1).c_str());
        return Redirect((n % 2 ? "/web/20230701000000/" : "/web/20230304000000/") + url);
    });
    QList<ArchiveQuestion> questions;
    const qint64 target = QDateTime(QDate(2023, 3, 5), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 failed = QDateTime(QDate(2023, 6, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    for (int i = 0; i < links; ++i) {
        questions.append({QStringLiteral("https://gone.example/%1").arg(i), target, failed});
    }
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            starts.clear();
        }
        ArchiveLookups lookups(Wayback(QString::fromStdString(server.origin())), 5000,
                               ProbeSetup{TrustFromEnvironment(), DefaultIdentity()}, pause);
        int found = 0;
        int answered = 0;
        QObject::connect(&lookups, &ArchiveLookups::answered, [&](const ArchivedCopy& copy) {
            ++answered;
            found += copy.found() ? 1 : 0;
        });
        QEventLoop loop;
        QObject::connect(&lookups, &ArchiveLookups::finished, &loop, &QEventLoop::quit);
        const auto began = Clock::now();
        if (!lookups.start(questions)) {
            state.SkipWithError("no thread for the lookups");
            return;
        }
        loop.exec();
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        std::lock_guard lock(mutex);
        const auto window = std::chrono::duration_cast<Clock::duration>(pause * 15);
        // As the archive sees them: each arrival a few milliseconds after its lookup started,
        // so a minute is counted short by a little for the arrivals' own jitter.
        const int most = MostWithin(starts, window - std::chrono::milliseconds(50));
        state.counters["seconds"] = seconds;
        state.counters["requests"] = lookups.requests();
        state.counters["answered"] = answered;
        state.counters["found"] = found;
        state.counters["most_in_a_minute"] = most;
        state.counters["most_in_a_full_minute"] = MostWithin(starts, window);
        if (answered != links) {
            state.SkipWithError("a lookup went unanswered");
        } else if (most > 15) {
            state.SkipWithError("more lookups in a minute than the pace allows");
        }
    }
}

}  // namespace

BENCHMARK(BM_ArchiveLookupsAtThePace)
    ->ArgName("links")
    ->Apply([](benchmark::internal::Benchmark* b) {
        if (SmokeRun()) {
            b->Arg(20);
        } else {
            b->Arg(100)->Arg(1000);
        }
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace tarnwick::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
