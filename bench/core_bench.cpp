// Benchmarks of the link list core at 10,000, 100,000 and 1,000,000 entries.
// The label of a case names its target where the product has one.
#include "bench_size.h"
#include "url_generator.h"

#include "clipboard_text.h"
#include "link_list.h"
#include "list_file.h"
#include "status_summary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace tarnwick::bench {

namespace {

// A generated list, its file bytes and the file, for one size.
struct Fixture {
    QList<LinkEntry> entries;
    QByteArray fileBytes;
    QString filePath;
};

// Makes each size's fixture once, on first use, and shares it between the cases.
class Fixtures {
public:
    const Fixture& of(int count);
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A list that owns its own copy of the entries, so that timing never includes a detach.
    LinkList freshList(int count);

private:
    QTemporaryDir m_dir;
    std::map<int, Fixture> m_fixtures;
};

const Fixture& Fixtures::of(int count) {
    auto it = m_fixtures.find(count);
    if (it != m_fixtures.end())
        return it->second;
    Fixture fixture;
    fixture.entries = GenerateEntries(count);
    fixture.fileBytes = EncodeListFile(fixture.entries);
    fixture.filePath = path(QStringLiteral("list%1.txt").arg(count));
    QFile file(fixture.filePath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(fixture.fileBytes) != fixture.fileBytes.size())
        qFatal("cannot write the benchmark list file");
    return m_fixtures.emplace(count, std::move(fixture)).first->second;
}

LinkList Fixtures::freshList(int count) {
    QList<LinkEntry> entries = of(count).entries;
    entries.detach();
    LinkList list;
    list.replaceAll(std::move(entries));
    return list;
}

void SetItems(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Target(benchmark::State& state, const char* target) {
    if (state.range(0) == 1000000)
        state.SetLabel(target);
}

void BM_DecodeListFile(benchmark::State& state, Fixtures& fixtures) {
    const Fixture& fixture = fixtures.of(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeListFile(fixture.fileBytes));
    SetItems(state);
    state.SetBytesProcessed(state.iterations() * fixture.fileBytes.size());
}

void BM_RestoreLinks(benchmark::State& state, Fixtures& fixtures) {
    const Fixture& fixture = fixtures.of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LinkList list;
        if (RestoreLinks(list, fixture.filePath) != RestoreOutcome::Loaded)
            state.SkipWithError("RestoreLinks did not load the file");
        benchmark::DoNotOptimize(list.size());
    }
    SetItems(state);
    Target(state, "target <= 500 ms");
}

// RestoreLinks in a process of its own, as at start-up: no heap left over from earlier
// runs to reuse. The child (this program with --restore-once) times the call alone.
void BM_RestoreLinksFreshProcess(benchmark::State& state, Fixtures& fixtures) {
    const Fixture& fixture = fixtures.of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--restore-once"), fixture.filePath});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble() / 1e9);
    }
    state.SetLabel("target <= 500 ms");
}

int RestoreOnce(const char* path) {
    LinkList list;
    QElapsedTimer timer;
    timer.start();
    const RestoreOutcome outcome = RestoreLinks(list, QString::fromLocal8Bit(path));
    const qint64 ns = timer.nsecsElapsed();
    if (outcome != RestoreOutcome::Loaded)
        return 1;
    std::printf("%lld\n", static_cast<long long>(ns));
    return 0;
}

// The line-by-line reader a first version would write: QTextStream::readLine and
// QString::split, a string per field.
void BM_NaiveReadLineSplit(benchmark::State& state, Fixtures& fixtures) {
    const Fixture& fixture = fixtures.of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QFile file(fixture.filePath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            state.SkipWithError("cannot open the list file");
        QTextStream stream(&file);
        QList<LinkEntry> entries;
        QString line;
        while (stream.readLineInto(&line)) {
            const QStringList fields = line.trimmed().split(u'|');
            LinkEntry entry;
            if (fields.size() < 2) {
                entry.Url = fields.value(0);
            } else {
                entry.Selected = fields.at(0).trimmed().toInt();
                entry.Status = fields.at(1).trimmed().toInt();
                entry.Url = fields.value(2).trimmed();
            }
            entries.append(std::move(entry));
        }
        benchmark::DoNotOptimize(entries.size());
    }
    SetItems(state);
}

