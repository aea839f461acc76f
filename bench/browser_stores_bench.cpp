// Reading the browsers' own stores at 100,000 bookmarks: a places.sqlite (copied, then read)
// and a Chromium Bookmarks JSON, both in folders of 100 bookmarks three levels deep.
#include "bench_size.h"
#include "browser_fixtures.h"
#include "chromium_bookmarks.h"
#include "firefox_places.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace tarnwick::bench {

namespace {

constexpr int kFolderSize = 100;

// The hosts repeat after 997 links while the page number keeps each address distinct: 1000 gives
// host3.example/page/1000.
QString Url(int i) {
    return QStringLiteral("https://host%1.example/page/%2?a=1&b=2").arg(i % 997).arg(i);
}

// Fills the database once, outside the timed loop, so only the reads of the file at `path` are
// measured.
void BM_ReadFirefoxPlaces(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("places.sqlite"));
    {
        // The fixture lives in this inner scope alone, so it is destroyed before the first read.
        test::PlacesFixture db(path);
        db.begin();
        const qint64 top = db.folder(test::PlacesFixture::kToolbar, QStringLiteral("Work"));
        qint64 folder = top;
        for (int i = 0; i < links; ++i) {
            // Entered at every hundredth link, before that link is added: link 2300 goes under
            // Group 2, Folder 23.
            if (i % kFolderSize == 0) {
                const qint64 middle = db.folder(top, QStringLiteral("Group %1").arg(i / 1000));
                folder = db.folder(middle, QStringLiteral("Folder %1").arg(i / kFolderSize));
            }
            db.bookmark(folder, Url(i), QStringLiteral("Page %1 - a title").arg(i));
        }
        db.commit();
    }
    for (auto _ : state) {
        const StoreRead read = ReadFirefoxPlaces(path);
        // A read that fails or loses links would look fast, so it ends the benchmark with an error
        // instead of giving a figure.
        if (!read.ok() || read.scan.links.size() != links) {
            state.SkipWithError("the database did not read back whole");
            return;
        }
        benchmark::DoNotOptimize(read.scan.links.size());
    }
    state.SetItemsProcessed(state.iterations() * links);
}

// Builds the JSON from the inside out, links into folders and folders into groups, then times the
// parsing of those bytes from memory, with no file read in the loop.
void BM_ReadChromiumBookmarks(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    QList<QByteArray> groups;
    QList<QByteArray> folder;
    QList<QByteArray> folders;
    for (int i = 0; i < links; ++i) {
        folder.append(test::ChromiumUrl(QStringLiteral("Page %1 - a title").arg(i), Url(i)));
        // The last link closes its folder even when that is not full: 250 links would give folders
        // of 100, 100 and 50.
        if (folder.size() == kFolderSize || i == links - 1) {
            folders.append(
                test::ChromiumFolder(QStringLiteral("Folder %1").arg(i / kFolderSize), folder));
            folder.clear();
        }
        // Ten folders make a group of 1000 links. At the last link `folders` is never empty, as
        // the step above has just added one, so no empty group arises.
        if (folders.size() == 10 || i == links - 1) {
            groups.append(
                test::ChromiumFolder(QStringLiteral("Group %1").arg(groups.size()), folders));
            folders.clear();
        }
    }
    const QByteArray json = test::ChromiumBookmarksFile(
        {{QStringLiteral("bookmark_bar"),
          test::ChromiumFolder(QStringLiteral("Bookmarks bar"), groups)}});
    for (auto _ : state) {
        const StoreRead read = ReadChromiumBookmarksBytes(json, QStringLiteral("Bookmarks"));
        if (!read.ok() || read.scan.links.size() != links) {
            state.SkipWithError("the file did not read back whole");
            return;
        }
        benchmark::DoNotOptimize(read.scan.links.size());
    }
    state.SetItemsProcessed(state.iterations() * links);
    state.SetBytesProcessed(state.iterations() * json.size());
}

}  // namespace

using Registered = benchmark::internal::Benchmark*;
// A smoke run takes 100 links, which is exactly one full folder in one group.
BENCHMARK(BM_ReadFirefoxPlaces)->Unit(benchmark::kMillisecond)->Apply([](Registered b) {
    Sized(b, {10000, 100000}, 100);
});
BENCHMARK(BM_ReadChromiumBookmarks)->Unit(benchmark::kMillisecond)->Apply([](Registered b) {
    Sized(b, {10000, 100000}, 100);
});

}  // namespace tarnwick::bench

BENCHMARK_MAIN();
