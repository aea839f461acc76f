// What a big list costs in memory where it is held: tarnwick-check's compact list (read,
// written, bytes per entry) and the copy a check run takes of the window's list. The list is
// the generated one of core_bench (core_bench's MemoryPerEntry gives the window's own list).
// The check and write-back of a whole 1,000,000-entry file by tarnwick-check, peak memory
// included, is bench/big_list_check.py.
#include "bench_size.h"
#include "url_generator.h"

#include "compact_list_file.h"
#include "link_checker.h"
#include "list_file.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>

namespace tarnwick::bench {

namespace {

// Heap bytes in use: the arenas' and the big blocks mapped on their own.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The generated list of each size and its file, made once and shared between the cases.
class Lists {
public:
    const QList<LinkEntry>& entries(int count) { return of(count).entries; }
    const QString& file(int count) { return of(count).path; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    struct List {
        QList<LinkEntry> entries;
        QString path;
    };
    const List& of(int count) {
        auto it = m_lists.find(count);
        if (it != m_lists.end())
            return it->second;
        List list{GenerateEntries(count), path(QStringLiteral("list%1.txt").arg(count))};
        const QByteArray bytes = EncodeListFile(list.entries);
        QFile file(list.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark list file");
        return m_lists.emplace(count, std::move(list)).first->second;
    }

    QTemporaryDir m_dir;
    std::map<int, List> m_lists;
};

CompactLinkList ReadFile(const QString& path, benchmark::State& state) {
    QFile file(path);
    CompactLinkList list;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !ReadCompactList(file, list))
        state.SkipWithError("ReadCompactList did not read the file");
    return list;
}

// tarnwick-check's reading of a list file: from disk piece by piece into the compact list.
void BM_ReadCompactList(benchmark::State& state, Lists& lists) {
    const QString& path = lists.file(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFile(path, state).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Its writing back: encode piece by piece, write, flush to disk, rename.
void BM_SaveCompactList(benchmark::State& state, Lists& lists) {
    CompactLinkList list = ReadFile(lists.file(static_cast<int>(state.range(0))), state);
    const QString path = lists.path(QStringLiteral("saved.txt"));
    for (auto _ : state) {
        if (!SaveCompactList(list, path))
            state.SkipWithError("SaveCompactList failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Heap bytes per entry of a compact list read from the file: its two buffers as it counts
// them, and the allocator's in-use count before and after; against the URLs' UTF-8 bytes.
void BM_CompactMemoryPerEntry(benchmark::State& state, Lists& lists) {
    const int count = static_cast<int>(state.range(0));
    const QString& path = lists.file(count);
    double held = 0;
    double inUse = 0;
    double urlBytes = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        const CompactLinkList list = ReadFile(path, state);
        inUse = HeapInUse() - before;
        held = static_cast<double>(list.heldBytes());
        urlBytes = 0;
        for (qsizetype i = 0; i < list.size(); ++i)
            urlBytes += static_cast<double>(list.urlUtf8(i).size());
    }
    state.counters["held_per_entry"] = held / count;
    state.counters["in_use_delta"] = inUse / count;
    state.counters["url_utf8"] = urlBytes / count;
}

// Check Links in the window with one link ticked: the heap a run's start adds to the range
// the window hands it (the window's URLs are shared, not copied, until the run takes them).
// The ticked link points at a closed loopback port, so the run ends at once.
void BM_RunSnapshotOfOneTickedLink(benchmark::State& state, Lists& lists) {
    const int count = static_cast<int>(state.range(0));
    const QList<LinkEntry>& entries = lists.entries(count);
    double added = 0;
    for (auto _ : state) {
        QList<RunItem> range;
        range.reserve(count);
        for (qsizetype i = 0; i < entries.size(); ++i)
            range.append(RunItem{static_cast<EntryId>(i + 1), entries[i].Url, 0});
        range[count / 2].selected = 1;
        range[count / 2].url = QStringLiteral("http://127.0.0.1:1/");
        LinkChecker checker;
        QEventLoop loop;
        QObject::connect(&checker, &LinkChecker::finished, &loop, &QEventLoop::quit);
        RunOptions options;
        options.waitMs = 2000;
        const double before = HeapInUse();
        if (!checker.start(std::move(range), options))
            state.SkipWithError("the run did not start");
        added = HeapInUse() - before;
        loop.exec();
    }
    state.counters["run_copy_per_entry"] = added / count;
}

}  // namespace

}  // namespace tarnwick::bench

int main(int argc, char** argv) {
    using namespace tarnwick::bench;
    QCoreApplication app(argc, argv);
    using Case = void (*)(benchmark::State&, Lists&);
    Lists lists;
    const auto add = [&lists](const char* name, Case run) {
        return benchmark::RegisterBenchmark(
            name, [&lists, run](benchmark::State& state) { run(state, lists); });
    };
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        Sized(b->Unit(benchmark::kMillisecond), {10000, 100000, 1000000}, 100);
    };
    add("ReadCompactList", BM_ReadCompactList)->Apply(sizes);
    add("SaveCompactList", BM_SaveCompactList)->Apply(sizes);
    add("CompactMemoryPerEntry", BM_CompactMemoryPerEntry)->Iterations(1)->Apply(sizes);
    add("RunSnapshotOfOneTickedLink", BM_RunSnapshotOfOneTickedLink)->Iterations(1)->Apply(sizes);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
