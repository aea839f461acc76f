// Reading a browser's bookmarks export and importing it, at 10,000 and 100,000 links in
// folders of 100 links, three levels deep; and reading files built to be slow or large.
#include "bench_size.h"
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

// Hostile files of about 1 MB: `n` lists opened and never closed, then `n` end tags of
// elements that are not open (each of which the parser may look for all the way down).
QByteArray StrayEndTags(int n, const QByteArray& endTag) {
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
    html.reserve(n * (4 + endTag.size()) + 64);
    for (int i = 0; i < n; ++i) {
        html += "<DL>";
    }
    for (int i = 0; i < n; ++i) {
        html += endTag;
    }
    html += "<DT><A HREF=\"https://after.example/\">after</A>";
    return html;
}

void ReadHostile(benchmark::State& state, const QByteArray& html) {
    for (auto _ : state) {
        const BookmarkScan scan = ReadBookmarks(html);
        benchmark::DoNotOptimize(scan.links.size());
    }
    state.SetBytesProcessed(state.iterations() * html.size());
    state.counters["bytes"] = static_cast<double>(html.size());
}

void BM_StrayEndTags(benchmark::State& state) {
    static const QByteArray tags[] = {"</p>", "</a>", "</h3>", "</x>", "</dt>"};
    ReadHostile(state, StrayEndTags(static_cast<int>(state.range(0)),
                                    tags[static_cast<std::size_t>(state.range(1))]));
}

// About 1 MB of each hostile shape that once made the end-tag scan unsure or left the end
// tags in: something first, then `n` lists opened, then `n` times a stray end tag.
void BM_HostileShapes(benchmark::State& state) {
    struct Shape {
        const char* before;
        const char* repeated;
    };
    static const Shape shapes[] = {
        {"<DT><A HREF=\"https://x.example/\">x</A>", "</a>"},  // 0: the element closed first
        {"<DT>x", "</dt>"},                                    // 1: open, then closed once
        {"<DL>hello", "</p>"},                                 // 2: stray text, a paragraph
        {"<?xml version=\"1.0\"?>", "</x>"},                   // 3: a processing instruction
        {"<script>1</script>", "</x>"},                        // 4: a script
        {"a < b", "</x>"},                                     // 5: a "<" read as text
        {"", " </x>x"},                                        // 6: between blanks and text
        {"", "&a</x>"},                                        // 7: after a reference cut short
    };
    const Shape& shape = shapes[static_cast<std::size_t>(state.range(1))];
    const int n = static_cast<int>(state.range(0));
    QByteArray html = QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n") + shape.before;
    for (int i = 0; i < n; ++i) {
        html += "<DL>";
    }
    for (int i = 0; i < n; ++i) {
        html += shape.repeated;
    }
    ReadHostile(state, html);
}

// Folders nested `n` deep, each with one link: every link sits under all the folders above.
void BM_FolderLadder(benchmark::State& state) {
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < state.range(0); ++i) {
        html += "<DT><H3>f" + QByteArray::number(i) + "</H3>\n<DL><p>\n<DT><A HREF=\"https://h" +
                QByteArray::number(i) + ".example/\">" + QByteArray::number(i) + "</A>\n";
    }
    ReadHostile(state, html);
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

using Registered = benchmark::internal::Benchmark*;
BENCHMARK(BM_ReadBookmarks)->Unit(benchmark::kMillisecond)->Apply([](Registered b) {
    Sized(b, {10000, 100000}, 100);
});
BENCHMARK(BM_StrayEndTags)->Unit(benchmark::kMillisecond)->Apply([](Registered b) {
    Sized(b, {25000, 50000, 100000}, 100, {{0, 1, 2, 3, 4}});
});
BENCHMARK(BM_HostileShapes)->Unit(benchmark::kMillisecond)->Apply([](Registered b) {
    Sized(b, {25000, 125000}, 100, {{0, 1, 2, 3, 4, 5, 6, 7}});
});
BENCHMARK(BM_FolderLadder)->Unit(benchmark::kMillisecond)->Apply([](Registered b) {
    Sized(b, {10000, 40000}, 100);
});
BENCHMARK(BM_NewBookmarkEntries)->Unit(benchmark::kMillisecond)->Apply([](Registered b) {
    Sized(b, {10000, 100000}, 100);
});

}  // namespace

}  // namespace tarnwick::bench

BENCHMARK_MAIN();