void BM_EncodeListFile(benchmark::State& state, Fixtures& fixtures) {
    const Fixture& fixture = fixtures.of(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeListFile(fixture.entries));
    SetItems(state);
}

void BM_SaveLinks(benchmark::State& state, Fixtures& fixtures) {
    LinkList list = fixtures.freshList(static_cast<int>(state.range(0)));
    const QString path = fixtures.path(QStringLiteral("saved.txt"));
    for (auto _ : state) {
        if (!SaveListFile(list.entries(), path))
            state.SkipWithError("SaveListFile failed");
    }
    SetItems(state);
    Target(state, "target <= 300 ms");
}

void SortCase(benchmark::State& state, Fixtures& fixtures, int column, int direction) {
    for (auto _ : state) {
        state.PauseTiming();
        LinkList list = fixtures.freshList(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        list.SortData(column, direction);
        benchmark::DoNotOptimize(list.at(0).Url.data());
        state.PauseTiming();
        list = LinkList();  // freeing a million strings is not part of the sort
        state.ResumeTiming();
    }
    SetItems(state);
}

void BM_SortData_UrlAscending(benchmark::State& state, Fixtures& fixtures) {
    SortCase(state, fixtures, 2, 0);
    Target(state, "target <= 1 s");
}

void BM_SortData_UrlDescending(benchmark::State& state, Fixtures& fixtures) {
    SortCase(state, fixtures, 2, 1);
    Target(state, "target <= 1 s");
}

void BM_SortData_StatusAscending(benchmark::State& state, Fixtures& fixtures) {
    SortCase(state, fixtures, 1, 0);
}

void BM_RemoveDuplicates(benchmark::State& state, Fixtures& fixtures) {
    for (auto _ : state) {
        state.PauseTiming();
        LinkList list = fixtures.freshList(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        list.RemoveDuplicates();
        benchmark::DoNotOptimize(list.size());
        state.PauseTiming();
        list = LinkList();
        state.ResumeTiming();
    }
    SetItems(state);
    Target(state, "target <= 300 ms");
}

// Append of 100 links, its undo and its redo, as the commands run them on the list: entries
// put in at the end, taken out again and put back.
void BM_AppendUndoRedo(benchmark::State& state, Fixtures& fixtures) {
    LinkList list = fixtures.freshList(static_cast<int>(state.range(0)));
    const QList<LinkEntry> added = GenerateEntries(100);
    for (auto _ : state) {
        const int row = list.size();
        list.insertEntries(row, added);
        QList<LinkEntry> taken = list.takeEntries(row, 100);
        list.insertEntries(row, std::move(taken));
        benchmark::DoNotOptimize(list.takeEntries(row, 100));
    }
    Target(state, "no copy of the list: independent of its size");
}

// UpdateStatusBar's work: the counts over the whole list and their text.
void BM_StatusSummaryText(benchmark::State& state, Fixtures& fixtures) {
    const LinkList list = fixtures.freshList(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatusSummaryText(list.counts()));
    SetItems(state);
}

void BM_ParseAppendText(benchmark::State& state, Fixtures& fixtures) {
    const Fixture& fixture = fixtures.of(static_cast<int>(state.range(0)));
    // Clipboard text as a user pastes it: bare URLs with LF line ends.
    QString text;
    for (const LinkEntry& entry : fixture.entries) {
        text += entry.Url;
        text += u'\n';
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAppendText(text));
    SetItems(state);
}

// The heap blocks that a loaded list holds, as the allocator sized them (payload and its
// 8-byte chunk header): the entry array and each URL's string block.
double BlockBytes(const void* block) {
    return block ? static_cast<double>(malloc_usable_size(const_cast<void*>(block)) + 8) : 0;
}

double HeldBytes(const LinkList& list) {
    // The entry array: its capacity after a 16-byte array header, in one block.
    double bytes = static_cast<double>(list.entries().capacity()) * sizeof(LinkEntry) + 16 + 8;
    for (const LinkEntry& entry : list.entries())
        bytes += BlockBytes(const_cast<QString&>(entry.Url).data_ptr().d_ptr());
    return bytes;
}

// Heap bytes that a loaded list holds per entry, against the budget of twice the URL's
// UTF-16 bytes plus 48 bytes: the blocks the list holds, and the allocator's in-use
// count before and after (which also sees the id lookup a check run builds).
void BM_MemoryPerEntry(benchmark::State& state, Fixtures& fixtures) {
    const int count = static_cast<int>(state.range(0));
    const Fixture& fixture = fixtures.of(count);
    double perEntry = 0;
    double inUsePerEntry = 0;
    double indexPerEntry = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        LinkList list;
        RestoreLinks(list, fixture.filePath);
        const std::size_t loaded = mallinfo2().uordblks;
        list.indexOfId(list.at(0).Id);
        const std::size_t indexed = mallinfo2().uordblks;
        perEntry = HeldBytes(list) / count;
        inUsePerEntry = static_cast<double>(loaded - before) / count;
        indexPerEntry = static_cast<double>(indexed - loaded) / count;
    }
    const double utf16PerEntry = static_cast<double>(Utf16UrlBytes(fixture.entries)) / count;
    state.counters["held_per_entry"] = perEntry;
    state.counters["in_use_delta"] = inUsePerEntry;
    state.counters["id_index"] = indexPerEntry;
    state.counters["budget"] = 2 * utf16PerEntry + 48;
    state.counters["url_utf16"] = utf16PerEntry;
}

}  // namespace

}  // namespace tarnwick::bench

