// Benchmarks of the window on the offscreen platform: start-up with a 1,000,000-entry list
// to a shown window, LoadList and a header-click sort of 1,000,000 rows (each to the next
// painted frame), the longest stall of the event loop while a check run against loopback
// servers delivers 10,000 results, and the same on a 1,000,000-entry list that is saved
// automatically again and again while the run lasts.
#include "bench_size.h"
#include "url_generator.h"

#include "commands.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "history_cache.h"
#include "history_session.h"
#include "history_store.h"
#include "home_folder.h"
#include "http_test_server.h"
#include "link_filter_model.h"
#include "link_list.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "list_file.h"
#include "main_window.h"
#include "run_controller.h"
#include "sort_header_view.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace tarnwick::bench {

namespace {

class QuietDesktop final : public DesktopServices {
public:
    bool openUrl(const QUrl&) override { return true; }
    void beep() override {}
};

class NoDialogs final : public Dialogs {
public:
    QString openListFile(QWidget*, const QString&, OpenPlace&) override { return {}; }
    QString saveListFile(QWidget*, const QString&) override { return {}; }
    QString editUrl(QWidget*, const QString&) override { return {}; }
    SaveFailureChoice listNotSaved(QWidget*, const QString&, const QString&) override {
        return SaveFailureChoice::Quit;
    }
    SaveFailureChoice listNotSavedBeforeOpen(QWidget*, const QString&, const QString&) override {
        return SaveFailureChoice::OpenWithoutSaving;
    }
    ChangedOnDiskChoice listChangedOnDisk(QWidget*, const QString&) override {
        return ChangedOnDiskChoice::Cancel;
    }
    void showProblem(QWidget*, const QString&) override {}
    void checkNotStarted(QWidget*, const QString&) override {}
    bool clearHistory(QWidget*) override { return false; }
    int chooseBrowserProfile(QWidget*, const QStringList&, int) override { return -1; }
    QString saveBookmarksFile(QWidget*, const QString&, bool&) override { return {}; }
    bool editPreferences(QWidget*, SettingsValues&) override { return false; }
    bool removeTicked(QWidget*, int) override { return false; }
    bool addNotWebUrls(QWidget*, const QStringList&) override { return false; }
    QString saveReportFile(QWidget*, const QString&) override { return {}; }
    bool lookUpArchivedCopies(QWidget*, const QString&) override { return false; }
};

// A home folder in a temporary folder whose list file holds `entries`; no settings file,
// so the window starts with the defaults (sorted by URL, ascending).
HomeFolder HomeIn(const QString& root) {
    HomeFolder home;
    home.settingsPath = root + QStringLiteral("/tarnwick.ini");
    home.filesFolder = root + QStringLiteral("/files");
    home.defaultListFile = home.filesFolder + QStringLiteral("/linklist.txt");
    return home;
}

class Home {
public:
    explicit Home(const QList<LinkEntry>& entries) : m_home(HomeIn(m_dir.path())) {
        QDir().mkpath(m_home.filesFolder);
        QFile file(m_home.defaultListFile);
        const QByteArray bytes = EncodeListFile(entries);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark list file");
    }
    const HomeFolder& folder() const { return m_home; }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    HomeFolder m_home;
};

// The history of a home: one check of every URL of `entries`, Good and Bad in turn, written
// in batches as a run would.
void WriteHistoryOfEvery(const HomeFolder& home, const QList<LinkEntry>& entries) {
    QString why;
    const std::unique_ptr<HistoryStore> store =
        HistoryStore::Open(HistoryStore::DefaultPath(home), &why);
    if (!store)
        qFatal("%s", qPrintable(why));
    const qint64 runId = store->beginRun(u"cli");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    constexpr qsizetype kBatch = 50000;
    for (qsizetype first = 0; first < entries.size(); first += kBatch) {
        QList<QPair<QString, CheckRecord>> batch;
        for (qsizetype i = first; i < std::min(entries.size(), first + kBatch); ++i) {
            CheckRecord check;
            check.checkedAt = now - i;
            check.status = i % 2 == 0 ? Good : Bad;
            check.httpStatus = i % 2 == 0 ? 200 : 404;
            check.reason = i % 2 == 0 ? QStringLiteral("HTTP 200") : QStringLiteral("HTTP 404");
            check.runId = runId;
            batch.append({entries[i].Url, check});
        }
        if (!store->record(runId, batch))
            qFatal("%s", qPrintable(store->lastError()));
    }
}

// A home whose settings show the Title and Folder columns, as an import leaves them.
void ShowImportColumns(const HomeFolder& home) {
    QFile file(home.settingsPath);
    const QByteArray bytes = "[All]\r\nListColumns=0,1,2,3,4;160,1;160,1\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the benchmark settings");
}

