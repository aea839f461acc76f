#pragma once

#include "check_run.h"
#include "curl_prober.h"
#include "run_texts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::testing {

// Records what a run reports.
struct RecordingSink final : CheckSink {
    QStringList progressTexts;
    QList<LinkResult> all;
    int batches = 0;
    int finishedCount = 0;
    bool resultsAfterFinish = false;
    QString text;
    bool beep = false;
    bool cancelled = false;

    void progress(const QString& t) override { progressTexts.append(t); }
    void results(const QList<LinkResult>& batch) override {
        resultsAfterFinish = resultsAfterFinish || finishedCount > 0;
        all += batch;
        ++batches;
    }
    void finished(const QString& t, bool b, bool c) override {
        ++finishedCount;
        text = t;
        beep = b;
        cancelled = c;
    }
    // The result for entry `id`, null when none came.
    const LinkResult* resultOf(EntryId id) const {
        for (const LinkResult& r : all) {
            if (r.id == id) {
                return &r;
            }
        }
        return nullptr;
    }
    // Status by entry id; 0 when no result came for it.
    int statusOf(EntryId id) const {
        const LinkResult* r = resultOf(id);
        return r ? r->status : 0;
    }
};

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The limits the loopback runs use unless a test says otherwise.
inline RunOptions LoopbackOptions(int waitMs = 3000, int parallel = 64, int perHost = 4) {
    RunOptions o;
    o.waitMs = waitMs;
    o.parallel = parallel;
    o.perHost = perHost;
    return o;
}

// Entries with ids 1, 2, 3 ... in order.
inline QList<RunItem> Items(const std::vector<std::pair<QString, int>>& urlAndSelected) {
    QList<RunItem> items;
    EntryId id = 0;
    for (const auto& [url, selected] : urlAndSelected) {
        items.append(RunItem{++id, url, selected});
    }
    return items;
}

// What a run through a real prober reported, and what it cost.
struct Finished {
    RecordingSink sink;
    std::int64_t idleWakeups = 0;
    double seconds = 0;
};

inline Finished RunEngine(QList<RunItem> items, RunOptions options, UrlProber& prober) {
    Finished f;
    std::atomic<StopMode> cancel{StopMode::None};
    CheckRun run(std::move(items), options, prober, f.sink, cancel);
    const auto started = std::chrono::steady_clock::now();
    run.exec();
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    f.idleWakeups = run.idleWakeups();
    return f;
}

// A run over loopback servers through libcurl, on this thread.
inline Finished RunEngine(QList<RunItem> items, RunOptions options = LoopbackOptions()) {
    CurlProber prober;
    return RunEngine(std::move(items), options, prober);
}

}  // namespace tarnwick::testing
