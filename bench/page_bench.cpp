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

// A page of 31 KB as sites serve them, the shape network_bench.py's html-20k serves: a head
// of 12 KB that is mostly style sheet and script, a navigation of 40 links, the first heading,
// the article. Fed in the pieces curl hands over until the watch wants no more, then asked
// what it says, as a probe asks.
QByteArray StyledPage() {
    QByteArray style;
    QByteArray script;
    for (int i = 0; i < 70; ++i) {
        style += ".nav-item-" + QByteArray::number(i) + " a:hover { color: #" +
                 QByteArray::number(i, 16).rightJustified(6, '0') +
                 "; border-bottom: 1px solid #eee; }\n";
    }
    for (int i = 0; i < 60; ++i) {
        script += "window.dataLayer.push({'event': 'view-" + QByteArray::number(i) +
                  "', 'path': location.pathname + '?t=' + Date.now(), 'tags': ['<a>', "
                  "'</b>']});\n";
    }
    QByteArray html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<title>Release notes \xE2\x80\x93 Example Docs</title>\n"
        "<link rel=\"stylesheet\" href=\"/static/site.css\">\n<style>\n" +
        style + "</style>\n<script>\n" + script + "</script>\n</head>\n<body><header><nav><ul>\n";
    for (int i = 0; i < 40; ++i) {
        html += "<li class=\"nav-item-" + QByteArray::number(i) + "\"><a href=\"/docs/section-" +
                QByteArray::number(i) + "/\">Section " + QByteArray::number(i) + "</a></li>\n";
    }
    html += "</ul></nav></header>\n<main><article><h1>Release notes</h1>\n";
    while (html.size() < 31 * 1024) {
        html +=
            "<p>This release brings faster start-up, a smaller memory footprint and many "
            "fixes; see <a href=\"/docs/changes/\">the full list of changes</a>.</p>\n";
    }
    return html + "</article></main></body></html>\n";
}

void BM_PageWatchStyledPage(benchmark::State& state) {
    const QByteArray html = StyledPage();
    for (auto _ : state) {
        tarnwick::PageWatch watch;
        watch.feedHeader("HTTP/1.1 200 OK\r\n");
        watch.feedHeader("Content-Type: text/html; charset=utf-8\r\n");
        for (qsizetype at = 0;
             at < html.size() && watch.feedBody(QByteArrayView(html).sliced(
                                     at, std::min<qsizetype>(16384, html.size() - at)));
             at += 16384) {
        }
        benchmark::DoNotOptimize(watch.head().heading);
    }
    state.SetBytesProcessed(state.iterations() * html.size());
}
BENCHMARK(BM_PageWatchStyledPage)->Apply(tarnwick::bench::OnceInSmokeRun);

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
