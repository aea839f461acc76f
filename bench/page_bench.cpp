// What reading the start of a page costs a probe: the head of a typical page parsed for its
// title, heading and refresh, and the worst case, a page read to the 64 KiB limit.
#include "bench_size.h"
#include "page_head.h"
#include "page_watch.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

// A head of some 8 KiB, like a news site's: many meta, link and script elements.
QByteArray TypicalHead() {
    QByteArray html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>Release notes &ndash; Example</title>";
    for (int i = 0; i < 60; ++i) {
        html += "<meta property=\"og:item" + QByteArray::number(i) +
                "\" content=\"Some description of the page, item " + QByteArray::number(i) +
                "\">\n<link rel=\"preload\" href=\"/assets/app.js\">\n";
    }
    html += "<script>window.dataLayer = window.dataLayer || []; function gtag(){}</script>";
    html += "</head><body><header><nav>Menu</nav></header><h1>Release notes</h1>";
    return html;
}

void BM_ReadPageHead(benchmark::State& state) {
    const QByteArray html = TypicalHead();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnwick::ReadPageHead(html, {}));
    }
    state.SetBytesProcessed(state.iterations() * html.size());
}
BENCHMARK(BM_ReadPageHead)->Apply(tarnwick::bench::OnceInSmokeRun);

// A page with no heading, fed in the pieces curl hands over, up to the limit and parsed.
void BM_PageWatchToTheLimit(benchmark::State& state) {
    const QByteArray html = "<html><head><title>Docs</title></head><body>" +
                            QByteArray(tarnwick::PageWatch::kLimit, 'x');
    for (auto _ : state) {
        tarnwick::PageWatch watch;
        watch.feedHeader("HTTP/1.1 200 OK\r\n");
        watch.feedHeader("Content-Type: text/html\r\n");
        for (qsizetype at = 0;
             at < html.size() && watch.feedBody(QByteArrayView(html).sliced(
                                     at, std::min<qsizetype>(16384, html.size() - at)));
             at += 16384) {
        }
        benchmark::DoNotOptimize(watch.head().title);
    }
    state.SetBytesProcessed(state.iterations() * tarnwick::PageWatch::kLimit);
}
BENCHMARK(BM_PageWatchToTheLimit)->Apply(tarnwick::bench::OnceInSmokeRun);

}  // namespace

BENCHMARK_MAIN();