// A home whose history cannot be opened: a folder stands where the file would be.
void BlockHistory(const HomeFolder& home) {
    QDir().mkpath(HistoryStore::DefaultPath(home));
}

struct Services {
    QuietDesktop desktop;
    NoDialogs dialogs;
};

// Shows the window and waits until it is on screen and painted.
void ShowAndPaint(MainWindow& window) {
    window.show();
    QElapsedTimer waited;
    waited.start();
    while ((window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    window.repaint();
}

// The view's next frame after a change: pending layout, then a paint.
void Paint(MainWindow& window) {
    QCoreApplication::processEvents();
    window.listView()->viewport()->repaint();
}

double Seconds(QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BM_StartupToShownWindow(benchmark::State& state, const Home& home, Services& services) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window =
            std::make_unique<MainWindow>(home.folder(), services.desktop, services.dialogs);
        ShowAndPaint(*window);
        state.SetIterationTime(Seconds(timer));
        if (window->links().size() != state.range(0))
            state.SkipWithError("the window did not load the whole list");
        if (const HistoryCache* cache = window->history().cache())
            state.counters["urls_looked_up"] = static_cast<double>(cache->urlsLookedUp());
        state.counters["history_on"] = window->history().offReason().isEmpty() ? 1 : 0;
        state.counters["history_MB"] =
            static_cast<double>(QFileInfo(HistoryStore::DefaultPath(home.folder())).size()) / 1e6;
    }
    state.SetLabel("target <= 2 s");
}

// Start-up as a user sees it: a process of its own (this program with --startup-once), no
// heap left over from earlier runs; the child times from the window's creation to its
// first frame on screen.
void BM_StartupFreshProcess(benchmark::State& state, const Home& home) {
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--startup-once"), home.root()});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble() / 1e9);
    }
    state.SetLabel("target <= 2 s");
}

int StartupOnce(const QString& root) {
    Services services;
    QElapsedTimer timer;
    timer.start();
    MainWindow window(HomeIn(root), services.desktop, services.dialogs);
    ShowAndPaint(window);
    const qint64 ns = timer.nsecsElapsed();
    std::printf("%lld\n", static_cast<long long>(ns));
    return window.links().isEmpty() ? 1 : 0;
}

void BM_LoadList(benchmark::State& state, const Home& home, Services& services) {
    MainWindow window(home.folder(), services.desktop, services.dialogs);
    ShowAndPaint(window);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // What LoadList does: every row anew, row 0 highlighted, then the next frame.
        window.listModel()->LoadList();
        window.listView()->highlightRow(0);
        Paint(window);
        state.SetIterationTime(Seconds(timer));
    }
    state.SetLabel("target <= 100 ms");
}

// The filter bar on the whole list: a text typed (links whose URL or reason holds it) or a
// choice made (the Bad links), the shown rows counted anew, then the next frame.
void BM_FilterList(benchmark::State& state, const Home& home, Services& services) {
    const bool byText = state.range(1) == 1;
    MainWindow window(home.folder(), services.desktop, services.dialogs);
    ShowAndPaint(window);
    LinkFilterModel& filter = *window.filterModel();
    // A piece of the first URL's host: some links hold it, most do not.
    const QString text = window.links().at(0).Url.section(u'/', 2, 2).left(5);
    qsizetype shown = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        filter.setFilter(byText ? FilterChoice::All : FilterChoice::Bad, byText ? text : QString());
        Paint(window);
        state.SetIterationTime(Seconds(timer));
        shown = filter.rowCount();
        state.PauseTiming();
        filter.setFilter(FilterChoice::All, {});
        Paint(window);
        state.ResumeTiming();
    }
    if (shown == 0 || shown >= window.links().size())
        state.SkipWithError("the filter showed every link or none");
    state.counters["shown"] = static_cast<double>(shown);
    state.SetLabel(byText ? "text; target <= 200 ms" : "Bad; target <= 200 ms");
}

void BM_HeaderClickSort(benchmark::State& state, const Home& home, Services& services) {
    const int section = static_cast<int>(state.range(1));
    MainWindow window(home.folder(), services.desktop, services.dialogs);
    ShowAndPaint(window);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Each click flips the direction: a sort of the whole list every time.
        Q_EMIT window.listView()->sortHeader()->sectionClicked(section);
        Paint(window);
        state.SetIterationTime(Seconds(timer));
    }
    state.SetLabel(section == 1 ? "by URL" : "by status");
}

using Servers = std::vector<std::unique_ptr<testing::HttpTestServer>>;

