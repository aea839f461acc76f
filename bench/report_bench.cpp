// The report page of a big run: 100,000 checked links, one in ten Bad over five kinds, each
// with a position and a history, and 200 runs to draw. Counters: the page's bytes per link.
#include "bench_size.h"
#include "report_page.h"

#include <benchmark/benchmark.h>

namespace tarnwick::bench {

namespace {

// Every value follows from the index and fixed constants, so each call with the same count builds
// the same input and page sizes stay comparable between runs.
ReportPageInput BigRun(int links) {
    static const char* const kBadKinds[] = {"not-found", "timeout", "no-such-host", "server-error",
                                            "refused"};
    ReportPageInput input;
    input.listName = QStringLiteral("links.txt");
    input.madeAt = 1'790'000'000'000;
    for (int i = 0; i < links; ++i) {
        ResultRecord r;
        // Hosts repeat after 500 links, but the path holds the index, so no two URLs are equal:
        // links 0 and 500 share host0 and differ in the path.
        r.url = QStringLiteral("https://host%1.example/articles/%2/a-page-title-of-some-length")
                    .arg(i % 500)
                    .arg(i);
        r.good = i % 10 != 0;
        // Bad links have indexes 0, 10, 20 and so on, so the index is divided by 10 before the
        // modulo; i % 5 alone would give 0 for each of them. Link 30 gives 3, server-error; link
        // 50 starts again at not-found.
        r.kind = r.good ? QStringLiteral("ok") : QString::fromLatin1(kBadKinds[i / 10 % 5]);
        r.reason = r.good ? QStringLiteral("HTTP 200") : QStringLiteral("HTTP 404");
        r.failuresInARow = r.good ? 0 : 1 + i % 7;
        // Bad links start failing 0, 10 or 20 days before the page's time: link 40 gives 40 % 30 =
        // 10 days.
        r.failingSince = r.good ? 0 : input.madeAt - (i % 30) * 86'400'000LL;
        r.positions = {{QStringLiteral("links.txt"), i + 1, 0, {}}};
        input.add(std::move(r));
    }
    for (int run = 0; run < 200; ++run) {
        // Runs go oldest first, a day apart, from 200 days before madeAt to one day before. The LL
        // matters: 200 days in milliseconds overflow a 32-bit int.
        input.runs.append({run + 1, input.madeAt - (200 - run) * 86'400'000LL,
                           QStringLiteral("cli"), links - links / 10, links / 10, 0});
    }
    return input;
}

void BM_ReportPage(benchmark::State& state) {
    // Built outside the loop, so only the page's making is timed.
    const ReportPageInput input = BigRun(static_cast<int>(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray page = ReportPageHtml(input);
        bytes = page.size();
        benchmark::DoNotOptimize(page.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["page bytes/link"] = static_cast<double>(bytes) / state.range(0);
}

}  // namespace

BENCHMARK(BM_ReportPage)->Apply([](benchmark::internal::Benchmark* b) {
    Sized(b->Unit(benchmark::kMillisecond)->Iterations(3), {100000}, 100);
});

}  // namespace tarnwick::bench

BENCHMARK_MAIN();
