#include "link_checker.h"

#include "check_run.h"
#include "curl_prober.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace tarnwick {

namespace {

// What a run reports, waiting to be emitted on the checker's thread.
struct Report {
    enum class Kind { Progress, Results, Finished };
    Kind kind = Kind::Progress;
    QString text;
    QList<LinkResult> results;
    bool beep = false;
    bool cancelled = false;
};

// Strings cross between threads only as deep copies, so no reference count is shared
// between them (ThreadSanitizer cannot see the atomics inside Qt's uninstrumented code).
QString Detached(const QString& s) {
    return QString(s.constData(), s.size());
}

QList<LinkResult> Detached(const QList<LinkResult>& results) {
    QList<LinkResult> copy;
    copy.reserve(results.size());
    for (const LinkResult& r : results) {
        LinkResult c = r;
        c.url = Detached(r.url);
        c.reason = Detached(r.reason);
        copy.append(std::move(c));
    }
    return copy;
}

}  // namespace

// The run's thread queues its reports under a mutex and wakes the checker's thread through
// an eventfd; there they are emitted in order, so a receiver on that thread gets them
// directly and isRunning() is false by the time `finished` arrives.
class LinkChecker::Worker final : public CheckSink {
public:
    std::shared_ptr<UrlProber> prober;
    std::thread thread;
    std::atomic<bool> running{false};  // from a start until its finished signal is emitted
    std::atomic<bool> cancel{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> hurry{false};
    int wakeFd = -1;
    std::unique_ptr<QSocketNotifier> notifier;

    void progress(const QString& text) override {
        post(Report{Report::Kind::Progress, Detached(text), {}, false, false});
    }
    void results(const QList<LinkResult>& batch) override {
        post(Report{Report::Kind::Results, {}, Detached(batch), false, false});
    }
    void finished(const QString& text, bool beep, bool cancelled) override {
        post(Report{Report::Kind::Finished, Detached(text), {}, beep, cancelled});
    }

    // On the checker's thread.
    void deliver(LinkChecker* checker) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
        std::deque<Report> taken;
        {
            std::lock_guard lock(m_mutex);
            taken.swap(m_reports);
        }
        for (const Report& r : taken) {
            switch (r.kind) {
                case Report::Kind::Progress:
                    Q_EMIT checker->progress(r.text);
                    break;
                case Report::Kind::Results:
                    Q_EMIT checker->resultsReady(r.results);
                    break;
                case Report::Kind::Finished:
                    running = false;
                    Q_EMIT checker->finished(r.text, r.beep, r.cancelled);
                    break;
            }
        }
    }

private:
    void post(Report report) {
        {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(std::move(report));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }

    std::mutex m_mutex;
    std::deque<Report> m_reports;  // guarded by m_mutex
};

LinkChecker::LinkChecker(std::shared_ptr<UrlProber> prober, QObject* parent)
    : QObject(parent), m_worker(std::make_unique<Worker>()) {
    qRegisterMetaType<LinkResult>();
    qRegisterMetaType<QList<LinkResult>>();
    m_worker->prober = prober ? std::move(prober) : std::make_shared<CurlProber>();
    m_worker->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_worker->notifier = std::make_unique<QSocketNotifier>(m_worker->wakeFd, QSocketNotifier::Read);
    connect(m_worker->notifier.get(), &QSocketNotifier::activated, this,
            [this] { m_worker->deliver(this); });
}

LinkChecker::~LinkChecker() {
    m_worker->stop = true;
    m_worker->cancel = true;
    m_worker->prober->wake();
    if (m_worker->thread.joinable()) {
        m_worker->thread.join();
    }
    m_worker->notifier.reset();
    if (m_worker->wakeFd >= 0) {
        ::close(m_worker->wakeFd);
    }
}

bool LinkChecker::start(QList<RunItem> range, RunOptions options) {
    if (m_worker->running) {
        return false;
    }
    // A previous run has reported its end; its thread is done or about to be.
    if (m_worker->thread.joinable()) {
        m_worker->thread.join();
    }
    // The run keeps a copy of each URL it will probe and none of those it only steps over,
    // so that checking a few ticked links of a big list copies only their URLs.
    for (RunItem& item : range) {
        item.url = options.SingleLink != 0 || item.selected != 0 ? Detached(item.url) : QString();
    }
    m_worker->cancel = false;
    m_worker->hurry = false;
    m_worker->running = true;
    Worker* w = m_worker.get();
    m_worker->thread = std::thread([w, range = std::move(range), options]() mutable {
        CheckRun run(std::move(range), options, *w->prober, *w, w->cancel, &w->stop, Batching{},
                     &w->hurry);
        run.exec();
    });
    return true;
}

void LinkChecker::cancel() {
    if (m_worker->running) {
        m_worker->cancel = true;
        m_worker->prober->wake();
    }
}

void LinkChecker::cancelNow() {
    if (m_worker->running) {
        m_worker->hurry = true;
        m_worker->cancel = true;
        m_worker->prober->wake();
    }
}

bool LinkChecker::isRunning() const {
    return m_worker->running;
}

}  // namespace tarnwick