// Loopback servers that answer every request at once; empty when one could not be started.
Servers StartServers(int count) {
    Servers servers;
    for (int i = 0; i < count; ++i) {
        servers.push_back(std::make_unique<testing::HttpTestServer>(
            testing::HttpTestServer::Family::V4, std::chrono::minutes(3),
            "127.0.0." + std::to_string(i + 2)));
        if (!servers.back()->listening())
            return {};
        testing::Reply ok;
        ok.body = testing::Reply::Body::None;
        servers.back()->route("*", {ok});
    }
    return servers;
}

// `count` selected entries whose URLs are spread over `servers`.
QList<LinkEntry> LoopbackEntries(const Servers& servers, int count) {
    QList<LinkEntry> entries;
    for (int i = 0; i < count; ++i) {
        LinkEntry entry;
        entry.Url =
            QString::fromStdString(servers[static_cast<std::size_t>(i % servers.size())]->url(
                "/page/" + std::to_string(i)));
        entry.Selected = 1;
        entries.append(entry);
    }
    return entries;
}

struct TickedRun {
    double longestGapMs = 0;
    int gapsOver50Ms = 0;
    double seconds = 0;
};

// Runs Check Links in `window` to the run's end while a 1 ms timer ticks on the window's
// thread, and measures the longest gap between its ticks; `onTick` runs at each tick.
TickedRun CheckWhileTicking(MainWindow& window, const std::function<void()>& onTick = {}) {
    constexpr qint64 kRunLimitMs = 300000;
    QEventLoop loop;
    QElapsedTimer sinceTick;
    QElapsedTimer run;
    qint64 longestNs = 0;
    int over50 = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 gapNs = sinceTick.nsecsElapsed();
        longestNs = std::max(longestNs, gapNs);
        over50 += gapNs > 50000000 ? 1 : 0;
        sinceTick.restart();
        if (onTick)
            onTick();
        if (!window.runController().isChecking() || run.elapsed() > kRunLimitMs)
            loop.quit();
    });
    run.start();
    window.action(ID_CHECK_LINKS)->trigger();
    sinceTick.start();
    ticker.start();
    loop.exec();
    return {static_cast<double>(longestNs) / 1e6, over50, Seconds(run)};
}

int CountGood(const MainWindow& window) {
    const auto& entries = window.links().entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const LinkEntry& e) {
        return e.Status == LinkStatus::Good;
    }));
}

