// The history store's writes and reads at the sizes of a big run: 100,000 checks written in
// the checker's batches of 500, into an empty history and into one that knows every URL
// already (the second night), and reading what it knows of 100,000 URLs as a run's checks come.
// Counters: the file's bytes per check kept, and transactions per 1,000 checks.
#include "bench_size.h"
#include "history_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace tarnwick::bench {

namespace {

constexpr int kBatch = 500;

QString UrlOf(int i) {
    return QStringLiteral("https://host%1.example/articles/%2/a-page-title-of-some-length?ref=%3")
        .arg(i % 500)
        .arg(i)
        .arg(i % 7);
}

CheckRecord CheckOf(int i, qint64 at) {
    CheckRecord check;
    check.checkedAt = at;
    check.status = i % 50 == 0 ? Bad : Good;
    check.httpStatus = i % 50 == 0 ? 404 : 200;
    check.reason = check.status == Good ? QStringLiteral("HTTP 200") : QStringLiteral("HTTP 404");
    check.finalUrl = UrlOf(i);
    check.elapsedMs = 5 + i % 40;
    return check;
}

// Writes one run's checks of `urls` URLs in batches; the number of transactions.
std::int64_t WriteRun(HistoryStore& store, int urls, qint64 at) {
    const qint64 run = store.beginRun(u"cli");
    std::int64_t transactions = 0;
    QList<QPair<QString, CheckRecord>> batch;
    for (int i = 0; i < urls; ++i) {
        batch.append({UrlOf(i), CheckOf(i, at + i)});
        if (batch.size() == kBatch || i + 1 == urls) {
            if (!store.record(run, batch)) {
                return -1;
            }
            ++transactions;
            batch.clear();
        }
    }
    return transactions;
}

qint64 FileBytes(const QString& path) {
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

// `nights` runs over the same URLs, the last one timed.
void RecordRun(benchmark::State& state, int nights) {
    const int urls = static_cast<int>(state.range(0));
    std::int64_t transactions = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        QString why;
        auto store = HistoryStore::Open(path, &why);
        if (!store) {
            state.SkipWithError(why.toUtf8().constData());
            return;
        }
        const qint64 day = 24LL * 3600 * 1000;
        const qint64 start = QDateTime::currentMSecsSinceEpoch() - nights * day;
        for (int night = 0; night + 1 < nights; ++night) {
            WriteRun(*store, urls, start + night * day);
        }
        state.ResumeTiming();
        transactions = WriteRun(*store, urls, start + (nights - 1) * day);
        state.PauseTiming();
        store.reset();
        bytes = FileBytes(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * urls);
    state.counters["transactions/1000 checks"] = 1000.0 * transactions / urls;
    state.counters["file bytes/check kept"] = static_cast<double>(bytes) / (urls * nights);
}

void BM_RecordFirstRun(benchmark::State& state) {
    RecordRun(state, 1);
}
void BM_RecordSecondRun(benchmark::State& state) {
    RecordRun(state, 2);
}

// What a run reads: the summaries of every URL of its list, a batch of results (256) at a
// time as their checks come.
void BM_SummariesAsChecksCome(benchmark::State& state) {
    const int urls = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QString why;
    auto store = HistoryStore::Open(dir.filePath(QStringLiteral("history.sqlite")), &why);
    if (!store) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    WriteRun(*store, urls, QDateTime::currentMSecsSinceEpoch());
    QStringList all;
    for (int i = 0; i < urls; ++i) {
        all.append(UrlOf(i));
    }
    for (auto _ : state) {
        qsizetype found = 0;
        for (qsizetype first = 0; first < all.size(); first += 256) {
            found += store->summaries(all.mid(first, 256)).size();
        }
        if (found != urls) {
            state.SkipWithError("a summary is missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * urls);
}

// What a report page draws: each run's Good, Bad and suspicious checks, over a history of
// ten runs of every URL.
void BM_RunTalliesOfTenRuns(benchmark::State& state) {
    const int urls = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QString why;
    auto store = HistoryStore::Open(dir.filePath(QStringLiteral("history.sqlite")), &why);
    if (!store) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    const qint64 day = 24LL * 3600 * 1000;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 10 * day;
    for (int night = 0; night < 10; ++night) {
        WriteRun(*store, urls, start + night * day);
    }
    const QStringList suspicious{QStringLiteral("soft-404"), QStringLiteral("login"),
                                 QStringLiteral("refresh-to-broken")};
    for (auto _ : state) {
        const QList<RunTally> runs = store->runTallies(suspicious, 200);
        if (runs.size() != 10 || runs.last().good + runs.last().bad != urls) {
            state.SkipWithError("a run is missing or miscounted");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * urls * 10);
}

}  // namespace

using Registered = benchmark::internal::Benchmark*;
void HundredThousand(Registered b) {
    Sized(b->Unit(benchmark::kMillisecond)->Iterations(3), {100000}, 100);
}
BENCHMARK(BM_RecordFirstRun)->Apply(HundredThousand);
BENCHMARK(BM_RecordSecondRun)->Apply(HundredThousand);
BENCHMARK(BM_SummariesAsChecksCome)->Apply(HundredThousand);
BENCHMARK(BM_RunTalliesOfTenRuns)->Apply(HundredThousand);

}  // namespace tarnwick::bench

BENCHMARK_MAIN();
