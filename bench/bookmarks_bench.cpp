// Reading a browser's bookmarks export and importing it, at 10,000 and 100,000 links in
// folders of 100 links, three levels deep.
#include "bookmark_import.h"
#include "bookmarks_file.h"

#include <benchmark/benchmark.h>

#include <map>

namespace tarnwick::bench {

namespace {

QByteArray BookmarksExport(int links) {
    QByteArray html =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
        "    <DT><H3 ADD_DATE=\"1700000000\">Bookmarks bar</H3>\n    <DL><p>\n";
    for (int i = 0; i < links; ++i) {
        if (i % 100 == 0) {
            html += i == 0 ? "" : "        </DL><p>\n";
            html += "        <DT><H3 ADD_DATE=\"1700000000\">Folder " +
                    QByteArray::number(i / 100) + " &amp; more</H3>\n        <DL><p>\n";
        }
        html += "            <DT><A HREF=\"https://host" + QByteArray::number(i % 997) +
                ".example/page/" + QByteArray::number(i) +
                "?a=1&amp;b=2\" ADD_DATE=\"1700000000\" ICON=\"data:image/png;base64,"
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\">Page " +
                QByteArray::number(i) + " &mdash; a title</A>\n";
    }
    html += "        </DL><p>\n    </DL><p>\n</DL><p>\n";
    return html;
}

const QByteArray& Export(int links) {
    static std::map<int, QByteArray> cache;
    auto it = cache.find(links);
    if (it == cache.end()) {
        it = cache.emplace(links, BookmarksExport(links)).first;
    }
    return it->second;
}

void BM_ReadBookmarks(benchmark::State& state) {
    const QByteArray& html = Export(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const BookmarkScan scan = ReadBookmarks(html);
        benchmark::DoNotOptimize(scan.links.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * html.size());
}

// Into a list that holds every other link already.
void BM_NewBookmarkEntries(benchmark::State& state) {
    const BookmarkScan scan = ReadBookmarks(Export(static_cast<int>(state.range(0))));
    LinkList list;
    QList<LinkEntry> half;
    for (qsizetype i = 0; i < scan.links.size(); i += 2) {
        half.append(LinkEntry{scan.links[i].url, Good, 0, 0});
    }
    list.insertEntries(list.size(), std::move(half));
    for (auto _ : state) {
        const BookmarkImport import = NewBookmarkEntries(list, scan);
        benchmark::DoNotOptimize(import.entries.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadBookmarks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewBookmarkEntries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tarnwick::bench

BENCHMARK_MAIN();