// The file's identity: an atomic save puts a new file in its place.
QString FileIdentity(const QString& path) {
    const QFileInfo info(path);
    return QString::number(info.size()) + u'/' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

// A check run over state.range(0) loopback URLs on a 1,000,000-entry list (200 entries in a
// smoke run; the rest not selected, so not probed), with the automatic saves due every
// state.range(1) ms while the run lasts (10 s in the product; 200 ms writes the list about as often
// as the window can; 0: none until the run's end, the same run without them). The saves are counted
// by the list file being replaced.
void BM_StallDuringRunWithAutoSaves(benchmark::State& state, Services& services) {
    constexpr int kServers = 16;
    const auto rows = static_cast<int>(SizeOr(1000000, 200));
    constexpr int kNoSaveMs = 3600000;
    const int checked = static_cast<int>(state.range(0));
    const int saveMs = state.range(1) > 0 ? static_cast<int>(state.range(1)) : kNoSaveMs;
    const Servers servers = StartServers(kServers);
    if (servers.empty()) {
        state.SkipWithError("could not start a loopback server");
        return;
    }
    QList<LinkEntry> entries = GenerateEntries(rows - checked);
    for (LinkEntry& entry : entries)
        entry.Selected = 0;
    entries.append(LoopbackEntries(servers, checked));
    const Home home(entries);
    const QString listFile = home.folder().defaultListFile;

    double longestStall = 0;
    int gapsOver50 = 0;
    int saves = 0;
    for (auto _ : state) {
        MainWindow window(home.folder(), services.desktop, services.dialogs);
        ShowAndPaint(window);
        window.document()->setSaveDelays(ListDocument::kIdleSaveMs, saveMs);
        QString identity = FileIdentity(listFile);
        saves = 0;
        const TickedRun run = CheckWhileTicking(window, [&] {
            if (const QString now = FileIdentity(listFile); now != identity) {
                identity = now;
                ++saves;
            }
        });
        state.SetIterationTime(run.seconds);
        longestStall = std::max(longestStall, run.longestGapMs);
        gapsOver50 = std::max(gapsOver50, run.gapsOver50Ms);
        if (CountGood(window) < checked)
            state.SkipWithError("the run did not mark every link Good");
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["gaps_over_50ms"] = gapsOver50;
    state.counters["saves_during_run"] = saves;
    state.SetLabel("target: stall < 50 ms");
}

// A check run over 10,000 URLs spread over 16 loopback servers that answer at once, so the
// results arrive as fast as the engine can deliver them.
void BM_EventLoopStallDuringRun(benchmark::State& state, Services& services) {
    constexpr int kServers = 16;
    const int count = static_cast<int>(state.range(0));
    const Servers servers = StartServers(kServers);
    if (servers.empty()) {
        state.SkipWithError("could not start a loopback server");
        return;
    }
    const Home home(LoopbackEntries(servers, count));

    double longestStall = 0;
    double runSeconds = 0;
    for (auto _ : state) {
        MainWindow window(home.folder(), services.desktop, services.dialogs);
        ShowAndPaint(window);
        const TickedRun run = CheckWhileTicking(window);
        runSeconds = run.seconds;
        longestStall = run.longestGapMs;
        state.SetIterationTime(runSeconds);
        if (CountGood(window) != count)
            state.SkipWithError("the run did not mark every link Good");
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["results_per_s"] = count / runSeconds;
    state.SetLabel("target: stall < 50 ms");
}

}  // namespace

}  // namespace tarnwick::bench

int main(int argc, char** argv) {
    using namespace tarnwick::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--startup-once") == 0)
        return StartupOnce(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const auto rows = static_cast<int>(SizeOr(1000000, 200));
    Services services;
    const Home home(GenerateEntries(rows));
    benchmark::RegisterBenchmark(
        "Window/StartupToShownWindow",
        [&](benchmark::State& s) { BM_StartupToShownWindow(s, home, services); })
        ->Arg(rows)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    // The same start with a history of every URL, and with a history that cannot be opened.
    // Made only when asked for (a million checks take a while to write), from the same
    // entries made again and let go of at once: entries kept alive would weigh on every
    // start's heap.
    std::unique_ptr<Home> withHistory;
    std::unique_ptr<Home> historyOff;
    benchmark::RegisterBenchmark("Window/StartupToShownWindow/HistoryOfEveryUrl",
                                 [&](benchmark::State& s) {
                                     if (!withHistory) {
                                         const auto entries = GenerateEntries(rows);
                                         withHistory = std::make_unique<Home>(entries);
                                         WriteHistoryOfEvery(withHistory->folder(), entries);
                                     }
                                     BM_StartupToShownWindow(s, *withHistory, services);
                                 })
        ->Arg(rows)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    benchmark::RegisterBenchmark("Window/StartupToShownWindow/HistoryOff",
                                 [&](benchmark::State& s) {
                                     if (!historyOff) {
                                         historyOff = std::make_unique<Home>(GenerateEntries(rows));
                                         BlockHistory(historyOff->folder());
                                     }
                                     BM_StartupToShownWindow(s, *historyOff, services);
                                 })
        ->Arg(rows)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    // The same start with the Title and Folder columns shown, as after an import.
    std::unique_ptr<Home> importColumns;
    benchmark::RegisterBenchmark("Window/StartupToShownWindow/ImportColumns",
                                 [&](benchmark::State& s) {
                                     if (!importColumns) {
                                         importColumns =
                                             std::make_unique<Home>(GenerateEntries(rows));
                                         ShowImportColumns(importColumns->folder());
                                     }
                                     BM_StartupToShownWindow(s, *importColumns, services);
                                 })
        ->Arg(rows)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    benchmark::RegisterBenchmark("Window/StartupToShownWindow/FreshProcess",
                                 [&](benchmark::State& s) { BM_StartupFreshProcess(s, home); })
        ->Arg(rows)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    benchmark::RegisterBenchmark("Window/LoadList",
                                 [&](benchmark::State& s) { BM_LoadList(s, home, services); })
        ->Arg(rows)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    benchmark::RegisterBenchmark("Window/FilterList",
                                 [&](benchmark::State& s) { BM_FilterList(s, home, services); })
        ->Args({rows, 1})
        ->Args({rows, 0})
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    benchmark::RegisterBenchmark(
        "Window/HeaderClickSort",
        [&](benchmark::State& s) { BM_HeaderClickSort(s, home, services); })
        ->Args({rows, 1})
        ->Args({rows, 0})
        ->Iterations(4)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);
    benchmark::RegisterBenchmark(
        "Window/EventLoopStallDuringRun",
        [&](benchmark::State& s) { BM_EventLoopStallDuringRun(s, services); })
        ->Arg(SizeOr(10000, 50))
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);

    benchmark::RegisterBenchmark(
        "Window/StallDuringRunWithAutoSaves",
        [&](benchmark::State& s) { BM_StallDuringRunWithAutoSaves(s, services); })
        ->Args({SizeOr(100000, 50), 200})
        ->Args({SizeOr(100000, 50), 0})
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(OnceInSmokeRun);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