int main(int argc, char** argv) {
    using namespace tarnwick::bench;
    if (argc == 3 && std::strcmp(argv[1], "--restore-once") == 0)
        return RestoreOnce(argv[2]);
    using Case = void (*)(benchmark::State&, Fixtures&);
    Fixtures fixtures;
    const auto add = [&fixtures](const char* name, Case run) {
        return benchmark::RegisterBenchmark(
            name, [&fixtures, run](benchmark::State& state) { run(state, fixtures); });
    };
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        Sized(b->Unit(benchmark::kMillisecond), {10000, 100000, 1000000}, 100);
    };
    add("DecodeListFile", BM_DecodeListFile)->Apply(sizes);
    add("RestoreLinks", BM_RestoreLinks)->Apply(sizes);
    Sized(add("RestoreLinks/FreshProcess", BM_RestoreLinksFreshProcess)
              ->Iterations(3)
              ->UseManualTime()
              ->Unit(benchmark::kMillisecond),
          {1000000}, 100);
    add("NaiveReadLineSplit", BM_NaiveReadLineSplit)->Apply(sizes);
    add("EncodeListFile", BM_EncodeListFile)->Apply(sizes);
    add("SaveLinks", BM_SaveLinks)->Apply(sizes);
    add("SortData/Url/Ascending", BM_SortData_UrlAscending)->Apply(sizes);
    add("SortData/Url/Descending", BM_SortData_UrlDescending)->Apply(sizes);
    add("SortData/Status/Ascending", BM_SortData_StatusAscending)->Apply(sizes);
    add("RemoveDuplicates", BM_RemoveDuplicates)->Apply(sizes);
    Sized(add("AppendUndoRedo", BM_AppendUndoRedo)->Unit(benchmark::kMicrosecond), {10000, 1000000},
          100);
    Sized(add("StatusSummaryText", BM_StatusSummaryText)->Unit(benchmark::kMicrosecond),
          {10000, 100000, 1000000}, 100);
    Sized(add("ParseAppendText", BM_ParseAppendText)->Unit(benchmark::kMillisecond), {100000}, 100);
    add("MemoryPerEntry", BM_MemoryPerEntry)->Iterations(1)->Apply(sizes);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
